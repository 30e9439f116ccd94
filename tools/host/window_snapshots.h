// Pictures of the console's window during a render (--snapshot
// TICK:FILE.png): the native machine's headless window advances with the
// song's clock, tick by tick, and at each requested tick its client area is
// written as a PNG, meters and peak marks as they stand after that tick's
// blocks. The machine library exports the window's instruments for this
// (corvane_window_advance, corvane_window_picture: the native corvane.so;
// the Windows DLL has none).
//
// Threads: the host's one thread.
#pragma once

#include <string>
#include <vector>

namespace corvane::hostprog {

class MachineLibrary;

struct SnapshotRequest {
    int tick = 0;
    std::string file;
};

class WindowSnapshots {
public:
    std::vector<SnapshotRequest> requests;

    bool wanted() const { return !requests.empty(); }
    // Finds the instruments in the loaded library; false, with a reason,
    // when it has none.
    bool attach(const MachineLibrary &library, std::string *error);
    // After a tick's blocks and posted tasks: the window advances by the
    // tick's time and the pictures due at `tick` are written. False, with a
    // reason, when the machine has no window or a picture is not written.
    bool after_tick(void *machine, int tick, double tick_ms, std::string *error);

private:
    int (*advance_)(void *machine, int milliseconds) = nullptr;
    int (*picture_)(void *machine, const char *path) = nullptr;
    double clock_ms_ = 0; // song time not yet handed to the window
};

} // namespace corvane::hostprog
