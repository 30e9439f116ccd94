// The arithmetic floor of the EQ sections on the machine at hand: per
// track-frame, three Direct Form I sections per channel, each five
// multiplications and four additions in the engine's order, with the
// coefficients read from memory as the lane kernels read them. Four
// independent chains of lanes (two batches of tracks, left and right) run
// side by side, so no step waits on a recursion's latency and the time is
// what the multipliers and adders need: with lanes of that width no mix of
// this scene's EQ can cost less per track-frame. bench_mix puts its
// figures next to it.
#pragma once

namespace corvane::bench {

// True when the processor runs lanes of this width: 8 (AVX2) or 16
// (AVX-512F).
bool filter_floor_available(int width);
// Runs `steps` frames (at most 256) of `width` tracks; the result only keeps the work
// from being optimised away.
float filter_floor_steps(int width, int steps);

} // namespace corvane::bench
