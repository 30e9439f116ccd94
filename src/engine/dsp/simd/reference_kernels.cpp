// The straightforward scalar forms of the kernels: the table the mix runs
// with when no SIMD kernel is chosen, and what every SIMD kernel must match
// bit for bit.
#include "engine/dsp/simd/lanes.h"

#include <cmath>

namespace corvane {

namespace {

// Lanes per batch of the scalar table (any number gives the same bits; two
// lanes hold one group in mono lanes).
constexpr int scalar_width = 4;

// One channel of one lane through the sections that run for it and the
// fader, frame by frame: value i of `in` (every `stride` floats) times the
// gain on the way in when `gain` is set, each running section as
// run_section does it, then times the fader's start + i * step, into value
// i of `out`. `state_channel` selects the section states of the lane.
void scalar_lane(lanes::LaneJob &job, int lane, int state_channel, const float *in, float *out, int stride, bool gain,
                 int fader) {
    const uint32_t bit = 1u << lane;
    float z[3][4]; // x1, x2, y1, y2 of each section
    for (int sec = 0; sec < 3; ++sec)
        for (int v = 0; v < 4; ++v) z[sec][v] = job.state[sec][state_channel][v][lane];
    const float gain_start = job.gain[0][lane], gain_step = job.gain[1][lane];
    const float fader_start = job.fader[fader][lane], fader_step = job.fader[fader + 1][lane];
    for (int i = 0; i < job.frames; ++i) {
        const float fi = static_cast<float>(i);
        float x = in[i * stride];
        if (gain) x = x * (gain_start + fi * gain_step);
        for (int sec = 0; sec < 3; ++sec) {
            if (!(job.section_lanes[sec] & bit)) continue;
            const auto &c = job.coef[sec];
            float *s = z[sec];
            const float y =
                c[0][lane] * s[2] + c[1][lane] * s[3] + c[2][lane] * x + c[3][lane] * s[0] + c[4][lane] * s[1];
            s[3] = s[2];
            s[1] = s[0];
            s[2] = y;
            s[0] = x;
            x = y;
        }
        out[i * stride] = x * (fader_start + fi * fader_step);
    }
    for (int sec = 0; sec < 3; ++sec)
        if (job.section_lanes[sec] & bit)
            for (int v = 0; v < 4; ++v) job.state[sec][state_channel][v][lane] = z[sec][v];
}

// Stereo lanes: lane j is strip j, both channels of its interleaved blocks.
void scalar_eq_and_fader(lanes::LaneJob &job) {
    for (int j = 0; j < job.lanes; ++j) {
        const bool gain = (job.gain_lanes & (1u << j)) != 0;
        for (int ch = 0; ch < 2; ++ch) scalar_lane(job, j, ch, job.input[j] + ch, job.output[j] + ch, 2, gain, 2 * ch);
    }
}

// Mono lanes: lanes 2i and 2i + 1 are the left and right channel of strip
// i's interleaved blocks input[i] and output[i]; no gain on the way in.
void scalar_eq_and_fader_mono(lanes::LaneJob &job) {
    for (int j = 0; j < job.lanes; ++j) {
        const int strip = j / 2, ch = j % 2;
        scalar_lane(job, j, 0, job.input[strip] + ch, job.output[strip] + ch, 2, false, 0);
    }
}

// The scalar form of a send pass; the SIMD kernels do the same per value.
Peaks scalar_route_and_send(const float *block, float *destination, bool measure, const lanes::SendTap *taps,
                            int tap_count, int frames) {
    Peaks p;
    if (destination || measure) p = mix_into(block, destination, frames, measure);
    for (int t = 0; t < tap_count; ++t) {
        const lanes::SendTap &tap = taps[t];
        for (int i = 0; i < frames; ++i) {
            const float g = tap.start + static_cast<float>(i) * tap.step;
            tap.left[i] += block[2 * i] * g;
            tap.right[i] += block[2 * i + 1] * g;
        }
    }
    return p;
}

} // namespace

Peaks mix_into(const float *source, float *destination, int frames, bool measure) {
    Peaks p;
    if (destination)
        for (int i = 0; i < frames; ++i) {
            destination[2 * i] += source[2 * i];
            destination[2 * i + 1] += source[2 * i + 1];
        }
    if (!measure) return p;
    for (int i = 0; i < frames; ++i) {
        // A NaN never raises a peak (as the SIMD max instructions behave).
        const float l = std::fabs(source[2 * i]);
        const float r = std::fabs(source[2 * i + 1]);
        p.left = l > p.left ? l : p.left;
        p.right = r > p.right ? r : p.right;
    }
    return p;
}

const float *zero_block() {
    static const float block[max_block_frames * 2] = {};
    return block;
}

namespace lanes {

const Kernels &reference_kernels() {
    static const Kernels k{
        MixKernel::reference,  scalar_width, scalar_eq_and_fader, scalar_eq_and_fader_mono, gain_stage_block,
        scalar_route_and_send, mix_into};
    return k;
}

} // namespace lanes

} // namespace corvane
