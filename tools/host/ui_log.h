// The log the posix stand-ins of a native machine append to (CORVANE_UI_LOG):
// corvane-host names it, then prints each new line as it appears, so that
// the message boxes and dialogs the machine showed, with their answers, come
// out in order with the host's own lines.
//
// Threads: the host's one thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::hostprog {

class UiLog {
public:
    ~UiLog();
    // Uses `path`, else the CORVANE_UI_LOG already set, else a temporary
    // file (removed again by the destructor); names it in CORVANE_UI_LOG.
    void open(const std::string &path);
    // Lines appended since the last call, formatted for printing.
    std::vector<std::string> new_lines();

private:
    std::string path_;
    bool temporary_ = false;
    uintmax_t read_ = 0;
};

// One log line (kind, caption, text, buttons, icon, answer[, detail], tab
// separated, texts escaped) as `KIND "CAPTION" answered ANSWER: TEXT`.
std::string format_ui_line(const std::string &line);

} // namespace corvane::hostprog
