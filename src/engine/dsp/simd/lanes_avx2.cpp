// The AVX2 kernels: 8 lanes. Only this file's kernel functions use AVX;
// they are compiled for it function by function (the pragmas below), and
// the mix calls them only after mix_kernel_available has seen AVX2 on the
// processor and its state saved by the operating system.
#include "engine/dsp/atan_single.h"
#include "engine/dsp/simd/lanes.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace corvane {

namespace {

struct Avx2 {
    using F = __m256;
    using M = __m256;
    using D = __m256d;
    using DM = __m256d;
    static constexpr int width = 8;
    // Left and right in one pass where there are 16 vector registers (the
    // 64-bit build): two independent recursions keep the multipliers and
    // adders busy, and the few values that spill cost less than waiting on
    // one chain. With the 32-bit build's 8 registers most of the states
    // would live on the stack; one channel after the other is faster there.
    static constexpr bool fuse_channels = sizeof(void *) == 8;

    static F load(const float *p) { return _mm256_load_ps(p); }
    static F loadu(const float *p) { return _mm256_loadu_ps(p); }
    static void store(float *p, F v) { _mm256_store_ps(p, v); }
    static void storeu(float *p, F v) { _mm256_storeu_ps(p, v); }
    static F set1(float v) { return _mm256_set1_ps(v); }
    static F add(F a, F b) { return _mm256_add_ps(a, b); }
    static F sub(F a, F b) { return _mm256_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm256_mul_ps(a, b); }
    static F max(F a, F b) { return _mm256_max_ps(a, b); }
    static F abs(F a) { return _mm256_and_ps(a, _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff))); }
    static F sign_bits(F a) {
        return _mm256_and_ps(a, _mm256_castsi256_ps(_mm256_set1_epi32(static_cast<int>(0x80000000u))));
    }
    static F bit_xor(F a, F b) { return _mm256_xor_ps(a, b); }
    static F select(M m, F a, F b) { return _mm256_blendv_ps(b, a, m); }
    static M mask_from_bits(uint32_t bits) {
        const __m256i lane_bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
        const __m256i set = _mm256_and_si256(_mm256_set1_epi32(static_cast<int>(bits)), lane_bits);
        return _mm256_castsi256_ps(_mm256_cmpeq_epi32(set, lane_bits));
    }
    static F iota() { return _mm256_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f); }
    static F iota_pairs() { return _mm256_setr_ps(0.0f, 0.0f, 1.0f, 1.0f, 2.0f, 2.0f, 3.0f, 3.0f); }

    static void widen(F x, D &lo, D &hi) {
        lo = _mm256_cvtps_pd(_mm256_castps256_ps128(x));
        hi = _mm256_cvtps_pd(_mm256_extractf128_ps(x, 1));
    }
    static F narrow(D lo, D hi) {
        return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(lo)), _mm256_cvtpd_ps(hi), 1);
    }
    static D dset1(double v) { return _mm256_set1_pd(v); }
    static D dadd(D a, D b) { return _mm256_add_pd(a, b); }
    static D dsub(D a, D b) { return _mm256_sub_pd(a, b); }
    static D dmul(D a, D b) { return _mm256_mul_pd(a, b); }
    static D ddiv(D a, D b) { return _mm256_div_pd(a, b); }
    static DM dgt(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
    static D dselect(DM m, D a, D b) { return _mm256_blendv_pd(b, a, m); }

    // The 4 x 4 transposes within each 128-bit half of r[0..3]: one
    // shuffle and two blends stand for two shuffles, so the shuffle unit
    // (one port) does 6 operations instead of 8.
    static void transpose_halves(F *r) {
        const F t0 = _mm256_unpacklo_ps(r[0], r[1]);
        const F t1 = _mm256_unpackhi_ps(r[0], r[1]);
        const F t2 = _mm256_unpacklo_ps(r[2], r[3]);
        const F t3 = _mm256_unpackhi_ps(r[2], r[3]);
        const F v0 = _mm256_shuffle_ps(t0, t2, 0x4E);
        const F v1 = _mm256_shuffle_ps(t1, t3, 0x4E);
        r[0] = _mm256_blend_ps(t0, v0, 0xCC);
        r[1] = _mm256_blend_ps(v0, t2, 0xCC);
        r[2] = _mm256_blend_ps(t1, v1, 0xCC);
        r[3] = _mm256_blend_ps(v1, t3, 0xCC);
    }
    // Rows j and j + 4 meet in one register as its two halves straight
    // from memory, so no shuffle crosses the halves.
    static void load_transposed(const float *const *rows_in, int offset, F *r) {
        for (int j = 0; j < 4; ++j) {
            const float *a = rows_in[j] + offset;
            const float *b = rows_in[j + 4] + offset;
            r[j] = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(a)), _mm_loadu_ps(b), 1);
            r[4 + j] = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(a + 4)), _mm_loadu_ps(b + 4), 1);
        }
        transpose_halves(r);
        transpose_halves(r + 4);
    }
    // The inverse: the halves go to memory separately.
    static void store_transposed(F *r, float *const *rows_out, int offset) {
        transpose_halves(r);
        transpose_halves(r + 4);
        for (int j = 0; j < 4; ++j) {
            float *a = rows_out[j] + offset;
            float *b = rows_out[j + 4] + offset;
            _mm_storeu_ps(a, _mm256_castps256_ps128(r[j]));
            _mm_storeu_ps(a + 4, _mm256_castps256_ps128(r[4 + j]));
            _mm_storeu_ps(b, _mm256_extractf128_ps(r[j], 1));
            _mm_storeu_ps(b + 4, _mm256_extractf128_ps(r[4 + j], 1));
        }
    }
    static void deinterleave(F a, F b, F &left, F &right) {
        left = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(a, b, 0x88)), 0xD8));
        right = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(a, b, 0xDD)), 0xD8));
    }
};

namespace avx2 {
using V = Avx2;
// The kernel bodies build on each other: keep this order.
// clang-format off
#include "engine/dsp/simd/lanes_impl.h"
#include "engine/dsp/simd/lanes_eq_impl.h"
#include "engine/dsp/simd/lanes_area_impl.h"
// clang-format on
} // namespace avx2

} // namespace

} // namespace corvane

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace corvane {

const lanes::Kernels &lanes::avx2_kernels() {
    static const Kernels k{MixKernel::avx2,  Avx2::width,          avx2::eq_and_fader, avx2::eq_and_fader_mono,
                           avx2::gain_stage, avx2::route_and_send, avx2::mix_into,     false};
    return k;
}

} // namespace corvane
