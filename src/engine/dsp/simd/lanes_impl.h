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
// dselect; deinterleave (two vectors of interleaved stereo to a left and a
// right vector); for the work area of lanes_area_impl.h load_transposed (W
// rows of W floats, row j at rows_in[j] + offset, into W vectors: vector k
// holds element k of every row) and store_transposed (the inverse, row j to
// rows_out[j] + offset).
//
// Every per-sample formula below is the one of the scalar forms
// (strip_dsp.cpp, reference_kernels.cpp, atan_single.h), operand for
// operand. The EQ sections and the fader follow in lanes_eq_impl.h.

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
