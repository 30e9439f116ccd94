// What a dialog's window offers the dialog logic: its controls, by id
// (resources/resource_ids.h), and the modal pieces it runs itself. The
// Win32 dialog procedures implement it with the dialog item calls; tests
// implement it with a table of control states.
//
// Behaviour the logic relies on, as Windows has it: setting an edit's text
// notifies its change handler at once (the logic guards its own filling
// against that echo); selecting a list line or checking a button from code
// notifies nothing.
//
// Threads: user-interface thread.
#pragma once

#include "console/strip_state.h"

#include <string>
#include <vector>

namespace corvane {

class DialogView {
public:
    virtual void set_text(int id, const std::string &text) = 0;
    // An edit's text, at most `max_characters` characters.
    virtual std::string text(int id, int max_characters) const = 0;
    virtual void limit_text(int id, int characters) = 0;
    virtual void enable(int id, bool enabled) = 0;
    virtual void set_checked(int id, bool checked) = 0;
    virtual bool checked(int id) const = 0;
    // Combo box and list box lines.
    virtual void set_lines(int id, const std::vector<std::string> &lines) = 0;
    virtual void replace_line(int id, int index, const std::string &line) = 0;
    virtual std::string line(int id, int index) const = 0;
    virtual void select_line(int id, int index) = 0; // -1: none
    virtual int selected_line(int id) const = 0;     // -1: none
    // An up-down control's range (32-bit).
    virtual void set_range(int id, int minimum, int maximum) = 0;

    // Modal pieces of the extra-parameters dialog (each runs a nested
    // message loop): the "Commands..." popup at the mouse position (the
    // chosen command id, 0 for none), and the rename dialog on a strip's
    // name (true after OK; `name` then holds the new one).
    virtual int choose_command() = 0;
    virtual bool run_rename(char (&name)[strip_name_bytes]) = 0;

protected:
    ~DialogView() = default;
};

// The private messages the window, the machine and the MIDI input send the
// dialogs (no arguments unless noted).
namespace dialog_message {
constexpr unsigned updown_drag = 0x800C; // WM_APP + 12: an up-down control takes the drag behaviour
constexpr unsigned strip_list = 0x800D;  // WM_APP + 13: track count or strip names changed
constexpr unsigned record_info = 0x800E; // WM_APP + 14: a take opened or closed
constexpr unsigned inputs = 0x800F;      // WM_APP + 15: the inputs of a track changed
constexpr unsigned bind_target = 0x8010; // WM_APP + 16: lParam points at a 24-byte bind target
} // namespace dialog_message

} // namespace corvane
