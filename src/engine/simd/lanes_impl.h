// The kernels of lanes.h, written once over a vector type V that each
// instruction-set file defines (lanes_sse2.cpp, lanes_avx2.cpp,
// lanes_avx512.cpp) before including this header inside an anonymous
// namespace, with that instruction set enabled for every function defined
// here.
//
// V provides: F (W floats), M (a lane mask for select), D (W/2 doubles), DM
// (a double mask); width W; load/store (aligned) and loadu/storeu; set1,
// add, sub, mul, max, abs, sign_bits, bit_xor; select(m, a, b) = m ? a : b;
// mask_from_bits; iota (0, 1, ...) and iota_pairs (0, 0, 1, 1, ...); widen
// and narrow between F and two D; dset1, dadd, dsub, dmul, ddiv, dgt,
// dselect; load_transposed (W rows of W floats, row j at rows_in[j] + offset,
// into W vectors: vector k holds element k of every row), store_transposed
// (the inverse, row j to rows_out[j] + offset) and deinterleave (two vectors
// of interleaved stereo to a left and a right vector).
//
// Every per-sample formula below is the one of the scalar forms
// (strip_dsp.cpp, mix_parts.cpp, atan_single.h), operand for operand.

using F = V::F;
using D = V::D;
constexpr int W = V::width;

// ---- arctangent (atan_single.h, lane by lane) ------------------------------

D atan_positive(D t) {
    using namespace atan_detail;
    const D one = V::dset1(1.0);
    const auto big = V::dgt(t, V::dset1(tan_3pi_8));
    const auto mid = V::dgt(t, V::dset1(tan_pi_8));
    const D num = V::dselect(big, V::dset1(-1.0), V::dselect(mid, V::dsub(t, one), t));
    const D den = V::dselect(big, t, V::dselect(mid, V::dadd(t, one), one));
    const D offset = V::dselect(big, V::dset1(half_pi), V::dselect(mid, V::dset1(quarter_pi), V::dset1(0.0)));
    const D u = V::ddiv(num, den);
    const D z = V::dmul(u, u);
    D p = V::dset1(poly[0]);
    for (int i = 1; i < poly_terms; ++i) p = V::dadd(V::dmul(p, z), V::dset1(poly[i]));
    return V::dadd(offset, V::dadd(u, V::dmul(V::dmul(u, z), p)));
}

F atan_lanes(F x) {
    const F sign = V::sign_bits(x);
    D lo, hi;
    V::widen(V::abs(x), lo, hi);
    return V::bit_xor(V::narrow(atan_positive(lo), atan_positive(hi)), sign);
}

// ---- per-strip operations, vectorised over frames --------------------------

void gain_stage(const GainPlan &p, const float *in, float *out, int frames) {
    const int total = 2 * frames;
    const F start = V::set1(p.start);
    const F step = V::set1(p.step);
    const F advance = V::set1(static_cast<float>(W / 2));
    F index = V::iota_pairs(); // the frame of each value
    int j = 0;
    if (!p.distortion && p.step == 0.0f) {
        // A gain that does not move is the same number in every frame
        // (i * step is a zero of step's sign for every i).
        const F g = V::set1(p.start + 0.0f * p.step);
        for (; j + W <= total; j += W) V::storeu(out + j, V::mul(V::loadu(in + j), g));
    } else if (!p.distortion) {
        for (; j + W <= total; j += W) {
            const F g = V::add(start, V::mul(index, step));
            V::storeu(out + j, V::mul(V::loadu(in + j), g));
            index = V::add(index, advance);
        }
    } else {
        const F d = V::set1(p.d);
        const F e = V::set1(p.e);
        const F r = V::set1(p.r);
        for (; j + W <= total; j += W) {
            const F b = V::add(start, V::mul(index, step));
            const F a = atan_lanes(V::add(V::mul(b, V::loadu(in + j)), d));
            V::storeu(out + j, V::mul(V::add(a, e), r));
            index = V::add(index, advance);
        }
    }
    if (j < total) {
        // The last frames (a block length that is not a multiple of W / 2).
        for (int i = j / 2; i < frames; ++i) {
            const float g = p.start + static_cast<float>(i) * p.step;
            for (int c = 0; c < 2; ++c) {
                const float x = in[2 * i + c];
                out[2 * i + c] = p.distortion ? (atan_single(g * x + p.d) + p.e) * p.r : x * g;
            }
        }
    }
}

// The aux pairs of one tap over W frames from the deinterleaved block.
void feed_tap(float *left, float *right, F start, F step, F l, F r, F index, int i) {
    const F g = V::add(start, V::mul(index, step));
    V::storeu(left + i, V::add(V::loadu(left + i), V::mul(l, g)));
    V::storeu(right + i, V::add(V::loadu(right + i), V::mul(r, g)));
}

// Taps is the number of taps (0 to 4), fixed per instance so that their
// pointers and gains stay in registers through the loop.
template <bool Route, bool Measure, int Taps>
Peaks route_and_send_block(const float *block, float *destination, const lanes::SendTap *taps, int frames) {
    const F advance = V::set1(static_cast<float>(W));
    F index = V::iota(); // the frames of the left and right vectors below
    F peak = V::set1(0.0f);
    float *tap_left[Taps > 0 ? Taps : 1];
    float *tap_right[Taps > 0 ? Taps : 1];
    F tap_start[Taps > 0 ? Taps : 1], tap_step[Taps > 0 ? Taps : 1];
    for (int t = 0; t < Taps; ++t) {
        tap_left[t] = taps[t].left;
        tap_right[t] = taps[t].right;
        tap_start[t] = V::set1(taps[t].start);
        tap_step[t] = V::set1(taps[t].step);
    }
    int i = 0;
    for (; i + W <= frames; i += W) {
        const F a = V::loadu(block + 2 * i);
        const F b = V::loadu(block + 2 * i + W);
        if (Route) {
            V::storeu(destination + 2 * i, V::add(V::loadu(destination + 2 * i), a));
            V::storeu(destination + 2 * i + W, V::add(V::loadu(destination + 2 * i + W), b));
        }
        if (Measure) {
            // A NaN keeps the old peak (the max instruction returns its
            // second operand then).
            peak = V::max(V::abs(a), peak);
            peak = V::max(V::abs(b), peak);
        }
        if (Taps > 0) {
            F l, r;
            V::deinterleave(a, b, l, r);
            for (int t = 0; t < Taps; ++t)
                feed_tap(tap_left[t], tap_right[t], tap_start[t], tap_step[t], l, r, index, i);
        }
        index = V::add(index, advance);
    }
    Peaks p;
    if (Measure) {
        alignas(64) float lanes[W];
        V::store(lanes, peak);
        // W is even: even lanes hold left samples, odd lanes right ones.
        for (int k = 0; k < W; k += 2) {
            p.left = lanes[k] > p.left ? lanes[k] : p.left;
            p.right = lanes[k + 1] > p.right ? lanes[k + 1] : p.right;
        }
    }
    for (; i < frames; ++i) {
        const float l = block[2 * i];
        const float r = block[2 * i + 1];
        if (Route) {
            destination[2 * i] += l;
            destination[2 * i + 1] += r;
        }
        if (Measure) {
            const float al = std::fabs(l);
            const float ar = std::fabs(r);
            p.left = al > p.left ? al : p.left;
            p.right = ar > p.right ? ar : p.right;
        }
        for (int t = 0; t < Taps; ++t) {
            const float g = taps[t].start + static_cast<float>(i) * taps[t].step;
            taps[t].left[i] += l * g;
            taps[t].right[i] += r * g;
        }
    }
    return p;
}

template <bool Route, bool Measure>
Peaks route_and_send_taps(const float *block, float *destination, const lanes::SendTap *taps, int tap_count,
                          int frames) {
    switch (tap_count) {
    case 0: return route_and_send_block<Route, Measure, 0>(block, destination, taps, frames);
    case 1: return route_and_send_block<Route, Measure, 1>(block, destination, taps, frames);
    case 2: return route_and_send_block<Route, Measure, 2>(block, destination, taps, frames);
    case 3: return route_and_send_block<Route, Measure, 3>(block, destination, taps, frames);
    default: return route_and_send_block<Route, Measure, 4>(block, destination, taps, frames);
    }
}

Peaks route_and_send(const float *block, float *destination, bool measure, const lanes::SendTap *taps, int tap_count,
                     int frames) {
    if (destination)
        return measure ? route_and_send_taps<true, true>(block, destination, taps, tap_count, frames)
                       : route_and_send_taps<true, false>(block, destination, taps, tap_count, frames);
    return measure ? route_and_send_taps<false, true>(block, destination, taps, tap_count, frames)
                   : route_and_send_taps<false, false>(block, destination, taps, tap_count, frames);
}

Peaks mix_into(const float *source, float *destination, int frames, bool measure) {
    return route_and_send(source, destination, measure, nullptr, 0, frames);
}

// ---- EQ sections and fader across lanes ------------------------------------
//
// One channel at a time, frame by frame over the lane-major work area
// (frame, channel, lane), in place. Each section computes, per lane,
//   y = c0*y1 + c1*y2 + c2*x + c3*x1 + c4*x2
// and a lane whose section does not run passes x on (and keeps its state,
// which the caller does not copy back). After the first two frames a
// section's input history is the previous section's output history, so the
// loop keeps one history per section instead of two.

enum SectionMode { section_off = 0, section_on = 1, section_mixed = 2 };

F coef(const lanes::LaneJob &job, int sec, int c) { return V::load(job.coef[sec][c]); }

F section_y(const lanes::LaneJob &job, int sec, F y1, F y2, F x, F x1, F x2) {
    return V::add(V::add(V::add(V::add(V::mul(coef(job, sec, 0), y1), V::mul(coef(job, sec, 1), y2)),
                                V::mul(coef(job, sec, 2), x)),
                         V::mul(coef(job, sec, 3), x1)),
                  V::mul(coef(job, sec, 4), x2));
}

template <int Mode>
F section_out(F y, F x, V::M mask) {
    if (Mode == section_mixed) return V::select(mask, y, x);
    return y;
}

// C chains (1, or 2: left and right together, which keeps the multipliers
// and adders busy while each chain waits on its own recursion) over frames
// `stride` floats apart; chain c reads base + c * W, uses state channel
// ch0 + c and, when `Fader`, fader figures 2 (ch0 + c) and 2 (ch0 + c) + 1
// (without, the caller applies the fader afterwards).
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
    // The rest: the input history (in1, in2) and each section's output
    // history (y1, y2).
    constexpr int lead = Low != section_off ? 0 : Mid != section_off ? 1 : 2; // the first running section
    F in1[C], in2[C];
    for (int c = 0; c < C; ++c) {
        in1[c] = x1[lead][c];
        in2[c] = x2[lead][c];
    }
    for (int i = first; i < frames; ++i, p += stride) {
        for (int c = 0; c < C; ++c) {
            F x = V::load(p + c * W);
            F a1 = in1[c], a2 = in2[c];
            in2[c] = in1[c];
            in1[c] = x;
            for (int sec = 0; sec < 3; ++sec) {
                if (modes[sec] == section_off) continue;
                F y = section_y(job, sec, y1[sec][c], y2[sec][c], x, a1, a2);
                if (modes[sec] == section_mixed) y = V::select(masks[sec], y, x);
                a1 = y1[sec][c];
                a2 = y2[sec][c];
                y2[sec][c] = y1[sec][c];
                y1[sec][c] = y;
                x = y;
            }
            V::store(p + c * W, Fader ? V::mul(x, V::add(start[c], V::mul(index, step[c]))) : x);
        }
        index = V::add(index, one);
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

// Stereo lanes: the work area holds left and right of each frame.
// The fader follows in eq_and_fader's copy out of the work area.
template <int Low, int Mid, int High>
void filter_lanes(lanes::LaneJob &job) {
    if constexpr (V::fuse_channels) {
        filter_pass<2, false, Low, Mid, High>(job, job.buffer, 2 * W, 0);
    } else {
        filter_pass<1, false, Low, Mid, High>(job, job.buffer, 2 * W, 0);
        filter_pass<1, false, Low, Mid, High>(job, job.buffer + W, 2 * W, 1);
    }
}

// Mono lanes: every lane is one channel of a strip.
template <int Low, int Mid, int High>
void filter_mono(lanes::LaneJob &job) {
    filter_pass<1, true, Low, Mid, High>(job, job.buffer, W, 0);
}

template <bool Mono, int Low, int Mid, int High>
void filter(lanes::LaneJob &job) {
    if constexpr (Mono)
        filter_mono<Low, Mid, High>(job);
    else
        filter_lanes<Low, Mid, High>(job);
}

template <bool Mono, int Low, int Mid>
void filter_high(lanes::LaneJob &job, int high) {
    if (high == section_off) filter<Mono, Low, Mid, section_off>(job);
    else if (high == section_on) filter<Mono, Low, Mid, section_on>(job);
    else filter<Mono, Low, Mid, section_mixed>(job);
}

template <bool Mono, int Low>
void filter_mid(lanes::LaneJob &job, int mid, int high) {
    if (mid == section_off) filter_high<Mono, Low, section_off>(job, high);
    else if (mid == section_on) filter_high<Mono, Low, section_on>(job, high);
    else filter_high<Mono, Low, section_mixed>(job, high);
}

int section_mode(uint32_t bits, uint32_t used) {
    bits &= used;
    return bits == 0 ? section_off : bits == used ? section_on : section_mixed;
}

// The loop for the job's mix of running, skipped and mixed sections.
template <bool Mono>
void run_sections(lanes::LaneJob &job) {
    const uint32_t used = job.lanes >= 32 ? 0xffffffffu : (1u << job.lanes) - 1u;
    const int low = section_mode(job.section_lanes[0], used);
    const int mid = section_mode(job.section_lanes[1], used);
    const int high = section_mode(job.section_lanes[2], used);
    if (low == section_off) filter_mid<Mono, section_off>(job, mid, high);
    else if (low == section_on) filter_mid<Mono, section_on>(job, mid, high);
    else filter_mid<Mono, section_mixed>(job, mid, high);
}

// Lanes beyond job.lanes read zeros and write to a block nobody reads.
const float *lane_input(const lanes::LaneJob &job, int j) {
    return j < job.lanes ? job.input[j] : mix_detail::zero_block();
}
float *lane_output(const lanes::LaneJob &job, int j) {
    static float unused[max_block_frames * 2];
    return j < job.lanes ? job.output[j] : unused;
}

// Interleaved blocks per lane -> lane-major work area.
void transpose_in(lanes::LaneJob &job) {
    const int frames = job.frames;
    const int per_step = W / 2; // frames per transposed square
    float *buffer = job.buffer;
    const float *in[W];
    for (int j = 0; j < W; ++j) in[j] = lane_input(job, j);
    int f = 0;
    for (; f + per_step <= frames; f += per_step) {
        F rows[W];
        V::load_transposed(in, 2 * f, rows);
        for (int k = 0; k < W; ++k) V::store(buffer + (2 * f + k) * W, rows[k]);
    }
    for (; f < frames; ++f)
        for (int c = 0; c < 2; ++c)
            for (int j = 0; j < W; ++j) buffer[(2 * f + c) * W + j] = in[j][2 * f + c];
}

void eq_and_fader(lanes::LaneJob &job) {
    transpose_in(job);
    run_sections<false>(job);
    // Lane-major work area -> interleaved blocks per lane, through the
    // fader: frame i of channel c times start + i * step (the multipliers
    // are free here while the shuffles of the transpose take their time).
    const int frames = job.frames;
    const int per_step = W / 2;
    const float *buffer = job.buffer;
    float *out[W];
    for (int j = 0; j < W; ++j) out[j] = lane_output(job, j);
    const F start[2] = {V::load(job.fader[0]), V::load(job.fader[2])};
    const F step[2] = {V::load(job.fader[1]), V::load(job.fader[3])};
    int f = 0;
    for (; f + per_step <= frames; f += per_step) {
        F rows[W];
        for (int k = 0; k < W; ++k) {
            const F index = V::set1(static_cast<float>(f + k / 2));
            const F gain = V::add(start[k % 2], V::mul(index, step[k % 2]));
            rows[k] = V::mul(V::load(buffer + (2 * f + k) * W), gain);
        }
        V::store_transposed(rows, out, 2 * f);
    }
    for (; f < frames; ++f)
        for (int c = 0; c < 2; ++c) {
            const float index = static_cast<float>(f);
            for (int j = 0; j < W; ++j) {
                const float gain = job.fader[2 * c][j] + index * job.fader[2 * c + 1][j];
                out[j][2 * f + c] = buffer[(2 * f + c) * W + j] * gain;
            }
        }
}

// Mono lanes: lanes 2i and 2i + 1 are the left and right channel of strip
// i, whose interleaved blocks are input[i] and output[i]. Used for the few
// group strips, which then fill half as many lanes as in stereo lanes.
void eq_and_fader_mono(lanes::LaneJob &job) {
    const int frames = job.frames;
    const int strips = job.lanes / 2;
    float *buffer = job.buffer;
    for (int f = 0; f < frames; ++f) {
        float *row = buffer + f * W;
        for (int i = 0; i < strips; ++i) std::memcpy(row + 2 * i, job.input[i] + 2 * f, 2 * sizeof(float));
        for (int j = 2 * strips; j < W; ++j) row[j] = 0.0f;
    }
    run_sections<true>(job);
    for (int f = 0; f < frames; ++f) {
        const float *row = buffer + f * W;
        for (int i = 0; i < strips; ++i) std::memcpy(job.output[i] + 2 * f, row + 2 * i, 2 * sizeof(float));
    }
}
