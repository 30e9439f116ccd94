// Per-block update, gain stage, EQ and fader of one strip (the designs are
// in filter_design.cpp).
#include "engine/dsp/strip_dsp.h"

#include "console/setting_limits.h"
#include "console/timing.h"
#include "engine/dsp/atan_single.h"

#include <cmath>
#include <cstring>

namespace corvane {

namespace {

// The single-precision square root of 2 of the equal-power pan law.
constexpr float sqrt2 = 1.41421354f;

// Pan positions outside 0..1 (a value block the law did not produce) are
// taken as the nearest end rather than giving a root of a negative number.
double pan_position(double p) { return p < 0.0 ? 0.0 : p > 1.0 ? 1.0 : p; }

// A moving pan starts each block where the last one ended: the gains at
// the block's start are then the last block's end gains, without their
// square roots again.
void set_pan_gains(ChannelStrip &strip) {
    const double p0 = pan_position(strip.pan.block_start);
    const double p1 = pan_position(strip.pan.current);
    if (p0 == strip.pan_gains_position) {
        strip.pan_gains[0] = strip.pan_gains[2];
        strip.pan_gains[1] = strip.pan_gains[3];
    } else {
        strip.pan_gains[0] = static_cast<float>(std::sqrt(1.0 - p0) * sqrt2);
        strip.pan_gains[1] = static_cast<float>(std::sqrt(p0) * sqrt2);
    }
    strip.pan_gains[2] = static_cast<float>(std::sqrt(1.0 - p1) * sqrt2);
    strip.pan_gains[3] = static_cast<float>(std::sqrt(p1) * sqrt2);
    strip.pan_gains_position = p1;
}

// True when one of the section's eight state values is a NaN or an
// infinity (all exponent bits set).
bool nonfinite_state(const Biquad &b) {
    uint32_t any = 0;
    for (int i = 0; i < 4; ++i) {
        uint32_t l, r;
        std::memcpy(&l, &b.state_left[i], sizeof l);
        std::memcpy(&r, &b.state_right[i], sizeof r);
        // The mask drops the sign and mantissa, so both infinities and every NaN match, while 1.0f
        // (0x3f800000) does not.
        any |= static_cast<uint32_t>((l & 0x7f800000u) == 0x7f800000u);
        any |= static_cast<uint32_t>((r & 0x7f800000u) == 0x7f800000u);
    }
    return any != 0;
}

// ParamRamp::advance, skipped for a ramp that is settled and still (the
// call would change nothing and report no change).
bool advance(ParamRamp &r, int frames) { return (r.remaining > 0 || !r.settled) && r.advance(frames); }

} // namespace

void update_strip(ChannelStrip &strip, int frames) {
    advance(strip.gain, frames);
    advance(strip.distortion, frames);
    advance(strip.level, frames);
    if (advance(strip.pan, frames)) set_pan_gains(strip);
    uint32_t redesign = 0;
    if (advance(strip.eq_low_gain, frames)) redesign |= design_low;
    // Both mid ramps advance into locals first: calling them inside the || would skip the
    // frequency ramp in any block where the gain changed.
    const bool mid_gain_changed = advance(strip.eq_mid_gain, frames);
    const bool mid_freq_changed = advance(strip.eq_mid_freq, frames);
    if (mid_gain_changed || mid_freq_changed) redesign |= design_mid;
    if (advance(strip.eq_high_gain, frames)) redesign |= design_high;
    for (ParamRamp &send : strip.aux_send) advance(send, frames);
    // Settings changed by the dialogs since the last block. The requests are
    // taken only once a sample rate is known; the designs would put them
    // back otherwise.
    if (strip.design_request.load(std::memory_order_relaxed) != 0 && sample_rate() > 0)
        redesign |= strip.design_request.exchange(0, std::memory_order_acquire);
    // The designs come after every ramp has advanced, so the mid peak is computed from this
    // block's gain and frequency together.
    if (redesign & design_low) design_low_shelf(strip);
    if (redesign & design_mid) design_mid_peak(strip);
    if (redesign & design_high) design_high_shelf(strip);
}

GainPlan plan_distortion(const ChannelStrip &strip, int frames) {
    GainPlan plan{};
    const double k = strip.distortion.current;
    plan.distortion = true;
    const double b0 = k * strip.gain.block_start;
    const double b1 = k * strip.gain.current;
    plan.start = static_cast<float>(b0);
    plan.step = static_cast<float>(per_frame(b1 - b0, frames));
    const float asymmetry = usable_asymmetry(strip.asymmetry.load(std::memory_order_relaxed));
    plan.d = static_cast<float>(k * asymmetry);
    plan.e = -atan_single(plan.d);
    plan.r = static_cast<float>(1.0 / k);
    return plan;
}

// The gain is computed from i instead of being accumulated, so no rounding error builds up and a
// frame's value does not depend on the frames before it. Each sample is read before the same index
// is written, which is what lets `in` and `out` be one block.
void gain_stage_block(const GainPlan &p, const float *in, float *out, int frames) {
    if (!p.distortion) {
        for (int i = 0; i < frames; ++i) {
            const float g = p.start + static_cast<float>(i) * p.step;
            out[2 * i] = in[2 * i] * g;
            out[2 * i + 1] = in[2 * i + 1] * g;
        }
        return;
    }
    for (int i = 0; i < frames; ++i) {
        const float b = p.start + static_cast<float>(i) * p.step;
        for (int c = 0; c < 2; ++c) out[2 * i + c] = (atan_single(b * in[2 * i + c] + p.d) + p.e) * p.r;
    }
}

void gain_stage(ChannelStrip &strip, float *block, int frames) {
    // plan_gain divides by the frame count, so an empty block has to stop here.
    if (frames <= 0) return;
    gain_stage_block(plan_gain(strip, frames), block, block, frames);
}

void run_section(Biquad &section, float *block, int frames) {
    const float *c = section.coef;
    float *states[2] = {section.state_left, section.state_right};
    for (int ch = 0; ch < 2; ++ch) {
        float *s = states[ch];
        float x1 = s[0], x2 = s[1], y1 = s[2], y2 = s[3];
        for (int i = 0; i < frames; ++i) {
            const float x = block[2 * i + ch];
            // Feedback is added, not subtracted, so c[0] and c[1] carry their sign already. With c
            // = {0.5, 0, 1, 0, 0} the input 1, 0, 0 gives 1, 0.5, 0.25. The terms must stay in
            // this order, as scalar_lane sums them the same way and float addition depends on it.
            const float y = c[0] * y1 + c[1] * y2 + c[2] * x + c[3] * x1 + c[4] * x2;
            // The older values move first; setting y1 or x1 earlier would lose the sample that y2
            // or x2 needs.
            y2 = y1;
            x2 = x1;
            y1 = y;
            x1 = x;
            block[2 * i + ch] = y;
        }
        // The order x1, x2, y1, y2 is shared with the lane code, and filter_tail_rings reads y1 at
        // index 2.
        s[0] = x1;
        s[1] = x2;
        s[2] = y1;
        s[3] = y2;
    }
}

void eq_and_fader(ChannelStrip &strip, float *block, int frames) {
    if (frames <= 0) return;
    for (int s = 0; s < 3; ++s) {
        // A skipped section keeps its old state, which stays until it runs again or clear_filters
        // zeroes it.
        if (!section_active(strip, s)) continue;
        run_section(strip_section(strip, s), block, frames);
        strip.filters_clear = false;
    }
    const FaderPlan p = plan_fader(strip, frames);
    for (int i = 0; i < frames; ++i) {
        const float fi = static_cast<float>(i);
        block[2 * i] *= p.left_start + fi * p.left_step;
        block[2 * i + 1] *= p.right_start + fi * p.right_step;
    }
}

// Inactive sections are zeroed too, since the flag speaks for all three.
void clear_filters(ChannelStrip &strip) {
    for (int s = 0; s < 3; ++s) {
        Biquad &b = strip_section(strip, s);
        for (int i = 0; i < 4; ++i) b.state_left[i] = b.state_right[i] = 0.0f;
    }
    strip.filters_clear = true;
}

void request_redesign(ChannelStrip &strip, uint32_t bits) {
    // OR-ing keeps bits still waiting from earlier requests. The release pairs with the acquire
    // exchange in update_strip, so settings stored before this call are visible to the audio
    // thread once it takes the bits.
    strip.design_request.fetch_or(bits, std::memory_order_release);
}

bool filter_tail_rings(const ChannelStrip &strip) {
    for (int s = 0; s < 3; ++s) {
        // An inactive section's leftover state does not count, because eq_and_fader would not run
        // it.
        if (!section_active(strip, s)) continue;
        const Biquad &b = strip_section(strip, s);
        if (std::fabs(b.state_left[2]) > 1.0f || std::fabs(b.state_right[2]) > 1.0f) return true;
    }
    return false;
}

void clear_nonfinite_section(Biquad &section) {
    if (!nonfinite_state(section)) return;
    // Both channels are reset even if only one held the bad value.
    for (int i = 0; i < 4; ++i) section.state_left[i] = section.state_right[i] = 0.0f;
}

} // namespace corvane
