// The mix's fast path: several strips in the lanes of SIMD registers, and
// the per-strip block operations vectorised over frames. Every kernel does
// per sample exactly the operations of the straightforward forms in
// strip_dsp.cpp and reference_kernels.cpp, in the same order and precision,
// so the output keeps every bit (tests compare them).
//
// Kernels exist for SSE2 (4 lanes; the baseline of both builds), AVX2 (8)
// and AVX-512F (16); mix_kernel_table picks the table, best_mix_kernel the
// widest one the processor and the operating system support (checked once
// at run time: the 32-bit build too runs the wider kernels only after that
// check, and its entry points realign the stack).
//
// Threads: audio thread (the tables themselves are constant).
#pragma once

#include "engine/dsp/strip_dsp.h"

#include <cstddef>
#include <cstdint>

namespace corvane {

// Which code runs a block: the straightforward per-strip loops, or one of the
// SIMD kernels.
enum class MixKernel : int32_t { reference = 0, sse2 = 1, avx2 = 2, avx512 = 3 };

// The largest absolute left and right sample of a block (0 when none).
struct Peaks {
    float left = 0.0f;
    float right = 0.0f;
};

namespace lanes {

constexpr int max_width = 16;

// One aux pair fed from a block: left[i] += block[2i] * g and
// right[i] += block[2i+1] * g with g = start + i * step.
struct SendTap {
    float *left;
    float *right;
    float start, step;
};

// One batch of up to `width` strips for the EQ sections and the fader. The
// caller fills the inputs, coefficients, states, fader figures and section
// masks; the kernel writes the outputs and the states after the block (for
// every lane, active sections or not: the caller copies back only the
// sections that ran).
struct alignas(64) LaneJob {
    int32_t lanes = 0;                                // strips in use, 1 to width
    int32_t frames = 0;                               // 1 to 256
    const float *input[max_width] = {};               // interleaved stereo blocks
    float *output[max_width] = {};                    // interleaved results (may not alias an input)
    uint32_t section_lanes[3] = {};                   // bit j: section s runs for lane j
    alignas(64) float coef[3][5][max_width] = {};     // section, coefficient, lane
    alignas(64) float state[3][2][4][max_width] = {}; // section, channel, x1 x2 y1 y2, lane
    alignas(64) float fader[4][max_width] = {};       // left start, left step, right start, right step
    // The linear input gain on the way in (stereo lanes): frame i of lane
    // j is multiplied by gain[0][j] + i * gain[1][j] when bit j of
    // gain_lanes is set; other lanes enter as they are.
    uint32_t gain_lanes = 0;
    alignas(64) float gain[2][max_width] = {};
    alignas(64) float buffer[256 * 2 * max_width] = {}; // lane-major work area: frame, channel, lane
    // Straight into the destinations instead of the output blocks (stereo
    // lanes): lane j's result is added to destination[j], and to aux pair
    // a (channels aux[2a], aux[2a + 1]) when bit a of send_pairs[j] is set,
    // frame i with gain send[0][a][j] + i * send[1][a][j]; lane after lane
    // in lane order. With `measure` the largest absolute left and right
    // result of each lane go to peaks.
    bool direct = false;
    bool measure = false;
    float *destination[max_width] = {};
    float *aux[8] = {};
    uint32_t send_pairs[max_width] = {};
    alignas(64) float send[2][4][max_width] = {};
    alignas(64) float peaks[2][max_width] = {};
};

struct Kernels {
    MixKernel kind;
    int32_t width; // lanes per batch
    // EQ sections and fader of one batch, stereo lanes: lane j is strip j,
    // input[j] and output[j] its interleaved blocks; state channel 0 is
    // left, 1 right; fader figures 0-1 left, 2-3 right.
    void (*eq_and_fader)(LaneJob &job);
    // The same with mono lanes: lanes 2i and 2i + 1 are the left and right
    // channel of strip i, whose interleaved blocks are input[i] and
    // output[i]; each lane has sections, states and fader of its own (state
    // channel 0 and fader figures 0-1 serve every lane).
    void (*eq_and_fader_mono)(LaneJob &job);
    // Gain stage of one strip, `in` to `out` (may be the same block).
    void (*gain_stage)(const GainPlan &plan, const float *in, float *out, int frames);
    // One pass over a block: destination += block (when not null), the
    // peaks (when `measure`), and every tap's aux pair (at most 4 taps).
    Peaks (*route_and_send)(const float *block, float *destination, bool measure, const SendTap *taps, int tap_count,
                            int frames);
    // destination += source over 2 * frames values; the peaks when `measure`.
    Peaks (*mix_into)(const float *source, float *destination, int frames, bool measure);
    // eq_and_fader takes direct jobs (LaneJob::direct): AVX-512's. The
    // others' do not (in 4 or 8 lanes it did not pay): the mix then routes
    // and sends every strip from its output block in track order, the
    // straightforward way, which the scalar table's lanes also take and the
    // SIMD kernels are held against.
    bool adds_straight = false;
};

// The straightforward scalar forms (strip_dsp.cpp's and
// reference_kernels.cpp's).
const Kernels &reference_kernels();
const Kernels &sse2_kernels();
const Kernels &avx2_kernels();
const Kernels &avx512_kernels();

} // namespace lanes

// destination += source, frame by frame (destination may be null); with
// `measure` the largest absolute left and right source samples. The
// scalar form of Kernels::mix_into.
Peaks mix_into(const float *source, float *destination, int frames, bool measure);

// A constant block of 256 stereo frames of zeros.
const float *zero_block();

// True when this processor and operating system can run the kernel.
bool mix_kernel_available(MixKernel kernel);
// The widest available kernel (decided once).
MixKernel best_mix_kernel();
// The table of a kernel; the reference table for one that is not available.
const lanes::Kernels &mix_kernel_table(MixKernel kernel);

} // namespace corvane
