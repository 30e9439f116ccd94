// The mix engine's block: process_stereo and the order of its stages.
#include "engine/mix.h"

#include "engine/mix_internal.h"

#include <cstring>

namespace corvane {

namespace {

void feed_window(void *window, int kind, int index, int level) {
    static_cast<WindowFeed *>(window)->feed_meter(kind, index, level);
}

} // namespace

MeterFeed meter_feed(WindowFeed *window) {
    MeterFeed f;
    if (!window) return f;
    f.meters_on = window->meters_on();
    f.measuring = f.meters_on && window->measuring();
    f.feed = feed_window;
    f.context = window;
    return f;
}

bool mix_block(ConsoleState &m, HostPort *host, float *const *input_ptrs, float *output, int frames,
               const MeterFeed &meters, MixKernel kernel) {
    if (frames <= 0 || !output) return false;
    // 1. Silence, and this block's flags.
    std::memset(output, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    const int n = frames < max_block_frames ? frames : max_block_frames;
    for (bool &w : m.aux_written) w = false;
    for (bool &u : m.group_bus_used) u = false;
    // 2. The master ramp.
    m.master_level.advance(n);
    // 3. The delay offset that makes the smallest track delay 0, and every
    //    track's ramps and designs.
    const int count = m.track_count < 0 ? 0 : m.track_count > max_tracks ? max_tracks : m.track_count;
    m.delay_offset = 0;
    for (int t = 0; t < count; ++t) {
        const int32_t d = track_delay(m.tracks[t]);
        if (d < -m.delay_offset) m.delay_offset = -d;
        update_strip(m.tracks[t], n);
    }
    mix_detail::Block b{m, output, n, meters, mix_kernel_table(kernel)};
    b.host = host;
    // The tracks (with the meters a solo silences), the groups, the aux
    // channels and the master.
    mix_detail::run_tracks(b, input_ptrs);
    mix_detail::run_groups(b);
    mix_detail::run_aux_channels(b);
    const bool signal = mix_detail::run_master(b);
    return signal;
}

} // namespace corvane
