// The console's defaults: every ramp at its start, the strips' settings and
// names, no aux channel connected.
#include "console/console_state.h"

#include <cstdio>
#include <cstring>

namespace corvane {

namespace {

void reset_ramps(ChannelStrip &s) {
    ParamRamp *ramps[] = {&s.level,        &s.pan,         &s.eq_low_gain, &s.eq_mid_gain,
                          &s.eq_high_gain, &s.eq_mid_freq, &s.aux_send[0], &s.aux_send[1],
                          &s.aux_send[2],  &s.aux_send[3], &s.gain,        &s.distortion};
    for (ParamRamp *r : ramps) *r = ParamRamp{};
}

// Strip defaults shared by tracks and groups.
void reset_common(ChannelStrip &s, ConsoleState *owner) {
    s.owner = owner;
    s.was_active = false;
    s.mid_width.store(40, std::memory_order_relaxed);
    s.low_freq.store(142, std::memory_order_relaxed);
    s.high_freq.store(5500, std::memory_order_relaxed);
    s.filters_clear = false;
    s.fade_remaining = 0;
    // The delay line starts zeroed by its member initializer.
    s.delay_write = 0;
    s.delay.store(0, std::memory_order_relaxed);
}

} // namespace

ConsoleState::ConsoleState() {
    // Every ramp at its starting state.
    for (ChannelStrip &g : groups) reset_ramps(g);
    for (ChannelStrip &t : tracks) reset_ramps(t);
    master_level = ParamRamp{};
    // Punch-in off, the deferred queue empty, the transport stopped.
    punch_in.store(false, std::memory_order_relaxed);
    loop_length.store(16, std::memory_order_relaxed);
    loop_offset.store(0, std::memory_order_relaxed);
    transport_running = was_playing = false;
    last_tick = 0;
    // Track strips, named by their number from 0.
    for (int t = 0; t < max_tracks; ++t) {
        ChannelStrip &s = tracks[t];
        reset_common(s, this);
        std::snprintf(s.name, sizeof s.name, "%d", t);
        s.output = 0;
        s.take_state = take_idle;
        s.pending_take_action = take_action_stop;
        s.take_status.store(0, std::memory_order_relaxed);
        s.latency_adjust.store(0, std::memory_order_relaxed);
        s.latency_in_ms.store(0, std::memory_order_relaxed);
        s.marker_count = 0;
        s.asymmetry.store(3000.0f, std::memory_order_relaxed);
    }
    // Group strips 1-4.
    for (int g = 0; g < group_count; ++g) {
        ChannelStrip &s = groups[g];
        reset_common(s, this);
        std::snprintf(s.name, sizeof s.name, "Group %d", g + 1);
        group_out_cleared[g] = false;
    }
    // No aux channel is connected.
    for (AuxConnection &c : aux_connections) c.channel_id.store(-1, std::memory_order_relaxed);
}

} // namespace corvane
