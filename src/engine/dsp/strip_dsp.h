// The DSP of one channel strip: input gain with arctangent distortion
// (tracks), three EQ sections (low shelf, mid peak, high shelf), fader with
// equal-power pan. Blocks are interleaved stereo floats in sample units
// (full scale +-32768), at most 256 frames.
//
// These are the straightforward per-strip forms; the mix's SIMD lanes
// (engine/dsp/simd/) run several strips at once with the same operations per
// sample in the same order, and take their per-block figures from the plan_
// functions below so that both derive them identically.
//
// Threads: update_strip, gain_stage, eq_and_fader, clear_filters and
// clear_nonfinite_section run on the audio thread. The designs run there
// too (from update_strip), and on the user-interface thread only while no
// audio runs for this machine (song load). Settings changed on the
// user-interface thread while audio runs go through request_redesign (any
// thread): the audio thread redesigns at the start of its next block, so a
// block never sees a half-written coefficient set.
#pragma once

#include "console/strip_state.h"

namespace corvane {

// Advances the strip's ramps by one block of `frames` and redesigns what
// changed or was requested, each section at most once.
void update_strip(ChannelStrip &strip, int frames);

// Recompute one section from the strip's current gain, frequency and width
// (filter_design.cpp). While the sample rate is still 0 they leave the
// coefficients as they are and request the design for a later block.
void design_low_shelf(ChannelStrip &strip);
void design_mid_peak(ChannelStrip &strip);
void design_high_shelf(ChannelStrip &strip);

// Input gain and distortion, in place (tracks).
void gain_stage(ChannelStrip &strip, float *block, int frames);
// The EQ sections that are not at unity gain, then level and pan, in place.
void eq_and_fader(ChannelStrip &strip, float *block, int frames);
// Zeroes the state of all three sections and sets filters_clear.
void clear_filters(ChannelStrip &strip);
// Asks the audio thread to redesign the sections in `bits` (DesignRequest).
void request_redesign(ChannelStrip &strip, uint32_t bits);

// One section over a block, Direct Form I per channel, in place.
void run_section(Biquad &section, float *block, int frames);
// Section 0 low shelf, 1 mid peak, 2 high shelf.
inline Biquad &strip_section(ChannelStrip &strip, int index) {
    return index == 0 ? strip.low_shelf : index == 1 ? strip.mid_peak : strip.high_shelf;
}
inline const Biquad &strip_section(const ChannelStrip &strip, int index) {
    return index == 0 ? strip.low_shelf : index == 1 ? strip.mid_peak : strip.high_shelf;
}
// A section runs when its gain ramp is not exactly 1.0.
inline bool section_active(const ChannelStrip &strip, int index) {
    const ParamRamp &g = index == 0 ? strip.eq_low_gain : index == 1 ? strip.eq_mid_gain : strip.eq_high_gain;
    return g.current != 1.0;
}
// A silent strip still rings: an active section's last output (y1) of
// either channel has a magnitude above one sample unit.
bool filter_tail_rings(const ChannelStrip &strip);
// Zeroes the section's state when it holds a NaN or an infinity (an input
// delivered one), so one bad block cannot silence the strip for good.
// Finite states are left untouched: normal output keeps every bit. The mix
// checks each section that ran as its state comes back from the lanes (a
// section's state changes only when it runs or is cleared).
void clear_nonfinite_section(Biquad &section);

// Per-block figures of the gain stage. Linear: frame i gets
// start + i * step, all in single precision like the fader (the gain ramp's
// ends as floats, the step their difference over the frames). Distortion:
// b = start + i * step and each sample x becomes (atan(b * x + d) + e) * r,
// with b's ends and step computed in double and held as floats, e = -atan(d)
// with the same arctangent as the samples (so silence stays exactly zero),
// and the offset limited to the dialog's +-30000.
struct GainPlan {
    bool distortion;
    float start, step;
    float d, e, r;
};
// The figures of a strip with distortion (its amount not 0).
GainPlan plan_distortion(const ChannelStrip &strip, int frames);
// The gain stage of one block, `in` to `out` (may be the same block).
void gain_stage_block(const GainPlan &plan, const float *in, float *out, int frames);

// A ramp's change per frame: difference / frames. A full block of
// max_block_frames multiplies by the exact reciprocal of that power of two
// instead, which gives the same bits (both round the same exact quotient)
// without a division.
inline float per_frame(float difference, int frames) {
    if (frames == max_block_frames) return difference * (1.0f / max_block_frames);
    return difference / static_cast<float>(frames);
}
inline double per_frame(double difference, int frames) {
    if (frames == max_block_frames) return difference * (1.0 / max_block_frames);
    return difference / frames;
}

// Inline for the linear gain, like plan_fader: the mix plans every strip in
// every block.
inline GainPlan plan_gain(const ChannelStrip &strip, int frames) {
    if (!(strip.distortion.current == 0.0)) return plan_distortion(strip, frames);
    GainPlan plan{};
    plan.distortion = false;
    plan.start = static_cast<float>(strip.gain.block_start);
    const float end = static_cast<float>(strip.gain.current);
    plan.step = per_frame(end - plan.start, frames);
    return plan;
}

// Per-block figures of the fader: frame i's left gain is
// left_start + i * left_step, its right gain likewise.
struct FaderPlan {
    float left_start, left_step;
    float right_start, right_step;
};
// Inline: the mix plans every strip in every block, and a call returns the
// four figures packed in two registers that the caller has to take apart
// again, through the stack.
inline FaderPlan plan_fader(const ChannelStrip &strip, int frames) {
    const float start = static_cast<float>(strip.level.block_start);
    const float end = static_cast<float>(strip.level.current);
    FaderPlan p{};
    p.left_start = start * strip.pan_gains[0];
    p.right_start = start * strip.pan_gains[1];
    p.left_step = per_frame(end * strip.pan_gains[2] - p.left_start, frames);
    p.right_step = per_frame(end * strip.pan_gains[3] - p.right_start, frames);
    return p;
}

} // namespace corvane
