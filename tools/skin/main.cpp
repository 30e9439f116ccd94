// corvane-skin: tools for skin authors.
//   corvane-skin check SKIN            what the skin holds and every problem
//   corvane-skin sheet SKIN OUT.png    every frame of every graphic, named
//   corvane-skin render SKIN -o OUT.png [options]   the mixer window as drawn
// SKIN is a ZIP file ("corvane.gfx") or a directory holding gfxindex.cfg.
#include "commands.h"

#include <cstring>

using namespace corvane::skintool;

namespace {

// Both the usage text and the dispatch in main walk this table, so a new row is listed and
// callable at once. Names are compared exactly, with no abbreviations.
const Command commands[] = {
    {"check", "SKIN", "list graphics, strips and parts; report every problem (exit 1 on any)", run_check},
    {"sheet", "SKIN OUT.png", "write every frame of every graphic side by side, named", run_sheet},
    {"render", "SKIN -o OUT.png [options]", "draw the mixer window as the console shows it (options below)",
     run_render},
};

// Returns 2, the exit code for wrong arguments, so that main can return the call directly; the
// help branch drops that value and returns 0.
int usage(std::FILE *to) {
    std::fprintf(to, "usage:\n");
    for (const Command &c : commands)
        std::fprintf(to, "  corvane-skin %s %s\n      %s\n", c.name, c.arguments, c.summary);
    std::fprintf(to, "SKIN is a skin ZIP file (corvane.gfx) or a directory holding gfxindex.cfg.\n");
    // This text is itself the format string, so a percent sign added to it would have to be
    // doubled. It is not derived from the table and has to be kept in step with the render command
    // by hand.
    std::fprintf(to, "render options:\n"
                     "  --tracks N          tracks in use, 2 to 64 (8)\n"
                     "  --song SONG_DATA    strip names and MIDI bindings from song data the machine saved\n"
                     "                      (corvane-host --save); options after it may change them\n"
                     "  --set NAME=VALUE    a parameter value, names as in corvane-host's song script:\n"
                     "                      Master=12000, G2-Pan=0, 0.Level=0, 3.Mode=1 (repeatable)\n"
                     "  --width W           client width in pixels; narrower than natural adds the scrollbar row\n"
                     "  --hide PART         hide a hideable part (0 is the top one; repeatable)\n"
                     "  --dock STRIP        dock a strip at the right edge: master, G1-G4 or a track number\n"
                     "  --undock STRIP      take a strip out of the docked area (the master starts docked)\n"
                     "  --bind STRIP:SLOT   mark a control as bound to MIDI (slot 0 Level, 6 Pan, 9 EqMidFreq, ...)\n"
                     "  --name STRIP=TEXT   a strip's name (at most 19 characters are shown)\n"
                     "  --meters LEVELS     meter levels 0-32768 of one refresh interval: one LEVEL for all,\n"
                     "                      or STRIP=LEVEL,... (master=LEFT:RIGHT); repeatable, one interval\n"
                     "                      each: the meters show the last, the peak marks the highest\n"
                     "  --scroll PIXELS     how far the strips are scrolled when the scrollbar row shows\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    // Must come first, as everything below reads argv[1].
    if (argc < 2) return usage(stderr);
    if (!std::strcmp(argv[1], "help") || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        usage(stdout);
        return 0;
    }
    // The command receives only what follows its name: "corvane-skin check a.zip" has argc 3 and
    // passes one argument, while "corvane-skin check" passes an empty list, which run_check
    // answers with its own usage line and 2.
    for (const Command &c : commands)
        if (!std::strcmp(argv[1], c.name)) return c.run(Arguments(argv + 2, argv + argc), stdout, stderr);
    // Reached only when no row matched; the offending word is printed ahead of the full usage, and
    // the exit code is again 2.
    std::fprintf(stderr, "corvane-skin: unknown command \"%s\"\n", argv[1]);
    return usage(stderr);
}
