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

// One frame of one section, both channels: y0 and y1 hold each channel's
// last output on the way in and its new one on the way out (before the
// select of mixed lanes). y2 is at out[-4] and out[-3], the input history
// at in[-2] and in[-1] (x1) and in[-4] and in[-3] (x2), and x at xl and xr.
// The AVX-512 instructions are written out so that each coefficient is
// loaded once for both channels and the products share one register: the
// compiler, left to itself, loads every coefficient twice and keeps one in
// a register for good, and the loads are what this loop waits on. The
// multiplications and additions are those of the formula below, in its
// order.
#define CORVANE_NARROW_SECTION                                                                                         \
    "vmovups %[c0], %[k]\n\t"                                                                                          \
    "vmulps %[k], %[y0], %[y0]\n\t"                                                                                    \
    "vmulps %[k], %[y1], %[y1]\n\t"                                                                                    \
    "vmovups %[c1], %[k]\n\t"                                                                                          \
    "vmulps %[y2l], %[k], %[p]\n\t"                                                                                    \
    "vaddps %[p], %[y0], %[y0]\n\t"                                                                                    \
    "vmulps %[y2r], %[k], %[p]\n\t"                                                                                    \
    "vaddps %[p], %[y1], %[y1]\n\t"                                                                                    \
    "vmovups %[c2], %[k]\n\t"                                                                                          \
    "vmulps %[xl], %[k], %[p]\n\t"                                                                                     \
    "vaddps %[p], %[y0], %[y0]\n\t"                                                                                    \
    "vmulps %[xr], %[k], %[p]\n\t"                                                                                     \
    "vaddps %[p], %[y1], %[y1]\n\t"                                                                                    \
    "vmovups %[c3], %[k]\n\t"                                                                                          \
    "vmulps %[x1l], %[k], %[p]\n\t"                                                                                    \
    "vaddps %[p], %[y0], %[y0]\n\t"                                                                                    \
    "vmulps %[x1r], %[k], %[p]\n\t"                                                                                    \
    "vaddps %[p], %[y1], %[y1]\n\t"                                                                                    \
    "vmovups %[c4], %[k]\n\t"                                                                                          \
    "vmulps %[x2l], %[k], %[p]\n\t"                                                                                    \
    "vaddps %[p], %[y0], %[y0]\n\t"                                                                                    \
    "vmulps %[x2r], %[k], %[p]\n\t"                                                                                    \
    "vaddps %[p], %[y1], %[y1]"
#define CORVANE_NARROW_OPERANDS                                                                                        \
    [c0] "m"(c[0]), [c1] "m"(c[1]), [c2] "m"(c[2]), [c3] "m"(c[3]), [c4] "m"(c[4]), [y2l] "m"(out[-4]),                \
        [y2r] "m"(out[-3]), [x1l] "m"(in[-2]), [x1r] "m"(in[-1]), [x2l] "m"(in[-4]), [x2r] "m"(in[-3])

// x from the area (the first running section).
[[gnu::always_inline]] inline void section_from_area(const F *c, F &y0, F &y1, const F *in, const F *out) {
    F k, p;
    asm(CORVANE_NARROW_SECTION
        : [y0] "+v"(y0), [y1] "+v"(y1), [k] "=&v"(k), [p] "=&v"(p)
        : [xl] "m"(in[0]), [xr] "m"(in[1]), CORVANE_NARROW_OPERANDS);
}

// x in registers: the previous running section's new outputs.
[[gnu::always_inline]] inline void section_from_registers(const F *c, F &y0, F &y1, F xl, F xr, const F *in,
                                                          const F *out) {
    F k, p;
    asm(CORVANE_NARROW_SECTION
        : [y0] "+v"(y0), [y1] "+v"(y1), [k] "=&v"(k), [p] "=&v"(p)
        : [xl] "v"(xl), [xr] "v"(xr), CORVANE_NARROW_OPERANDS);
}

#undef CORVANE_NARROW_OPERANDS
#undef CORVANE_NARROW_SECTION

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
            const F *in = reinterpret_cast<const F *>(p + k * step);
            F *out = reinterpret_cast<F *>(p + (k + 1) * step);
            F s0 = y[k][0], s1 = y[k][1], xl, xr;
            if (k == 0) {
                xl = in[0];
                xr = in[1];
                section_from_area(c[k], s0, s1, in, out);
            } else {
                xl = y[k - 1][0];
                xr = y[k - 1][1];
                section_from_registers(c[k], s0, s1, xl, xr, in, out);
            }
            if (modes[k] == section_mixed) {
                s0 = V::select(mask[k], s0, xl);
                s1 = V::select(mask[k], s1, xr);
            }
            out[0] = s0;
            out[1] = s1;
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
