// Input connections beyond the extended-interface slots: the Inputs dialog
// for an existing record, and the deferred track question that add_input
// leaves for the user-interface thread.
//
// Threads: user-interface thread. The track question runs after add_input
// has returned, from that thread's message loop (Windows: a hidden
// "ConnectMachineHack" window receiving WM_USER; posix: a posted task run by
// platform::run_posted_tasks()).
#pragma once

namespace corvane {

class ExtendedInterface;
class MultiInputMachine;

// Runs the Inputs dialog for record `record_index` (the extra-parameters
// dialog's "Move"), then tells the machine which tracks' inputs changed:
// the track the record had, and its new one when it moved. An index that
// names no connected record does nothing.
void show_inputs_dialog(MultiInputMachine &machine, int record_index);

// Leaves the question "which track does the newest input feed" for later.
// When it cannot be posted, the input stays where it is and its track is
// reported as changed at once.
void defer_track_question(ExtendedInterface &extension);
// Asks the question: the Inputs dialog for the newest record, then
// track_inputs_changed for its track.
void answer_track_question(ExtendedInterface *extension);
// Drops the questions still waiting for `extension` (its state is going).
void cancel_track_questions(ExtendedInterface &extension);

// The OS side of the deferral (inputs/win32, inputs/posix): arranges for
// answer_track_question(extension) to run later on this thread (false when
// that cannot be arranged), and makes sure the questions not yet asked for
// `extension` never are.
bool post_track_question(ExtendedInterface *extension);
void withdraw_track_questions(ExtendedInterface *extension);

} // namespace corvane
