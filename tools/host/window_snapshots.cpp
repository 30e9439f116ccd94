/*
 * Looks up two functions in the machine library and drives them once per tick. attach() must have
 * succeeded before after_tick() runs, because after_tick() calls both pointers without testing
 * them.
 */
#include "window_snapshots.h"

#include "machine_library.h"

#include <cstdio>

namespace corvane::hostprog {

bool WindowSnapshots::attach(const MachineLibrary &library, std::string *error) {
    advance_ = reinterpret_cast<int (*)(void *, int)>(library.symbol("corvane_window_advance"));
    picture_ = reinterpret_cast<int (*)(void *, const char *)>(library.symbol("corvane_window_picture"));
    if (advance_ && picture_) return true;
    *error = "--snapshot needs a machine whose headless window takes pictures (the native corvane.so); " +
             library.path() + " has none";
    return false;
}

bool WindowSnapshots::after_tick(void *machine, int tick, double tick_ms, std::string *error) {
    clock_ms_ += tick_ms;
    // Only whole milliseconds are handed over and the fraction is carried, so rounding does not
    // add up: ticks of 2.5 ms advance the window by 2, then 3.
    const int ms = static_cast<int>(clock_ms_);
    clock_ms_ -= ms;
    if (!advance_(machine, ms)) {
        *error = "--snapshot: the machine has no window (it finds its skin through --install-folder)";
        return false;
    }
    // Several requests may name the same tick; the first failure ends the loop.
    for (const SnapshotRequest &r : requests) {
        if (r.tick != tick) continue;
        if (!picture_(machine, r.file.c_str())) {
            *error = "--snapshot: cannot write " + r.file;
            return false;
        }
        std::printf("tick %d: window picture %s\n", tick, r.file.c_str());
    }
    return true;
}

} // namespace corvane::hostprog
