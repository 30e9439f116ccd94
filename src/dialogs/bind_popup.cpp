/*
 * Lets the user choose, learn or clear the MIDI controller of one console parameter. point_at()
 * sets the parameter, and the other steps build its binding key from that target and check it
 * before they change a binding through the host. A learned controller takes the same path as a
 * choice from the list, then also moves the parameter. List lines and stored controllers share one
 * numbering: 0 is off, n + 1 is controller n.
 */
#include "dialogs/bind_popup.h"

#include "console/setting_limits.h"
#include "resources/resource_ids.h"

#include <string>
#include <vector>

namespace corvane {

// Leaves `strip` unwritten when it returns false, so callers must test the result first.
bool BindPopup::target_strip(StripRef *strip) const {
    if (!pointed_) return false;
    if (target_.host_group == 1 && target_.strip == -1) {
        *strip = master_strip();
        return true;
    }
    if (target_.host_group == 1 && target_.strip >= 0 && target_.strip < group_count) {
        *strip = group_strip(target_.strip);
        return true;
    }
    if (target_.host_group == 2 && target_.strip >= 0 && target_.strip < max_tracks) {
        *strip = track_strip(target_.strip);
        return true;
    }
    return false;
}

MidiBinding BindPopup::key() const {
    MidiBinding b;
    b.param = target_.param;
    b.strip = target_.strip;
    b.host_group = target_.host_group;
    b.host_track = target_.host_track;
    b.host_param = target_.host_param;
    return b;
}

void BindPopup::disarm() {
    armed_ = false;
    host_.set_learning(false);
}

void BindPopup::open() {
    disarm();
    std::vector<std::string> lines{"off"};
    for (int k = 0; k < 128; ++k) lines.push_back(std::to_string(k));
    view_.set_lines(BIND_LIST, lines);
    view_.select_line(BIND_LIST, 0);
}

// Disarming here keeps a learn begun for the previous target from binding the new one.
void BindPopup::point_at(const BindTarget &target) {
    target_ = target;
    pointed_ = true;
    disarm();
    StripRef s;
    if (target_strip(&s)) view_.select_line(BIND_LIST, host_.control_controller(s, target_.param));
}

void BindPopup::selected(int entry) {
    // A choice, the user's or a completed learn, ends learning.
    if (armed_) disarm();
    StripRef s;
    const MidiBinding k = key();
    if (!target_strip(&s) || !binding_valid(k) || !within(limits::controller, entry)) return;
    if (entry == 0) {
        host_.unbind(k);
    } else if (!host_.bind_controller(k, entry)) {
        // No room for another binding: the control keeps what it had.
        view_.select_line(BIND_LIST, host_.control_controller(s, target_.param));
        return;
    }
    host_.show_controller(s, target_.param, entry);
}

void BindPopup::learn() {
    armed_ = true;
    host_.set_learning(true);
}

void BindPopup::clear() {
    StripRef s;
    const MidiBinding k = key();
    if (!target_strip(&s) || !binding_valid(k)) return;
    host_.unbind(k);
    host_.show_controller(s, target_.param, 0);
    view_.select_line(BIND_LIST, 0);
}

void BindPopup::hidden() { disarm(); }

void BindPopup::learned(int controller, int value) {
    if (!armed_ || controller < 0 || controller > 127) return;
    disarm();
    // Read before selected() changes the binding, since move_learned() compares the old controller
    // with the new.
    const int before = target_controller();
    view_.select_line(BIND_LIST, controller + 1);
    selected(controller + 1);
    move_learned(controller, value, before);
}

int BindPopup::target_controller() const {
    StripRef s;
    return target_strip(&s) ? host_.control_controller(s, target_.param) : 0;
}

void BindPopup::move_learned(int controller, int value, int controller_before) {
    const MidiBinding k = key();
    // Moves the parameter only when the learn changed its binding. For controller 7, a value of 8
    // before means it was already bound; anything but 8 now means the bind did not take effect.
    if (controller_before == controller + 1 || !binding_valid(k) || target_controller() != controller + 1) return;
    host_.move_binding(k, value);
}

} // namespace corvane
