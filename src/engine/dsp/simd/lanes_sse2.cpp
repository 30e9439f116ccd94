// The SSE2 kernels: 4 lanes. SSE2 is the baseline of both builds (the
// 32-bit one is compiled with -msse2 -mfpmath=sse), so no check is needed.
#include "engine/dsp/atan_single.h"
#include "engine/dsp/simd/lanes.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <emmintrin.h>

namespace corvane {

namespace {

// Supplies the 4-lane SSE2 operations from which the included kernel bodies are built, and hands
// the finished kernels out as one table. The bodies are included in a namespace where V already
// names this struct, so the alias has to come before them. The operations are static and hold no
// state; values pass through them in registers. Work that needs double precision splits one float
// vector into two double vectors and joins them again afterwards.
struct Sse2 {
    using F = __m128;
    using M = __m128;
    using D = __m128d;
    using DM = __m128d;
    static constexpr int width = 4;
    // One channel after the other: the states of both would not fit in 16
    // (64-bit build) or 8 (32-bit build) registers.
    static constexpr bool fuse_channels = false;

    // The address must be 16-byte aligned, or the load can fault; loadu takes any address.
    static F load(const float *p) { return _mm_load_ps(p); }
    static F loadu(const float *p) { return _mm_loadu_ps(p); }
    static void store(float *p, F v) { _mm_store_ps(p, v); }
    static void storeu(float *p, F v) { _mm_storeu_ps(p, v); }
    static F set1(float v) { return _mm_set1_ps(v); }
    static F add(F a, F b) { return _mm_add_ps(a, b); }
    static F sub(F a, F b) { return _mm_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm_mul_ps(a, b); }
    // When either operand is NaN the instruction returns b, so the operand order matters: a
    // running maximum survives a NaN sample only if it is passed as b.
    static F max(F a, F b) { return _mm_max_ps(a, b); }
    static F abs(F a) { return _mm_and_ps(a, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff))); }
    static F sign_bits(F a) { return _mm_and_ps(a, _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(0x80000000u)))); }
    static F bit_xor(F a, F b) { return _mm_xor_ps(a, b); }
    // Works bit by bit, so each lane of m must be all ones or all zeros; a partly set lane would
    // blend the bits of a and b.
    static F select(M m, F a, F b) { return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b)); }
    // Bit j of `bits` switches lane j: 5 (binary 0101) gives all ones in lanes 0 and 2 and zeros
    // in 1 and 3. Bits above the lowest four are ignored.
    static M mask_from_bits(uint32_t bits) {
        const __m128i lane_bits = _mm_setr_epi32(1, 2, 4, 8);
        const __m128i set = _mm_and_si128(_mm_set1_epi32(static_cast<int>(bits)), lane_bits);
        return _mm_castsi128_ps(_mm_cmpeq_epi32(set, lane_bits));
    }
    static F iota() { return _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f); }
    // Both channels of an interleaved frame get the same frame index.
    static F iota_pairs() { return _mm_setr_ps(0.0f, 0.0f, 1.0f, 1.0f); }

    static void widen(F x, D &lo, D &hi) {
        lo = _mm_cvtps_pd(x);
        hi = _mm_cvtps_pd(_mm_movehl_ps(x, x));
    }
    static F narrow(D lo, D hi) { return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi)); }
    static D dset1(double v) { return _mm_set1_pd(v); }
    static D dadd(D a, D b) { return _mm_add_pd(a, b); }
    static D dsub(D a, D b) { return _mm_sub_pd(a, b); }
    static D dmul(D a, D b) { return _mm_mul_pd(a, b); }
    static D ddiv(D a, D b) { return _mm_div_pd(a, b); }
    // False for NaN, so dselect then takes its b.
    static DM dgt(D a, D b) { return _mm_cmpgt_pd(a, b); }
    static D dselect(DM m, D a, D b) { return _mm_or_pd(_mm_and_pd(m, a), _mm_andnot_pd(m, b)); }

    static void transpose(F *r) { _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]); }
    static void load_transposed(const float *const *rows_in, int offset, F *r) {
        for (int j = 0; j < width; ++j) r[j] = loadu(rows_in[j] + offset);
        transpose(r);
    }
    // Transposes r in place, so the caller's rows are changed afterwards.
    static void store_transposed(F *r, float *const *rows_out, int offset) {
        transpose(r);
        for (int j = 0; j < width; ++j) storeu(rows_out[j] + offset, r[j]);
    }
    // From a = l0 r0 l1 r1 and b = l2 r2 l3 r3 come left = l0 l1 l2 l3 and right = r0 r1 r2 r3.
    static void deinterleave(F a, F b, F &left, F &right) {
        left = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        right = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    }
};

namespace sse2 {
using V = Sse2;
// The kernel bodies build on each other: keep this order.
// clang-format off
#include "engine/dsp/simd/lanes_impl.h"
#include "engine/dsp/simd/lanes_eq_impl.h"
#include "engine/dsp/simd/lanes_area_impl.h"
// clang-format on
} // namespace sse2

} // namespace

const lanes::Kernels &lanes::sse2_kernels() {
    // Built on the first call and shared by later ones. The entries are matched by position, so
    // they must follow the field order of Kernels.
    static const Kernels k{MixKernel::sse2,  Sse2::width,          sse2::eq_and_fader, sse2::eq_and_fader_mono,
                           sse2::gain_stage, sse2::route_and_send, sse2::mix_into,     false};
    return k;
}

} // namespace corvane
