// Under Windows: a thread timer that runs inside any modal loop of the
// host's thread, finds the machine's open dialogs and lets DialogAnswers
// decide (dialog_answers.h). Giving up ends the process with exit code 1.
//
// Threads: the host's one thread.
#pragma once

#include "dialog_answers.h"

#include <functional>
#include <string>

namespace corvane::hostprog {

class DialogAnswerer {
public:
    // `say` prints a trace line.
    DialogAnswerer(DialogAnswers &answers, std::function<void(const std::string &)> say);
    ~DialogAnswerer();
    DialogAnswerer(const DialogAnswerer &) = delete;
    DialogAnswerer &operator=(const DialogAnswerer &) = delete;
};

} // namespace corvane::hostprog
