// corvane-skin: tools for skin authors.
//   corvane-skin check SKIN            what the skin holds and every problem
//   corvane-skin sheet SKIN OUT.png    every frame of every graphic, named
// SKIN is a ZIP file ("corvane.gfx") or a directory holding gfxindex.cfg.
#include "commands.h"

#include <cstring>

using namespace corvane::skintool;

namespace {

const Command commands[] = {
    {"check", "SKIN", "list graphics, strips and parts; report every problem (exit 1 on any)", run_check},
    {"sheet", "SKIN OUT.png", "write every frame of every graphic side by side, named", run_sheet},
};

int usage(std::FILE *to)
{
    std::fprintf(to, "usage:\n");
    for (const Command &c : commands)
        std::fprintf(to, "  corvane-skin %s %s\n      %s\n", c.name, c.arguments, c.summary);
    std::fprintf(to, "SKIN is a skin ZIP file (corvane.gfx) or a directory holding gfxindex.cfg.\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return usage(stderr);
    if (!std::strcmp(argv[1], "help") || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        usage(stdout);
        return 0;
    }
    for (const Command &c : commands)
        if (!std::strcmp(argv[1], c.name))
            return c.run(Arguments(argv + 2, argv + argc), stdout, stderr);
    std::fprintf(stderr, "corvane-skin: unknown command \"%s\"\n", argv[1]);
    return usage(stderr);
}
