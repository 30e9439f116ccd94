// The AVX2 kernels: 8 lanes. Only this file's kernel functions use AVX;
// they are compiled for it function by function (the pragmas below), and
// the mix calls them only after mix_kernel_available has seen AVX2 on the
// processor and its state saved by the operating system.
#include "engine/atan_single.h"
#include "engine/mix_internal.h"
#include "engine/simd/lanes.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace corvane {

namespace {

// Supplies the eight-lane vector operations on which the kernel code included further down is
// compiled, with V naming this struct inside namespace avx2. F holds eight floats and D four
// doubles, so work in double precision splits each F into two D. The masks M and DM are plain
// vectors whose lanes select and dselect test. The resulting functions are gathered by
// avx2_kernels into the table through which the mix calls them.
struct Avx2 {
    using F = __m256;
    using M = __m256;
    using D = __m256d;
    using DM = __m256d;
    // Also the table's width, by which fast_tracks cuts its batches: 11 full tracks run as 8
    // lanes, then 3.
    static constexpr int width = 8;
    static constexpr bool fuse_channels = false; // left and right in one pass (enough registers)

    // load and store fault unless the address is a multiple of 32 bytes; loadu and storeu take any
    // address.
    static F load(const float *p) { return _mm256_load_ps(p); }
    static F loadu(const float *p) { return _mm256_loadu_ps(p); }
    static void store(float *p, F v) { _mm256_store_ps(p, v); }
    static void storeu(float *p, F v) { _mm256_storeu_ps(p, v); }
    static F set1(float v) { return _mm256_set1_ps(v); }
    static F add(F a, F b) { return _mm256_add_ps(a, b); }
    static F sub(F a, F b) { return _mm256_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm256_mul_ps(a, b); }
    // If either operand is a NaN the result is b, so the order of the arguments matters.
    static F max(F a, F b) { return _mm256_max_ps(a, b); }
    static F abs(F a) { return _mm256_and_ps(a, _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff))); }
    static F sign_bits(F a) {
        return _mm256_and_ps(a, _mm256_castsi256_ps(_mm256_set1_epi32(static_cast<int>(0x80000000u))));
    }
    static F bit_xor(F a, F b) { return _mm256_xor_ps(a, b); }
    // Gives a where the mask lane's top bit is set, else b; blendv takes them the other way round.
    static F select(M m, F a, F b) { return _mm256_blendv_ps(b, a, m); }
    // Bit j fills lane j with ones: bits = 5 selects lanes 0 and 2. Bits above 7 are ignored.
    static M mask_from_bits(uint32_t bits) {
        const __m256i lane_bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
        const __m256i set = _mm256_and_si256(_mm256_set1_epi32(static_cast<int>(bits)), lane_bits);
        return _mm256_castsi256_ps(_mm256_cmpeq_epi32(set, lane_bits));
    }
    static F iota() { return _mm256_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f); }
    // Frame numbers for interleaved stereo: both samples of a frame get the same number.
    static F iota_pairs() { return _mm256_setr_ps(0.0f, 0.0f, 1.0f, 1.0f, 2.0f, 2.0f, 3.0f, 3.0f); }

    static void widen(F x, D &lo, D &hi) {
        lo = _mm256_cvtps_pd(_mm256_castps256_ps128(x));
        hi = _mm256_cvtps_pd(_mm256_extractf128_ps(x, 1));
    }
    // Undoes widen's split, rounding to float; the insert fills the upper half that the cast
    // leaves undefined.
    static F narrow(D lo, D hi) {
        return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(lo)), _mm256_cvtpd_ps(hi), 1);
    }
    static D dset1(double v) { return _mm256_set1_pd(v); }
    static D dadd(D a, D b) { return _mm256_add_pd(a, b); }
    static D dsub(D a, D b) { return _mm256_sub_pd(a, b); }
    static D dmul(D a, D b) { return _mm256_mul_pd(a, b); }
    static D ddiv(D a, D b) { return _mm256_div_pd(a, b); }
    // False when either operand is a NaN, so dselect then takes its b.
    static DM dgt(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
    static D dselect(DM m, D a, D b) { return _mm256_blendv_pd(b, a, m); }

    // In place: afterwards r[k] holds lane k of the eight old vectors. The unpacks and shuffles
    // stay within 128-bit halves, so u[0] has column 0 below and column 4 above; the final
    // permutes join matching halves.
    static void transpose(F *r) {
        F t[8], u[8];
        for (int i = 0; i < 8; i += 2) {
            t[i] = _mm256_unpacklo_ps(r[i], r[i + 1]);
            t[i + 1] = _mm256_unpackhi_ps(r[i], r[i + 1]);
        }
        for (int i = 0; i < 8; i += 4) {
            u[i] = _mm256_shuffle_ps(t[i], t[i + 2], 0x44);
            u[i + 1] = _mm256_shuffle_ps(t[i], t[i + 2], 0xEE);
            u[i + 2] = _mm256_shuffle_ps(t[i + 1], t[i + 3], 0x44);
            u[i + 3] = _mm256_shuffle_ps(t[i + 1], t[i + 3], 0xEE);
        }
        for (int k = 0; k < 4; ++k) {
            r[k] = _mm256_permute2f128_ps(u[k], u[4 + k], 0x20);
            r[4 + k] = _mm256_permute2f128_ps(u[k], u[4 + k], 0x31);
        }
    }
    // The shuffle leaves left as frames 0 1 4 5 2 3 6 7; 0xD8 swaps the middle pairs into order.
    static void deinterleave(F a, F b, F &left, F &right) {
        left = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(a, b, 0x88)), 0xD8));
        right = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(a, b, 0xDD)), 0xD8));
    }
};

namespace avx2 {
using V = Avx2;
#include "engine/simd/lanes_impl.h"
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
    static const Kernels k{MixKernel::avx2, Avx2::width, avx2::eq_and_fader, avx2::eq_and_fader_mono,
                           avx2::gain_stage, avx2::route_and_send, avx2::mix_into};
    return k;
}

} // namespace corvane
