// The straightforward scalar forms of the kernels: the table the mix's
// reference path runs with, and what every SIMD kernel must match bit for
// bit.
#include "engine/dsp/simd/lanes.h"

#include <cmath>

namespace corvane {

namespace {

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
    static const Kernels k{MixKernel::reference, 1, nullptr, nullptr, gain_stage_block, scalar_route_and_send,
                           mix_into};
    return k;
}

} // namespace lanes

} // namespace corvane
