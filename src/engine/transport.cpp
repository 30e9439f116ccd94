#include "engine/transport.h"

#include "console/timing.h"

namespace corvane {
namespace {

// Frame positions are 32-bit like the song data that holds them; the
// product is formed in 64 bits so that a far position wraps instead of
// overflowing.
int32_t frames_of(int64_t ticks, int32_t samples_per_tick) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ticks * samples_per_tick)));
}

} // namespace

int32_t begin_tick_transport(ConsoleState &m, HostPort &host, const TimingRecord *timing) {
    // 1. This tick's timing, for the ramps and the filter designs. A host
    //    that writes negative numbers gets 0 (ramps then jump).
    if (timing) {
        int32_t rate = timing->sample_rate;
        int32_t tick_frames = timing->samples_per_tick;
        process_timing().sample_rate.store(rate > 0 ? rate : 0, std::memory_order_relaxed);
        process_timing().samples_per_tick.store(tick_frames > 0 ? tick_frames : 0, std::memory_order_relaxed);
    }
    const int32_t tick_frames = samples_per_tick();
    const bool playing = host.transport_playing();

    // The machine's own count, used when the host has no position query.
    if (playing) {
        if (!m.was_playing) m.own_tick_count = 0;
        ++m.own_tick_count;
    }

    // 2. The song position.
    int pos = 0;
    if (!host.song_position(&pos)) pos = m.own_tick_count;

    // 3.-5. The frame position and the transport flags.
    m.song_frames = frames_of(static_cast<int64_t>(pos) - 1, tick_frames);
    if (playing) {
        if (m.was_playing && pos < m.last_tick)
            m.song_frames = frames_of(static_cast<int64_t>(m.last_tick) + 1, tick_frames);
        m.transport_running = true;
        m.was_playing = true;
        m.last_tick = static_cast<int32_t>(static_cast<int64_t>(pos) - 1);
    } else {
        m.transport_running = false;
        if (m.was_playing) {
            // The tick after the stop still runs the transport once, at the
            // frame after the last played tick.
            m.transport_running = true;
            m.song_frames = frames_of(static_cast<int64_t>(m.last_tick) + 1, tick_frames);
        }
        m.was_playing = false;
    }
    return pos;
}

} // namespace corvane
