// What the console tells its mixer window: the engine's feed (the values of
// every tick, the meter levels, a MIDI learn) and the state changes the
// window mirrors (track count, names, bindings, inputs). The window
// implements it; the engine and the machine call it through a pointer that
// is null while the console has no window, so nothing below the window
// includes a window header.
#pragma once

#include "console/strip_state.h"

#include <cstdint>

namespace corvane {

// Kinds of feed_meter: 0 master (index 0 left, 1 right), 1 group, 2 track.
enum MeterKind : int { meter_master = 0, meter_group = 1, meter_track = 2 };

class WindowFeed {
public:
    // Audio thread, once per tick after the value blocks are applied:
    // mirror the values (and send MIDI feedback). Lock-free.
    virtual void sync_from_engine() = 0;
    // Audio thread, per block, lock-free. Meters are on while the window's
    // VU mode is not 0; measuring needs them on and the window open.
    // feed_meter records one level 0 to 32768 of the MeterKind `kind`.
    virtual bool meters_on() = 0;
    virtual bool measuring() = 0;
    virtual void feed_meter(int kind, int index, int level) = 0;
    // Thread of on_midi_control: when the bind dialog is learning, binds
    // `controller` (0-127) through it, moves the new binding with the
    // message's `value` (0-127) and ends learning; true then.
    virtual bool take_learn(int controller, int value) = 0;
    // Audio thread (tick), lock-free and never waiting: pending take actions
    // ran on these tracks (bit t for track t): a take opened, closed or
    // failed to open, so the record info shown for them changed.
    virtual void take_actions_ran(uint64_t tracks) = 0;
    // User-interface thread: the track count changed (set_track_count, song
    // load); the names changed (song load); one binding to show on the
    // control it names (song load).
    virtual void set_track_count(int tracks) = 0;
    virtual void refresh_names() = 0;
    virtual void mirror_binding(const MidiBinding &binding) = 0;
    // User-interface thread: the inputs feeding a track changed
    // (connections, the Inputs dialog); `several_inputs` when more than one
    // now feeds it.
    virtual void track_inputs_changed(bool several_inputs) = 0;

protected:
    ~WindowFeed() = default;
};

} // namespace corvane
