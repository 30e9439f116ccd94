// The mix engine: one stereo block of the console's output.
//
// mix_block (behind the machine's process_stereo) runs every track strip
// in use on its intake block, applies solo and mute, routes tracks to the
// master or a group bus, processes the groups, feeds the aux channels,
// applies the master fader and feeds the meters to the sink it is given
// (the window's, or a test's).
//
// Blocks are interleaved stereo floats in sample units (full scale
// +-32768), at most 256 frames; aux buffers and group outputs leave the
// block scaled to +-1.0.
//
// Threads: everything here runs on the host's audio thread, one block at a
// time. The scratch blocks (silence, delay read-out, the fast path's work
// areas) are shared by all instances, which the host runs one at a time.
#pragma once

#include "console/console_state.h"
#include "console/host_port.h"
#include "console/setting_limits.h"
#include "console/window_feed.h"
#include "engine/dsp/simd/lanes.h"

namespace corvane {

// Where meter levels go: the window (meter_feed) or a test's sink.
struct MeterFeed {
    bool meters_on = false; // the window object exists and its VU mode is not 0
    bool measuring = false; // meters on and the window is open
    void (*feed)(void *context, int kind, int index, int level) = nullptr;
    void *context = nullptr;
};
// The window's meter sink (nothing on and no calls for a null window).
MeterFeed meter_feed(WindowFeed *window);

// One block of `frames` (1 to 256; more are not processed, the rest of the
// output is silence) from the per-track blocks in `input_ptrs` (null, or
// null entries, for tracks without input) into `output`. The aux channels'
// blocks go to `host`'s aux bus (null: to none). True when the output
// carries signal.
bool mix_block(ConsoleState &console, HostPort *host, float *const *input_ptrs, float *output, int frames,
               const MeterFeed &meters, MixKernel kernel);

// The track's output delay, limited to -1700..1700 frames whatever was stored.
// Inline: the mix asks for it several times per track and block.
inline int32_t track_delay(const ChannelStrip &strip) {
    return limit_to(limits::delay, strip.delay.load(std::memory_order_relaxed));
}
// Writes a block into the delay ring (remembering where it starts).
void delay_in(ChannelStrip &strip, const float *block, int frames);
// Reads the block delayed by delay_offset + delay; true when any copied
// value is not zero (bit pattern).
bool delay_out(const ChannelStrip &strip, int32_t delay_offset, float *destination, int frames);

// The gain ramp of aux k (0-3) across a block: frame i gets start + i * step
// (pre-fader: the send gain; post-fader: send gain times level, multiplied
// in double; the ends are held as floats, the step is their difference
// over the frames, as for the fader).
struct SendPlan {
    float start, step;
};
// Inline, like plan_fader: the mix plans every send of every strip in every
// block.
inline SendPlan plan_send(const ChannelStrip &strip, int k, int frames) {
    const ParamRamp &send = strip.aux_send[k];
    double a = send.block_start;
    double b = send.current;
    if (strip.aux_mode != 1) {
        // Post-fader: the block has passed the fader already, so the level
        // acts on the send twice.
        a *= strip.level.block_start;
        b *= strip.level.current;
    }
    SendPlan p;
    p.start = static_cast<float>(a);
    const float end = static_cast<float>(b);
    p.step = per_frame(end - p.start, frames);
    return p;
}

// A peak in sample units as a meter level 0 to 32768 (a square-root law in
// dB: 0 dBFS gives 32768, about -58.4 dBFS gives 0).
int meter_level(float peak);

} // namespace corvane
