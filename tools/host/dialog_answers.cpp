/*
 * Decides, from one snapshot of an open dialog, whether to wait, answer it or give up. Expected
 * tracks are used up in order, one per answered Inputs dialog; a dialog with no answer queued is
 * left waiting until patience_ms is reached.
 */
#include "dialog_answers.h"

namespace corvane::hostprog {

DialogDecision DialogAnswers::decide(const OpenDialog &d) {
    DialogDecision decision;
    const bool inputs = d.title.rfind("Inputs", 0) == 0 && d.has_track_list;
    if (inputs && !tracks_.empty()) {
        const int track = tracks_.front();
        // Lines count from 0, so track 3 in a list of 3 lines gives up at once, without the wait,
        // and the answer stays queued.
        if (track < d.track_lines) {
            tracks_.pop_front();
            decision.kind = DialogDecision::select_and_connect;
            decision.line = track;
            decision.message = "answered \"" + d.title + "\": track " + std::to_string(track) + ", Connect";
            return decision;
        }
        decision.kind = DialogDecision::give_up;
        decision.message = "the Inputs dialog lists " + std::to_string(d.track_lines) +
                           " tracks, the answer is track " + std::to_string(track);
        return decision;
    }
    if (d.open_ms < patience_ms) return decision;
    decision.kind = DialogDecision::give_up;
    decision.message = "the machine's dialog \"" + d.title + "\" is still open after " +
                       std::to_string(patience_ms / 1000) + " s and the host cannot answer it" +
                       (inputs ? " (an Inputs dialog the song did not lead to)" : "") +
                       "; under Windows the host answers only the Inputs dialog";
    return decision;
}

} // namespace corvane::hostprog
