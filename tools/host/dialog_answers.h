// What corvane-host does with a dialog the machine opens under Windows,
// where the real dialogs come up (natively the posix stand-ins take the
// scripted answers instead). The host answers the Inputs dialog as a user
// would: it knows each input's track, selects that line of the track list
// and presses "Connect". A dialog it cannot answer is given a while, then
// the run ends with a message that names it, instead of waiting forever.
//
// This is the portable decision; win32/dialog_answerer_win32.cpp finds the
// dialogs and carries the decision out.
//
// Threads: the host's one thread (the timer of the modal loop).
#pragma once

#include <deque>
#include <string>

namespace corvane::hostprog {

// One open dialog as the host sees it.
struct OpenDialog {
    std::string title;
    bool has_track_list = false; // the Inputs dialog's left list (id 1001) and a "Connect" button (id 1)
    int track_lines = 0;
    unsigned open_ms = 0; // how long it has been open
};

struct DialogDecision {
    enum Kind { wait, select_and_connect, give_up } kind = wait;
    int line = 0;        // select_and_connect: the line of the track list
    std::string message; // give_up: why; select_and_connect: what was answered
};

class DialogAnswers {
public:
    static constexpr unsigned patience_ms = 10000;

    // The answers, in the order the machine asks (answer_plan.h): one track
    // per Inputs dialog.
    void expect(int track) { tracks_.push_back(track); }
    size_t waiting() const { return tracks_.size(); }

    DialogDecision decide(const OpenDialog &dialog);

private:
    std::deque<int> tracks_;
};

} // namespace corvane::hostprog
