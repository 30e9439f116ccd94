// corvane-skin's subcommands. Each command gets its own arguments (after
// the command name) and the two output streams, and returns the exit
// code: 0 done, 1 the skin has problems or the output could not be
// written, 2 wrong arguments. A new command adds one row to the table in
// main.cpp.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace corvane::skintool {

using Arguments = std::vector<std::string>;

struct Command {
    const char *name;
    const char *arguments; // shown in the usage text
    const char *summary;
    int (*run)(const Arguments &arguments, std::FILE *out, std::FILE *err);
};

int run_check(const Arguments &arguments, std::FILE *out, std::FILE *err);
int run_sheet(const Arguments &arguments, std::FILE *out, std::FILE *err);
int run_render(const Arguments &arguments, std::FILE *out, std::FILE *err);

} // namespace corvane::skintool
