// The "Bind..." popup's logic (template 104): ties one control of a strip
// to a MIDI controller. List 1027 holds "off" and "0" to "127", so entry a
// is the binding's controller value (controller number + 1, 0 none).
// The Win32 procedure translates:
//
//   WM_INITDIALOG                      open()
//   WM_APP + 16 (the 24-byte target)   point_at()
//   CBN_SELCHANGE 1027                 selected() with the entry
//   "Learn" / "Clear"                  learn() / clear()
//   close box, Escape (the popup hides) hidden()
//
// Learning: "Learn" arms the popup and raises the window's learning flag;
// the MIDI input, on its own thread, takes the flag down and posts the
// controller to the user-interface thread, which calls learned(): the
// entry is selected and bound as a choice in the list is, and the
// message's value then moves the new binding. A
// learn that arrives after the popup was hidden, re-pointed or given a
// selection binds nothing: each of those ends learning.
//
// Threads: user-interface thread.
#pragma once

#include "dialogs/dialog_view.h"
#include "settings/files/settings_target.h"

namespace corvane {

// What the popup needs of the window and the machine.
class BindHost {
public:
    // The window's controller mirror of a control.
    virtual int control_controller(StripRef strip, int c) const = 0;
    // Sets the mirror, marks the control dirty and asks for a controls
    // pass (the window's redraw request becomes "controls dirty" when it
    // was 0).
    virtual void show_controller(StripRef strip, int c, int controller) = 0;
    // The machine's binding table (false: no room for a new key).
    virtual bool bind_controller(const MidiBinding &key, int controller) = 0;
    virtual void unbind(const MidiBinding &key) = 0;
    // The message that completed a learn moves the binding of `key` as any
    // message on its controller does (`value` 0-127).
    virtual void move_binding(const MidiBinding &key, int value) = 0;
    // The window's `learning` flag, read by the MIDI input.
    virtual void set_learning(bool learning) = 0;

protected:
    ~BindHost() = default;
};

// The five key fields of a MidiBinding, in the order of the 24-byte record
// (whose first four bytes are not read).
struct BindTarget {
    int32_t param = 0;      // the control slot c
    int32_t strip = 0;      // -1 master, group 0-3, or track
    int32_t host_group = 0; // 1 global, 2 track
    int32_t host_track = 0;
    int32_t host_param = 0;
};

class BindPopup {
public:
    BindPopup(BindHost &host, DialogView &view) : host_(host), view_(view) {}

    void open();
    void point_at(const BindTarget &target);
    void selected(int entry);
    void learn();
    void clear();
    void hidden();
    // A controller (0-127) arrived while learning, in a message with
    // `value`: it is bound, and the message moves the new binding.
    void learned(int controller, int value);

    bool learning() const { return armed_; }
    const BindTarget &target() const { return target_; }

private:
    // The strip whose mirror the target names; false for a target of
    // neither host group.
    bool target_strip(StripRef *strip) const;
    MidiBinding key() const;
    void disarm();
    // The controller value (controller + 1, 0 none) the target's control
    // shows.
    int target_controller() const;
    // After a learned controller was chosen: the message's `value` moves
    // the target's binding, when the choice bound it to `controller` and it
    // was not bound to it before (then the message moved it already).
    void move_learned(int controller, int value, int controller_before);

    BindHost &host_;
    DialogView &view_;
    BindTarget target_;
    bool pointed_ = false;
    bool armed_ = false;
};

} // namespace corvane
