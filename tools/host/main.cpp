// corvane-host: our own host for machine libraries. See USAGE.md.
#include "command_line.h"
#include "demo/demo.h"
#include "session.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The folder of the host binary, from argv[0] (empty when it has none).
std::string host_folder(const char *argv0) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(argv0 ? argv0 : "", ec).lexically_normal();
    return ec ? std::string() : p.parent_path().string();
}

} // namespace

int main(int argc, char **argv) {
    using namespace corvane::hostprog;
    Options options;
    std::string message;
    switch (parse_command_line(argc, argv, &options, &message)) {
    case ParseResult::done: std::fputs(message.c_str(), stdout); return 0;
    case ParseResult::refused: std::fprintf(stderr, "corvane-host: %s (try --help)\n", message.c_str()); return 2;
    case ParseResult::parsed: break;
    }
    const std::string dir = host_folder(argc > 0 ? argv[0] : nullptr);
    // Line-buffered output keeps the machine's and the host's lines in order.
    std::setvbuf(stdout, nullptr, _IOLBF, 1 << 16);
    if (options.command == "info") return print_info(options);
    if (options.command == "run") return run_session(options, false, dir);
    if (options.command == "render") return run_session(options, true, dir);
    if (options.command == "generate") return generate_source(options);
#if defined(_WIN32)
    const char *machine_file = "corvane.dll";
#else
    const char *machine_file = "corvane.so";
#endif
    return run_demo(options, (std::filesystem::path(dir) / machine_file).string(), dir);
}
