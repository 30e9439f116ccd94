// Input connections: the work of the extended interface's connection slots
// (add, delete, rename, channel count), the strip names that follow the
// inputs, the Inputs dialog for an existing record, and the deferred track
// question that adding an input leaves for the user-interface thread.
//
// Threads: user-interface thread. The host does not run connection changes
// and this machine's audio at the same time; only a record's track (moved
// by the Inputs dialog) is shared with the audio thread, through
// record_track/set_record_track. The track question runs after add_input
// has returned, from that thread's message loop (Windows: a hidden
// "ConnectMachineHack" window receiving WM_USER; posix: a posted task run by
// platform::run_posted_tasks()).
#pragma once

#include <memory>

#include "console/console_state.h"
#include "inputs/multi_input.h"

namespace corvane {

// Slot 3: a new input `name`. A restored record waiting for its input
// adopts it (saved name, stereo flag and track); otherwise a new record on
// track 0, which the machine may place (place_new_input) or the user is
// asked about later (defer_track_question).
void connect_input(MultiInputMachine &machine, const char *name, bool stereo);
// Slot 4: the input `name` (letter case ignored) leaves; later records move
// down one place and the storage shrinks at multiples of 32.
void disconnect_input(MultiInputMachine &machine, const char *name);
// Slot 5: the input `old_name` is now called `new_name`.
void rename_connected_input(MultiInputMachine &machine, const char *old_name, const char *new_name);
// Slot 8: the input `name` is stereo or mono from now on.
void set_connected_input_channels(MultiInputMachine &machine, const char *name, bool stereo);

// Derived slot 26: the track's strip name into `destination` (20 bytes;
// "" for a track outside 0-63).
void copy_track_name(const ConsoleState &console, int track, char *destination);
// Derived slot 29's naming, for a track 0-63: with no input on `track` its
// strip is named by its number, with one input after that input's machine
// as the host names it now, with several it keeps its name. Returns how
// many inputs feed it.
int name_track_after_inputs(MultiInputMachine &machine, ConsoleState &console, int track);

// Runs the Inputs dialog for record `record_index` (the extra-parameters
// dialog's "Move"), then tells the machine which tracks' inputs changed:
// the track the record had, and its new one when it moved. An index that
// names no connected record does nothing. The dialog runs a nested message
// loop in which the host may delete the machine: nothing is touched after
// it when `machine_alive` has expired by then.
void show_inputs_dialog(MultiInputMachine &machine, int record_index, const std::weak_ptr<const void> &machine_alive);

// Leaves the question "which track does the newest input feed" for later.
// When it cannot be posted, the input stays where it is and its track is
// reported as changed at once.
void defer_track_question(MultiInputState &state);
// Asks the question: the Inputs dialog for the newest record, then
// track_inputs_changed for its track.
void answer_track_question(MultiInputState *state);
// Drops the questions still waiting for `state` (it is going).
void cancel_track_questions(MultiInputState &state);

// The OS side of the deferral (inputs/win32, inputs/posix): arranges for
// answer_track_question(state) to run later on this thread (false when
// that cannot be arranged), and makes sure the questions not yet asked for
// `state` never are.
bool post_track_question(MultiInputState *state);
void withdraw_track_questions(MultiInputState *state);

} // namespace corvane
