/*
 * Names a log file in an environment variable, then hands out what has been appended to it since
 * the last call. Opening notes the file's current size, so older content is skipped; each later
 * read starts at that stored offset and moves it on. Lines pass through the formatter on their way
 * out.
 */
#include "ui_log.h"

#include "host_environment.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

namespace corvane::hostprog {

UiLog::~UiLog() {
    if (temporary_) std::remove(path_.c_str());
}

void UiLog::open(const std::string &path) {
    path_ = path.empty() ? get_environment("CORVANE_UI_LOG") : path;
    std::error_code ec;
    if (path_.empty()) {
        std::random_device random;
        path_ = (std::filesystem::temp_directory_path(ec) / ("corvane-host-log-" + std::to_string(random()) + ".txt"))
                    .string();
        temporary_ = true;
        std::remove(path_.c_str());
    }
    set_environment("CORVANE_UI_LOG", path_);
    read_ = std::filesystem::exists(path_, ec) ? std::filesystem::file_size(path_, ec) : 0;
}

std::vector<std::string> UiLog::new_lines() {
    std::vector<std::string> lines;
    if (path_.empty()) return lines;
    std::ifstream in(path_, std::ios::binary);
    if (!in) return lines;
    in.seekg(static_cast<std::streamoff>(read_));
    std::string line;
    while (std::getline(in, line)) {
        // The file is read in binary mode so that this count matches its bytes: "abc" and its
        // newline move the offset by 4.
        read_ += line.size() + 1;
        lines.push_back(format_ui_line(line));
    }
    return lines;
}

std::string format_ui_line(const std::string &line) {
    std::vector<std::string> f;
    for (size_t at = 0;;) {
        size_t tab = line.find('\t', at);
        f.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) break;
        at = tab + 1;
    }
    // A line with fewer fields gets empty ones, so indexing up to f[5] stays in range.
    if (f.size() < 6) f.resize(6);
    return f[0] + " \"" + f[1] + "\" answered " + f[5] + ": " + f[2] + (f.size() > 6 ? " | " + f[6] : "");
}

} // namespace corvane::hostprog
