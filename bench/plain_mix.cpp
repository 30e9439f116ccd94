// The plain scalar mix of plain_mix.h.
#include "plain_mix.h"

#include "engine/dsp/atan_single.h"
#include "engine/dsp/strip_dsp.h"
#include "engine/mix.h"
#include "engine/mix_internal.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

namespace corvane::bench {

namespace {

// One Direct Form I section of one channel, held in locals for the block.
struct Section {
    // All five terms are added in run(), so the feedback coefficients c0 and c1 must already carry
    // their sign.
    float c0, c1, c2, c3, c4;
    float x1, x2, y1, y2;

    // The state array is ordered newest input, older input, newest output, older output; keep()
    // must write it back in the same order or the next block starts from the wrong history.
    Section(const Biquad &q, const float *state)
        : c0(q.coef[0]), c1(q.coef[1]), c2(q.coef[2]), c3(q.coef[3]), c4(q.coef[4]), x1(state[0]), x2(state[1]),
          y1(state[2]), y2(state[3]) {}
    float run(float x) {
        // The sum is taken left to right. Float addition is not associative, so regrouping the
        // terms could change the last bits of the result.
        const float y = c0 * y1 + c1 * y2 + c2 * x + c3 * x1 + c4 * x2;
        // The older value moves before the newer one is overwritten: with x1 = 3 and x = 5 this
        // leaves x2 = 3 and x1 = 5, while the reverse order would leave 5 in both.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
    void keep(float *state) const {
        state[0] = x1;
        state[1] = x2;
        state[2] = y1;
        state[3] = y2;
    }
};

// The block's gain and fader figures, out of line: inlined into
// strip_block, their computation took registers the frame loop needs and
// the loop ran a few per cent slower.
[[gnu::noinline]] GainPlan gain_figures(const ChannelStrip &s, int frames) { return plan_gain(s, frames); }
[[gnu::noinline]] FaderPlan fader_figures(const ChannelStrip &s, int frames) { return plan_fader(s, frames); }

// One strip's block, frame by frame: the input gain (tracks), the sections
// that run, the fader, then the post-fader sends, the bus and the peak,
// which it returns. `out` keeps the processed block (the groups' outputs).
template <bool Gain, bool Distortion, bool Low, bool Mid, bool High, int Taps>
float strip_block(ChannelStrip &s, const float *in, float *out, float *bus, const lanes::SendTap *taps, int frames) {
    // Starting at zero makes a silent block return 0. A NaN sample fails the comparisons below and
    // so leaves the peak as it was.
    float peak = 0.0f;
    // The sends in locals (their aux channels cannot hold them).
    float *tap_left[Taps > 0 ? Taps : 1], *tap_right[Taps > 0 ? Taps : 1];
    // At least one element, because C++ has no zero-length arrays; with Taps = 0 the loops never
    // touch it.
    float tap_start[Taps > 0 ? Taps : 1], tap_step[Taps > 0 ? Taps : 1];
    for (int t = 0; t < Taps; ++t) {
        tap_left[t] = taps[t].left;
        tap_right[t] = taps[t].right;
        tap_start[t] = taps[t].start;
        tap_step[t] = taps[t].step;
    }
    const GainPlan g = gain_figures(s, frames);
    const FaderPlan f = fader_figures(s, frames);
    // Left and right share coefficients but keep separate histories. Sections that are switched
    // off are loaded too, but neither run nor written back.
    Section low_l(s.low_shelf, s.low_shelf.state_left), low_r(s.low_shelf, s.low_shelf.state_right);
    Section mid_l(s.mid_peak, s.mid_peak.state_left), mid_r(s.mid_peak, s.mid_peak.state_right);
    Section high_l(s.high_shelf, s.high_shelf.state_left), high_r(s.high_shelf, s.high_shelf.state_right);
    float fi = 0.0f; // the frame index as a float
    for (int i = 0; i < frames; ++i, fi += 1.0f) {
        float l = in[2 * i];
        float r = in[2 * i + 1];
        if constexpr (Gain) {
            // The ramp is computed from the frame index rather than by repeated addition, so
            // rounding does not build up: start 0.5 and step 0.25 give 1.25 at frame 3.
            const float b = g.start + fi * g.step;
            if constexpr (Distortion) {
                // With distortion the gain acts inside the arctangent, so it sets how far the
                // sample is driven along the curve instead of simply scaling the output.
                l = (atan_single(b * l + g.d) + g.e) * g.r;
                r = (atan_single(b * r + g.d) + g.e) * g.r;
            } else {
                l *= b;
                r *= b;
            }
        }
        if constexpr (Low) {
            l = low_l.run(l);
            r = low_r.run(r);
        }
        if constexpr (Mid) {
            l = mid_l.run(l);
            r = mid_r.run(r);
        }
        if constexpr (High) {
            l = high_l.run(l);
            r = high_r.run(r);
        }
        l *= f.left_start + fi * f.left_step;
        r *= f.right_start + fi * f.right_step;
        out[2 * i] = l;
        out[2 * i + 1] = r;
        for (int t = 0; t < Taps; ++t) {
            const float a = tap_start[t] + fi * tap_step[t];
            // Aux buffers hold left and right separately, indexed by frame, whereas the bus is
            // interleaved. One send gain serves both sides.
            tap_left[t][i] += l * a;
            tap_right[t][i] += r * a;
        }
        bus[2 * i] += l;
        bus[2 * i + 1] += r;
        const float al = std::fabs(l), ar = std::fabs(r);
        peak = al > peak ? al : peak;
        peak = ar > peak ? ar : peak;
    }
    // The histories lived in locals during the loop, so they must go back to the strip for the
    // next block to continue the filters without a jump.
    if constexpr (Low) {
        low_l.keep(s.low_shelf.state_left);
        low_r.keep(s.low_shelf.state_right);
    }
    if constexpr (Mid) {
        mid_l.keep(s.mid_peak.state_left);
        mid_r.keep(s.mid_peak.state_right);
    }
    if constexpr (High) {
        high_l.keep(s.high_shelf.state_left);
        high_r.keep(s.high_shelf.state_right);
    }
    // Once a section has run, its stored history may be non-zero.
    if constexpr (Low || Mid || High) s.filters_clear = false;
    return peak;
}

using StripBlock = float (*)(ChannelStrip &, const float *, float *, float *, const lanes::SendTap *, int);

// The loops by running sections (bit 0 low shelf, bit 1 mid peak, bit 2
// high shelf) and number of sends.
template <bool Gain, bool Distortion, int Taps>
constexpr StripBlock strip_blocks_by_sections[8] = {
    strip_block<Gain, Distortion, false, false, false, Taps>, strip_block<Gain, Distortion, true, false, false, Taps>,
    strip_block<Gain, Distortion, false, true, false, Taps>,  strip_block<Gain, Distortion, true, true, false, Taps>,
    strip_block<Gain, Distortion, false, false, true, Taps>,  strip_block<Gain, Distortion, true, false, true, Taps>,
    strip_block<Gain, Distortion, false, true, true, Taps>,   strip_block<Gain, Distortion, true, true, true, Taps>,
};

// Turns the run-time send count into a template argument. `sections` must be 0 to 7, and `default`
// stands for four sends, the size of the array in run_strip.
template <bool Gain, bool Distortion> StripBlock strip_loop(int sections, int taps) {
    switch (taps) {
    case 0: return strip_blocks_by_sections<Gain, Distortion, 0>[sections];
    case 1: return strip_blocks_by_sections<Gain, Distortion, 1>[sections];
    case 2: return strip_blocks_by_sections<Gain, Distortion, 2>[sections];
    case 3: return strip_blocks_by_sections<Gain, Distortion, 3>[sections];
    default: return strip_blocks_by_sections<Gain, Distortion, 4>[sections];
    }
}

// A strip's block through the loop for its sections and gain stage; returns
// its peak.
float run_strip(MixerMachine &m, ChannelStrip &s, const float *in, float *processed, float *bus, bool track,
                int frames) {
    // Low shelf and high shelf without the mid peak give 1 | 4 = 5, the table's <true, false,
    // true> entry.
    const int sections =
        (section_active(s, 0) ? 1 : 0) | (section_active(s, 1) ? 2 : 0) | (section_active(s, 2) ? 4 : 0);
    lanes::SendTap taps[4];
    const int tap_count = mix_detail::send_taps(m.console, s, frames, taps);
    // Groups skip the gain stage; for tracks the distortion choice is made once and holds for the
    // whole block.
    const StripBlock block = !track                        ? strip_loop<false, false>(sections, tap_count)
                             : s.distortion.current != 0.0 ? strip_loop<true, true>(sections, tap_count)
                                                           : strip_loop<true, false>(sections, tap_count);
    return block(s, in, processed, bus, taps, frames);
}

} // namespace

// The order matters: tracks fill the group buses, groups then add to the output and possibly to
// the aux channels, and only after that can the aux channels be scaled and the master level
// applied.
void plain_mix_block(MixerMachine &m, float *const *inputs, float *output, int frames) {
    std::memset(output, 0, sizeof(float) * 2 * frames);
    for (bool &w : m.console.aux_written) w = false;
    m.console.master_level.advance(frames);
    for (int t = 0; t < m.console.track_count; ++t) update_strip(m.console.tracks[t], frames);
    // Shared by every strip and overwritten each time; only the groups' contents are read
    // afterwards.
    alignas(64) float processed[max_block_frames * 2];
    bool used[group_count] = {};
    for (int t = 0; t < m.console.track_count; ++t) {
        ChannelStrip &s = m.console.tracks[t];
        float *bus = output;
        if (s.output >= 1) {
            // Output 0 is the master and n is group n - 1, so output 3 feeds group_bus[2].
            const int g = s.output - 1;
            // Cleared by the first track routed here only; clearing again would drop the tracks
            // already summed.
            if (!used[g]) std::memset(m.console.group_bus[g], 0, sizeof m.console.group_bus[g]);
            used[g] = true;
            bus = &m.console.group_bus[g][0][0];
        }
        benchmark::DoNotOptimize(meter_level(run_strip(m, s, inputs[t], processed, bus, true, frames)));
    }
    for (int g = 0; g < group_count; ++g) {
        ChannelStrip &s = m.console.groups[g];
        update_strip(s, frames);
        // With no track routed to it, the bus was not cleared and may still hold an earlier
        // block's sum, so it must not be mixed.
        if (!used[g]) continue;
        benchmark::DoNotOptimize(
            meter_level(run_strip(m, s, &m.console.group_bus[g][0][0], processed, output, false, frames)));
        for (int i = 0; i < frames; ++i) {
            // Splits the interleaved block into two channels and scales it: a sample of 16384
            // becomes 0.5.
            m.console.group_out[g][0][i] = processed[2 * i] / 32768.0f;
            m.console.group_out[g][1][i] = processed[2 * i + 1] / 32768.0f;
        }
    }
    for (int i = 0; i < aux_channel_count; ++i) {
        float *aux = m.console.aux_buffers[i];
        // The factor is 1/32768, the same scale as the group outputs. Channels not marked as
        // written are zeroed instead, so no old samples remain.
        if (m.console.aux_written[i])
            for (int k = 0; k < frames; ++k) aux[k] *= 3.0517578e-05f;
        else
            std::memset(aux, 0, sizeof(float) * frames);
    }
    float g = static_cast<float>(m.console.master_level.block_start);
    // The ramp reaches the current level one step after the last frame: from 0 to 1 over 4 frames
    // the gains are 0, 0.25, 0.5 and 0.75. `frames` must not be zero here.
    const float step = (static_cast<float>(m.console.master_level.current) - g) / static_cast<float>(frames);
    for (int i = 0; i < frames; ++i) {
        output[2 * i] *= g;
        output[2 * i + 1] *= g;
        g += step;
    }
}

} // namespace corvane::bench
