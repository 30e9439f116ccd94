// The Inputs dialog: the user picks the track that one input feeds.
//
// Its template is built in memory in the Win32 dialog-template format
// (DLGTEMPLATE, then DLGITEMTEMPLATE records, UTF-16 texts, items aligned to
// 4 bytes), once per process. The dialog's behaviour is the portable
// InputsDialog below; the OS shells (inputs/win32: a real modal dialog from
// the template; inputs/posix: answered from the UI script) only translate.
//
// Threads: user-interface thread. select() moves the edited record's track
// while audio may run (one relaxed atomic store, see multi_input.h).
#pragma once

#include "inputs/multi_input.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

// Control ids of the template.
constexpr int inputs_connect_id = 1;     // "Connect", the default button
constexpr int inputs_label_id = 200;     // "Channel", "Machine"
constexpr int inputs_tracks_id = 1001;   // left list: the tracks
constexpr int inputs_machines_id = 1002; // right list: other inputs of the selected track

// The template bytes, built from the item table.
std::vector<uint8_t> build_inputs_dialog_template();
// The process-wide template, built on the first call (the first init).
const std::vector<uint8_t> &inputs_dialog_template();

// One opening of the dialog over a machine's input state; the record being
// placed is the state's edit_index (none when it names no connected record).
class InputsDialog {
public:
    explicit InputsDialog(MultiInputState &state);

    // "Inputs " and the host's name of this machine.
    std::string title() const;
    // The left list, one line per track: "->" when another input feeds the
    // track, then the track's name, or its number from 1 when the name is
    // empty.
    std::vector<std::string> track_lines() const;
    // The selected line of the left list: the edited record's track (0
    // without one).
    int selected_track() const { return selected_; }
    // The right list: the other inputs feeding the selected track, in
    // record order (inserted at the end, so never sorted).
    std::vector<std::string> machine_lines() const;
    // A line of the left list was selected: the edited record feeds that
    // track from now on. Lines outside the list are ignored.
    void select(int line);
    // True for the commands that end the dialog: "Connect" (also Enter).
    // Escape and every other command do nothing.
    static bool ends_dialog(int command_id) { return command_id == inputs_connect_id; }

private:
    bool is_other(int32_t index) const { return index != edited_; }

    MultiInputState &state_;
    int32_t edited_ = -1;
    int selected_ = 0;
};

// Runs the dialog modally (owner: a native window or null; instance: the
// state's module) and returns 1 when it was shown, -1 when it could not be.
// Implemented by the OS shell.
int run_inputs_dialog(MultiInputState &state, void *owner);

} // namespace corvane
