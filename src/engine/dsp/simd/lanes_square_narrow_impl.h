// The running EQ sections over a chunk of stereo lanes where only 8 vector
// registers exist (the 32-bit build of lanes_square_impl.h, which includes
// this header inside its namespace; same vector type V, same target).
//
// Every running section advances frame by frame, both channels side by
// side, so that each step has its two channels' and its neighbours'
// recursions to overlap with. Only each section's last output of each
// channel stays in a register (6 for three sections), which leaves two for
// a coefficient and a product. Everything else is read from memory as an
// operand: the outputs of every section are written to an area of their
// own, from which the two frames before come back as the section's own y2
// and the next section's x1 and x2.
//
// Each section computes, per lane, y = c0*y1 + c1*y2 + c2*x + c3*x1 + c4*x2
// left to right, as the scalar form in strip_dsp.cpp does; a lane whose
// section does not run passes x on.

namespace narrow {

// Area k holds the input of running section k and area k + 1 its output;
// area k + 1 starts `area_floats` after area k. Frame f (from -2) of
// channel ch is at area + (2 (f + 2) + ch) W. The two frames before
// `start` of every area are written from `h` (h[ch][k]: the history of area
// k, latest first); the frames start .. n - 1 of areas 1 .. R are computed
// from area 0, and `h` is left with the histories at the end. Mode M<k> is
// that of running section k (off, on or mixed lanes).
template <int R, int M0, int M1, int M2, class History>
void sections(float *area, int area_floats, const F (*c)[5], const V::M *mask, History &h, int start, int n) {
    static_assert(R >= 1 && R <= 3, "one to three running sections");
    constexpr int modes[3] = {M0, M1, M2};
    auto at = [&](int k, int f, int ch) { return area + k * area_floats + (2 * (f + 2) + ch) * W; };
    for (int ch = 0; ch < 2; ++ch)
        for (int k = 0; k <= R; ++k) {
            V::store(at(k, start - 1, ch), h[ch][k][0]);
            V::store(at(k, start - 2, ch), h[ch][k][1]);
        }
    F y[3][2]; // each section's last output of each channel
    for (int k = 0; k < R; ++k)
        for (int ch = 0; ch < 2; ++ch) y[k][ch] = h[ch][k + 1][0];
    float *p = at(0, start, 0);
    const int step = area_floats;
    for (int f = start; f < n; ++f, p += 2 * W) {
        // The compiler cannot see through p from one frame to the next: it
        // would carry the values the areas hand back in registers from
        // the frames before instead, and spill them all.
        asm("" : "+r"(p));
#pragma GCC unroll 3
        for (int k = 0; k < R; ++k) {
            const float *in = p + k * step;
            float *out = p + (k + 1) * step;
            const F *ck = c[k];
            // Both channels' sums side by side, each coefficient once.
            F s0 = V::mul(ck[0], y[k][0]);
            F s1 = V::mul(ck[0], y[k][1]);
            s0 = V::add(s0, V::mul(ck[1], V::load(out - 4 * W)));
            s1 = V::add(s1, V::mul(ck[1], V::load(out - 3 * W)));
            const F xl = k == 0 ? V::load(in) : y[k - 1][0];
            const F xr = k == 0 ? V::load(in + W) : y[k - 1][1];
            s0 = V::add(s0, V::mul(ck[2], xl));
            s1 = V::add(s1, V::mul(ck[2], xr));
            s0 = V::add(s0, V::mul(ck[3], V::load(in - 2 * W)));
            s1 = V::add(s1, V::mul(ck[3], V::load(in - W)));
            s0 = V::add(s0, V::mul(ck[4], V::load(in - 4 * W)));
            s1 = V::add(s1, V::mul(ck[4], V::load(in - 3 * W)));
            if (modes[k] == section_mixed) {
                s0 = V::select(mask[k], s0, xl);
                s1 = V::select(mask[k], s1, xr);
            }
            V::store(out, s0);
            V::store(out + W, s1);
            y[k][0] = s0;
            y[k][1] = s1;
        }
    }
    for (int ch = 0; ch < 2; ++ch)
        for (int k = 0; k <= R; ++k) {
            h[ch][k][0] = V::load(at(k, n - 1, ch));
            h[ch][k][1] = V::load(at(k, n - 2, ch));
        }
}

} // namespace narrow
