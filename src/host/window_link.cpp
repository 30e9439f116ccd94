// Every call finds the window at the time of the call (destroy takes it
// away); the machine hands the link out only while it has one.
#include "host/window_link.h"

#include "host/mixer_machine.h"
#include "window/mixer_window.h"

namespace corvane {

void WindowLink::sync_from_engine() { window_sync_from_engine(machine_.window); }

bool WindowLink::meters_on() { return window_meters_on(machine_.window); }

bool WindowLink::measuring() { return window_measuring(machine_.window); }

void WindowLink::feed_meter(int kind, int index, int level) {
    window_feed_meter(machine_.window, kind, index, level);
}

bool WindowLink::take_learn(int controller) { return window_take_learn(machine_.window, controller); }

void WindowLink::set_track_count(int tracks) {
    if (machine_.window) set_mixer_window_track_count(*machine_.window, tracks);
}

void WindowLink::refresh_names() {
    if (machine_.window) refresh_mixer_window_names(*machine_.window);
}

void WindowLink::mirror_binding(const MidiBinding &binding) {
    if (machine_.window) mirror_mixer_window_binding(*machine_.window, binding);
}

void WindowLink::track_inputs_changed(bool several_inputs) {
    if (machine_.window) notify_track_inputs_changed(*machine_.window, several_inputs);
}

} // namespace corvane
