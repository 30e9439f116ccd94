// Per-tick smoothing of one continuous parameter.
//
// A new target glides linearly over one tick of frames (samples per tick x
// ramp_ticks); the first target after construction is taken at once, and so
// is every target when a tick holds fewer than one frame. Consumers
// interpolate from block_start to current across a block.
//
// Threads: audio thread only (tick sets targets, blocks advance).
#pragma once

#include <cstdint>

namespace corvane {

struct ParamRamp {
    double current = 0.0;     // value at the end of the most recently advanced block
    double block_start = 0.0; // value at the start of that block
    bool settled = true;      // the block after a finished ramp has been reported
    bool jump_next = true;    // the next target is taken at once
    double ramp_ticks = 1.0;  // ramp length in ticks
    double target = 0.0;      // value being approached
    double step = 0.0;        // change per frame while ramping
    int32_t remaining = 0;    // frames left in the ramp

    // Starts a glide to `value` over one tick at the process-wide samples
    // per tick (see timing.h).
    void set_target(double value);
    // Same, with an explicit samples-per-tick figure.
    void set_target(double value, int32_t samples_per_tick);
    // Advances by `frames`; true when the ramp changed during them (every
    // block while it moves, and once more in the block after it arrives).
    bool advance(int32_t frames);
};

} // namespace corvane
