// Instruments of the native build's headless window, for hosts that want
// pictures of a render (corvane-host's --snapshot): exported by name from
// corvane.so beside GetInfo and CreateMachine, like the other posix
// stand-ins a test host reaches. The Windows DLL exports neither.
//
//   corvane_window_advance(machine, ms)  opens the machine's window without
//       a refresh thread when it is not open, then runs the refresh turns of
//       `ms` milliseconds of song time; 1 done, 0 the machine has no window
//   corvane_window_picture(machine, path)  writes the window's client area
//       as a PNG; 1 written, 0 not
//
// `machine` is the object CreateMachine returned. Threads: the host's
// user-interface thread, between ticks.
#include "host/mixer_machine.h"
#include "window/mixer_window.h"
#include "window/window_picture.h"

namespace {

corvane::MixerWindow *window_of(void *machine) {
    if (!machine) return nullptr;
    auto *m = static_cast<corvane::MixerMachine *>(static_cast<corvane::MachineInterface *>(machine));
    return m->window_unavailable ? nullptr : m->window.get();
}

} // namespace

extern "C" __attribute__((visibility("default"))) int corvane_window_advance(void *machine, int milliseconds) {
    try {
        corvane::MixerWindow *w = window_of(machine);
        if (!w) return 0;
        if (!w->window_open.load()) {
            w->manual_refresh = true;
            w->open();
            if (!w->window_open.load()) return 0;
        }
        // A window with its own refresh thread keeps its own time.
        if (w->manual_refresh) w->advance_refresh(milliseconds);
        return 1;
    } catch (...) {
        return 0;
    }
}

extern "C" __attribute__((visibility("default"))) int corvane_window_picture(void *machine, const char *path) {
    try {
        corvane::MixerWindow *w = window_of(machine);
        return w && path && corvane::write_window_png(*w, path) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
