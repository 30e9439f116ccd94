// The EQ sections and the fader of lanes.h in mono lanes (the groups), the
// skewed section pass, and the helpers the stereo lanes (lanes_square_impl.h
// for AVX-512, lanes_area_impl.h for SSE2 and AVX2) share, written once
// over the vector type V of the instruction-set file that includes this
// header right after lanes_impl.h (same namespace, same target).
//
// The work area is lane-major (frame, lane). Each section computes, per
// lane,
//   y = c0*y1 + c1*y2 + c2*x + c3*x1 + c4*x2
// left to right, as the scalar form in strip_dsp.cpp does, and a lane whose
// section does not run passes x on (and keeps its state, which the caller
// does not copy back). After the first two frames a section's input history
// is the previous section's output history, so the loop keeps one history
// per section instead of two.

enum SectionMode { section_off = 0, section_on = 1, section_mixed = 2 };

// The running sections of a combination of section modes, in chain order:
// order[k] is the k-th section that runs, mode(k) its mode. The frame loops
// copy order into a local constant array: read through the static member,
// the compiler allocates their registers worse.
template <int Low, int Mid, int High> struct Chain {
    static constexpr int modes[3] = {Low, Mid, High};
    static constexpr int running = (Low != section_off) + (Mid != section_off) + (High != section_off);
    static constexpr int order[3] = {Low != section_off   ? 0
                                     : Mid != section_off ? 1
                                                          : 2,
                                     (Low != section_off && Mid != section_off) ? 1 : 2, 2};
    static constexpr int mode(int k) { return modes[order[k]]; }
};

// Whether the lanes in `bits` are none, all or some of the job's lanes.
int section_mode(uint32_t bits, const lanes::LaneJob &job) {
    const uint32_t used = job.lanes >= 32 ? 0xffffffffu : (1u << job.lanes) - 1u;
    bits &= used;
    return bits == 0 ? section_off : bits == used ? section_on : section_mixed;
}

// Calls Kernel::run<Low, Mid, High>(job) with the job's mode of each
// section (off, on, mixed) as template arguments, so that every mix of
// running, skipped and mixed sections gets a loop of its own.
template <class Kernel, int... Chosen> struct BySectionModes {
    static void call(lanes::LaneJob &job) { Kernel::template run<Chosen...>(job); }
    template <class... Rest> static void call(lanes::LaneJob &job, int mode, Rest... rest) {
        if (mode == section_off)
            BySectionModes<Kernel, Chosen..., section_off>::call(job, rest...);
        else if (mode == section_on)
            BySectionModes<Kernel, Chosen..., section_on>::call(job, rest...);
        else
            BySectionModes<Kernel, Chosen..., section_mixed>::call(job, rest...);
    }
};

template <class Kernel> void run_by_section_modes(lanes::LaneJob &job) {
    BySectionModes<Kernel>::call(job, section_mode(job.section_lanes[0], job), section_mode(job.section_lanes[1], job),
                                 section_mode(job.section_lanes[2], job));
}

F coef(const lanes::LaneJob &job, int sec, int c) { return V::load(job.coef[sec][c]); }

F section_y(const lanes::LaneJob &job, int sec, F y1, F y2, F x, F x1, F x2) {
    return V::add(V::add(V::add(V::add(V::mul(coef(job, sec, 0), y1), V::mul(coef(job, sec, 1), y2)),
                                V::mul(coef(job, sec, 2), x)),
                         V::mul(coef(job, sec, 3), x1)),
                  V::mul(coef(job, sec, 4), x2));
}

// Lanes beyond job.lanes read zeros and write to a block nobody reads.
const float *lane_input(const lanes::LaneJob &job, int j) { return j < job.lanes ? job.input[j] : zero_block(); }
float *lane_output(const lanes::LaneJob &job, int j) {
    static float unused[max_block_frames * 2];
    return j < job.lanes ? job.output[j] : unused;
}

// C chains over frames `stride` floats apart, side by side; chain c reads
// base + c * W, uses state channel ch0 + c and, when `Fader`, fader figures
// 2 (ch0 + c) and 2 (ch0 + c) + 1 (without, the caller applies the fader).
// The mono lanes run one chain with the fader, the stereo work area
// (lanes_area_impl.h) one or two without.
template <int C, bool Fader, int Low, int Mid, int High>
void filter_pass(lanes::LaneJob &job, float *base, int stride, int ch0) {
    constexpr int modes[3] = {Low, Mid, High};
    V::M masks[3];
    F x1[3][C], x2[3][C], y1[3][C], y2[3][C];
    F start[C], step[C];
    for (int sec = 0; sec < 3; ++sec) {
        masks[sec] = V::mask_from_bits(job.section_lanes[sec]);
        for (int c = 0; c < C; ++c) {
            x1[sec][c] = V::load(job.state[sec][ch0 + c][0]);
            x2[sec][c] = V::load(job.state[sec][ch0 + c][1]);
            y1[sec][c] = V::load(job.state[sec][ch0 + c][2]);
            y2[sec][c] = V::load(job.state[sec][ch0 + c][3]);
        }
    }
    for (int c = 0; c < C; ++c) {
        start[c] = V::load(job.fader[2 * (ch0 + c)]);
        step[c] = V::load(job.fader[2 * (ch0 + c) + 1]);
    }
    const F one = V::set1(1.0f);
    F index = V::set1(0.0f);
    float *p = base;
    const int frames = job.frames;
    // The first two frames with every section's own state. A lane that
    // skips a section keeps the value it passed on as that section's
    // output, which is what the next section sees as its input.
    const int first = frames < 2 ? frames : 2;
    for (int i = 0; i < first; ++i, p += stride) {
        for (int c = 0; c < C; ++c) {
            F x = V::load(p + c * W);
            for (int sec = 0; sec < 3; ++sec) {
                if (modes[sec] == section_off) continue;
                F y = section_y(job, sec, y1[sec][c], y2[sec][c], x, x1[sec][c], x2[sec][c]);
                if (modes[sec] == section_mixed) y = V::select(masks[sec], y, x);
                y2[sec][c] = y1[sec][c];
                x2[sec][c] = x1[sec][c];
                y1[sec][c] = y;
                x1[sec][c] = x;
                x = y;
            }
            V::store(p + c * W, Fader ? V::mul(x, V::add(start[c], V::mul(index, step[c]))) : x);
        }
        index = V::add(index, one);
    }
    // The rest, with the running sections skewed by one frame each: in
    // step i the k-th running section computes frame i - k from what the
    // section before it gave in the steps before. The sections of one step
    // then depend on each other only through the previous step, so their
    // recursions overlap instead of waiting on each other frame by frame
    // (the operations of each sample stay the same). Sections run last to
    // first within a step, so each reads its predecessor's output history
    // (y1 frame f, y2 frame f - 1, h3 frame f - 2) before that one moves on.
    using Sections = Chain<Low, Mid, High>;
    constexpr int running = Sections::running;
    constexpr int order[3] = {Sections::order[0], Sections::order[1], Sections::order[2]};
    constexpr int lead = order[0]; // the first running section
    F in1[C], in2[C], h3[3][C];
    for (int c = 0; c < C; ++c) {
        in1[c] = x1[lead][c];
        in2[c] = x2[lead][c];
        for (int sec = 0; sec < 3; ++sec) h3[sec][c] = y2[sec][c]; // not read before it is set
    }
    auto one_step = [&](int i, auto checked) {
        constexpr bool check = decltype(checked)::value;
        for (int c = 0; c < C; ++c) {
            for (int k = running - 1; k >= 0; --k) {
                const int f = i - k;
                if (check && (f < first || f >= frames)) continue;
                const int sec = order[k];
                F x, a1, a2;
                if (k == 0) {
                    x = V::load(p + static_cast<ptrdiff_t>(i - first) * stride + c * W);
                    a1 = in1[c];
                    a2 = in2[c];
                    in2[c] = in1[c];
                    in1[c] = x;
                } else {
                    const int prev = order[k - 1];
                    x = y1[prev][c];
                    a1 = y2[prev][c];
                    a2 = h3[prev][c];
                }
                F y = section_y(job, sec, y1[sec][c], y2[sec][c], x, a1, a2);
                if (modes[sec] == section_mixed) y = V::select(masks[sec], y, x);
                h3[sec][c] = y2[sec][c];
                y2[sec][c] = y1[sec][c];
                y1[sec][c] = y;
                if (k == running - 1) {
                    if (Fader) {
                        const F at = V::set1(static_cast<float>(f));
                        y = V::mul(y, V::add(start[c], V::mul(at, step[c])));
                    }
                    V::store(p + static_cast<ptrdiff_t>(f - first) * stride + c * W, y);
                }
            }
        }
    };
    if constexpr (running == 0) {
        // No section runs: only the fader, if any.
        if (Fader)
            for (int i = first; i < frames; ++i, p += stride) {
                for (int c = 0; c < C; ++c)
                    V::store(p + c * W, V::mul(V::load(p + c * W), V::add(start[c], V::mul(index, step[c]))));
                index = V::add(index, one);
            }
    } else {
        using checked_step = std::true_type; // some section has no frame in this step
        using steady_step = std::false_type;
        const int end = frames + running - 1;   // one step past the last section's last frame
        const int steady = first + running - 1; // the first step in which every section has a frame
        int i = first;
        for (; i < end && i < steady; ++i) one_step(i, checked_step{});
        for (; i < frames; ++i) one_step(i, steady_step{});
        for (; i < end; ++i) one_step(i, checked_step{});
    }
    for (int c = 0; c < C; ++c) {
        if (frames > first) {
            // Each running section's input history is the one before it.
            F h1 = in1[c], h2 = in2[c];
            for (int sec = 0; sec < 3; ++sec) {
                if (modes[sec] == section_off) continue;
                x1[sec][c] = h1;
                x2[sec][c] = h2;
                h1 = y1[sec][c];
                h2 = y2[sec][c];
            }
        }
        for (int sec = 0; sec < 3; ++sec) {
            if (modes[sec] == section_off) continue;
            V::store(job.state[sec][ch0 + c][0], x1[sec][c]);
            V::store(job.state[sec][ch0 + c][1], x2[sec][c]);
            V::store(job.state[sec][ch0 + c][2], y1[sec][c]);
            V::store(job.state[sec][ch0 + c][3], y2[sec][c]);
        }
    }
}

// clang-format off
#include "engine/dsp/simd/lanes_eq_narrow_impl.h"
// clang-format on

// Mono lanes: every lane is one channel of a strip.
template <int Low, int Mid, int High> void filter_mono(lanes::LaneJob &job) {
    if constexpr (narrow_mono)
        filter_mono_narrow<Low, Mid, High>(job);
    else
        filter_pass<1, true, Low, Mid, High>(job, job.buffer, W, 0);
}

struct MonoKernel {
    template <int Low, int Mid, int High> static void run(lanes::LaneJob &job) { filter_mono<Low, Mid, High>(job); }
};

// The loop for the job's mix of running, skipped and mixed sections.
void run_sections_mono(lanes::LaneJob &job) { run_by_section_modes<MonoKernel>(job); }

// Mono lanes: lanes 2i and 2i + 1 are the left and right channel of strip
// i, whose interleaved blocks are input[i] and output[i]. Used for the few
// group strips, which then fill half as many lanes as in stereo lanes.
// (The stereo lanes' eq_and_fader is in lanes_square_impl.h or
// lanes_area_impl.h.)
void eq_and_fader_mono(lanes::LaneJob &job) {
    const int frames = job.frames;
    const int strips = job.lanes / 2;
    float *buffer = job.buffer;
    // Strip by strip, its block's pointer in a register: the copies would
    // otherwise read it again after every store (a copy may write anywhere).
    for (int i = 0; i < strips; ++i) {
        const float *in = job.input[i];
        for (int f = 0; f < frames; ++f) std::memcpy(buffer + f * W + 2 * i, in + 2 * f, 2 * sizeof(float));
    }
    for (int j = 2 * strips; j < W; ++j)
        for (int f = 0; f < frames; ++f) buffer[f * W + j] = 0.0f;
    run_sections_mono(job);
    for (int i = 0; i < strips; ++i) {
        float *out = job.output[i];
        for (int f = 0; f < frames; ++f) std::memcpy(out + 2 * f, buffer + f * W + 2 * i, 2 * sizeof(float));
    }
}
