// The AVX-512F kernels: 16 lanes. Only this file's kernel functions use
// AVX-512; they are compiled for it function by function (the pragmas
// below), and the mix calls them only after mix_kernel_available has seen
// AVX-512F on the processor and its state saved by the operating system.
// Only AVX-512F instructions are used (no DQ, BW or VL).
#include "engine/dsp/atan_single.h"
#include "engine/dsp/simd/lanes.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
// GCC 12's AVX-512 intrinsics start some results from an "undefined"
// register and warn about it at every use.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace corvane {

namespace {

struct Avx512 {
    using F = __m512;
    using M = __mmask16;
    using D = __m512d;
    using DM = __mmask8;
    static constexpr int width = 16;
    // Both channels' section histories in registers at once where there
    // are 32 of them (the 64-bit build); with the 32-bit build's 8 one
    // channel after the other spills less.
    static constexpr bool fuse_channels = sizeof(void *) == 8;

    // load and store fault on an address that is not a multiple of 64 bytes. The arrays of LaneJob
    // are alignas(64) and 16 floats fill 64 bytes, so every whole row there qualifies; strip
    // blocks carry no such promise and need loadu and storeu.
    static F load(const float *p) { return _mm512_load_ps(p); }
    static F loadu(const float *p) { return _mm512_loadu_ps(p); }
    static void store(float *p, F v) { _mm512_store_ps(p, v); }
    static void storeu(float *p, F v) { _mm512_storeu_ps(p, v); }
    static F set1(float v) { return _mm512_set1_ps(v); }
    static F add(F a, F b) { return _mm512_add_ps(a, b); }
    static F sub(F a, F b) { return _mm512_sub_ps(a, b); }
    // A product followed by a sum has to stay mul and then add: a fused form rounds once instead
    // of twice and would change the last bits against the scalar forms.
    static F mul(F a, F b) { return _mm512_mul_ps(a, b); }
    // Not symmetric for NaN: when either operand is NaN the result is b, so swapping the arguments
    // changes what a NaN sample does to a running maximum.
    static F max(F a, F b) { return _mm512_max_ps(a, b); }
    // Goes through the integer domain because the 512-bit float AND belongs to AVX-512DQ; bit_xor
    // does the same for XOR.
    static F bits_and(F a, int32_t mask) {
        return _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(a), _mm512_set1_epi32(mask)));
    }
    static F abs(F a) { return bits_and(a, 0x7fffffff); }
    static F sign_bits(F a) { return bits_and(a, static_cast<int32_t>(0x80000000u)); }
    static F bit_xor(F a, F b) {
        return _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(a), _mm512_castps_si512(b)));
    }
    // The blend takes its second vector where the bit is set, hence b before a: lane j gets a when
    // bit j of m is 1, otherwise b.
    static F select(M m, F a, F b) { return _mm512_mask_blend_ps(m, b, a); }
    // Bit j governs lane j, so 0x5 selects lanes 0 and 2; bits from 16 up are dropped.
    static M mask_from_bits(uint32_t bits) { return static_cast<M>(bits & 0xffffu); }
    static F iota() {
        return _mm512_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f, 11.0f, 12.0f, 13.0f,
                              14.0f, 15.0f);
    }
    // The frame offset of each value in an interleaved row: both channels of a frame share one
    // index.
    static F iota_pairs() {
        return _mm512_setr_ps(0.0f, 0.0f, 1.0f, 1.0f, 2.0f, 2.0f, 3.0f, 3.0f, 4.0f, 4.0f, 5.0f, 5.0f, 6.0f, 6.0f, 7.0f,
                              7.0f);
    }

    static void widen(F x, D &lo, D &hi) {
        lo = _mm512_cvtps_pd(_mm512_castps512_ps256(x));
        // Taken out as four doubles because the extract of eight floats is a DQ instruction; the
        // casts only relabel the bits.
        hi = _mm512_cvtps_pd(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(x), 1)));
    }
    static F narrow(D lo, D hi) {
        // The upper half is undefined after this cast, until the insert below fills it with hi.
        const __m512d low = _mm512_castps_pd(_mm512_castps256_ps512(_mm512_cvtpd_ps(lo)));
        return _mm512_castpd_ps(_mm512_insertf64x4(low, _mm256_castps_pd(_mm512_cvtpd_ps(hi)), 1));
    }
    static D dset1(double v) { return _mm512_set1_pd(v); }
    static D dadd(D a, D b) { return _mm512_add_pd(a, b); }
    static D dsub(D a, D b) { return _mm512_sub_pd(a, b); }
    static D dmul(D a, D b) { return _mm512_mul_pd(a, b); }
    static D ddiv(D a, D b) { return _mm512_div_pd(a, b); }
    // An ordered comparison: a NaN on either side gives 0, and dselect then takes b.
    static DM dgt(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ); }
    static D dselect(DM m, D a, D b) { return _mm512_mask_blend_pd(m, b, a); }

    static void transpose(F *r) {
        F t[16], u[16];
        for (int i = 0; i < 16; i += 2) {
            t[i] = _mm512_unpacklo_ps(r[i], r[i + 1]);
            t[i + 1] = _mm512_unpackhi_ps(r[i], r[i + 1]);
        }
        for (int i = 0; i < 16; i += 4) {
            u[i] = _mm512_shuffle_ps(t[i], t[i + 2], 0x44);
            u[i + 1] = _mm512_shuffle_ps(t[i], t[i + 2], 0xEE);
            u[i + 2] = _mm512_shuffle_ps(t[i + 1], t[i + 3], 0x44);
            u[i + 3] = _mm512_shuffle_ps(t[i + 1], t[i + 3], 0xEE);
        }
        // u[4i + k], 128-bit part q: column 4q + k of rows 4i to 4i + 3.
        for (int k = 0; k < 4; ++k) {
            const F v0 = _mm512_shuffle_f32x4(u[k], u[4 + k], 0x88);
            const F v1 = _mm512_shuffle_f32x4(u[k], u[4 + k], 0xDD);
            const F w0 = _mm512_shuffle_f32x4(u[8 + k], u[12 + k], 0x88);
            const F w1 = _mm512_shuffle_f32x4(u[8 + k], u[12 + k], 0xDD);
            r[k] = _mm512_shuffle_f32x4(v0, w0, 0x88);
            r[8 + k] = _mm512_shuffle_f32x4(v0, w0, 0xDD);
            r[4 + k] = _mm512_shuffle_f32x4(v1, w1, 0x88);
            r[12 + k] = _mm512_shuffle_f32x4(v1, w1, 0xDD);
        }
    }
    // Half vectors: the frames of one channel in a row of W values.
    using H = __m256;
    static H hloadu(const float *p) { return _mm256_loadu_ps(p); }
    static void hstoreu(float *p, H v) { _mm256_storeu_ps(p, v); }
    static H hset1(float v) { return _mm256_set1_ps(v); }
    static H hadd(H a, H b) { return _mm256_add_ps(a, b); }
    static H hmul(H a, H b) { return _mm256_mul_ps(a, b); }
    static H hiota() { return _mm256_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f); }
    // An interleaved row of W / 2 frames into its left and right frames.
    static void split(F row, H &left, H &right) {
        const __m512i order = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
        const F v = _mm512_permutexvar_ps(order, row);
        left = _mm512_castps512_ps256(v);
        right = _mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(v), 1));
    }
    // The inverse of split.
    static F interleave(H left, H right) {
        const __m512i order = _mm512_setr_epi32(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
        const F both = _mm512_castpd_ps(
            _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(left)), _mm256_castps_pd(right), 1));
        return _mm512_permutexvar_ps(order, both);
    }
    // A 4 x 4 transpose within each 128-bit part: part p of s[m] takes
    // value m of part p of t[0] .. t[3].
    static void transpose_parts(const F *t, F *s) {
        const F u0 = _mm512_unpacklo_ps(t[0], t[1]), u1 = _mm512_unpackhi_ps(t[0], t[1]);
        const F u2 = _mm512_unpacklo_ps(t[2], t[3]), u3 = _mm512_unpackhi_ps(t[2], t[3]);
        s[0] = _mm512_shuffle_ps(u0, u2, 0x44);
        s[1] = _mm512_shuffle_ps(u0, u2, 0xEE);
        s[2] = _mm512_shuffle_ps(u1, u3, 0x44);
        s[3] = _mm512_shuffle_ps(u1, u3, 0xEE);
    }
    // The transpose of 16 rows, row j from load(j), vector k of the result
    // to store(k, vector). In the 64-bit build all in registers; in the
    // 32-bit build four rows at a time into the middle stage and four
    // vectors at a time out of it, so that each step's values fit its 8
    // registers (only the middle stage's 16 vectors wait in memory).
    template <class Load, class Store> static void transpose_through(Load load, Store store) {
        if constexpr (sizeof(void *) == 8) {
            F r[16];
            for (int j = 0; j < 16; ++j) r[j] = load(j);
            transpose(r);
            for (int k = 0; k < 16; ++k) store(k, r[k]);
            return;
        }
        F u[16];
        for (int i = 0; i < 16; i += 4) {
            const F r[4] = {load(i), load(i + 1), load(i + 2), load(i + 3)};
            transpose_parts(r, u + i);
        }
        // u[4i + k], 128-bit part q: column 4q + k of rows 4i to 4i + 3.
        for (int k = 0; k < 4; ++k) {
            const F v0 = _mm512_shuffle_f32x4(u[k], u[4 + k], 0x88);
            const F w0 = _mm512_shuffle_f32x4(u[8 + k], u[12 + k], 0x88);
            store(k, _mm512_shuffle_f32x4(v0, w0, 0x88));
            store(8 + k, _mm512_shuffle_f32x4(v0, w0, 0xDD));
            const F v1 = _mm512_shuffle_f32x4(u[k], u[4 + k], 0xDD);
            const F w1 = _mm512_shuffle_f32x4(u[8 + k], u[12 + k], 0xDD);
            store(4 + k, _mm512_shuffle_f32x4(v1, w1, 0x88));
            store(12 + k, _mm512_shuffle_f32x4(v1, w1, 0xDD));
        }
    }
    // rows[j], read from memory where it is used: the 16 row pointers of
    // transpose_rows do not fit the 7 integer registers, and the compiler,
    // which may keep a loaded pointer for the next quarter, stored a copy of
    // each to the stack for every square (a volatile load is never reused).
    static const float *row_pointer(const float *const *rows, int j) {
        const float *p;
        asm volatile("mov %1, %0" : "=r"(p) : "m"(rows[j]));
        return p;
    }
    // Eight floats of row j in the low half and the same eight of row j + 4
    // in the high half, row j at rows[j] + offset.
    static F row_halves(const float *const *rows, int j, int offset) {
        const __m512 low = _mm512_castps256_ps512(_mm256_loadu_ps(row_pointer(rows, j) + offset));
        const __m256 high = _mm256_loadu_ps(row_pointer(rows, j + 4) + offset);
        return _mm512_castpd_ps(_mm512_insertf64x4(_mm512_castps_pd(low), _mm256_castps_pd(high), 1));
    }
    // The transpose of 16 rows of 16 floats, row j at rows[j] + offset,
    // vector k of the result to store(k, vector), for the 32-bit build, one
    // half of the columns at a time. Each vector gathers eight columns of
    // two rows four apart (two 256-bit loads: half the loads and a third of
    // the merges that 128-bit quarters of four rows take), a 4 x 4
    // transpose within the 128-bit parts sorts rows 8 .. 15 and then rows
    // 0 .. 7, and one 128-bit shuffle of the two finishes each result (a
    // shuffle stage more than quarters take). The 8 registers do not hold
    // both 4 x 4s' results, so most of the first one's wait on the stack.
    template <class Store> static void transpose_rows(const float *const *rows, int offset, Store store) {
#pragma GCC unroll 2
        for (int h = 0; h < 2; ++h) {
            const int columns = offset + 8 * h;
            F t[4], high[4], low[4];
            for (int a = 0; a < 4; ++a) t[a] = row_halves(rows, 8 + a, columns);
            transpose_parts(t, high);
            for (int a = 0; a < 4; ++a) t[a] = row_halves(rows, a, columns);
            transpose_parts(t, low);
            // low[m], part p: column 8h + 4 (p & 1) + m of rows 4 (p >> 1)
            // to 4 (p >> 1) + 3; high[m] the same of the rows 8 further on.
            for (int m = 0; m < 4; ++m) {
                store(8 * h + m, _mm512_shuffle_f32x4(low[m], high[m], 0x88));
                store(8 * h + 4 + m, _mm512_shuffle_f32x4(low[m], high[m], 0xDD));
            }
        }
    }
    static void deinterleave(F a, F b, F &left, F &right) {
        const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
        const __m512i odd = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
        left = _mm512_permutex2var_ps(a, even, b);
        right = _mm512_permutex2var_ps(a, odd, b);
    }
};

namespace avx512 {
using V = Avx512;
// The kernel bodies build on each other: keep this order.
// clang-format off
#include "engine/dsp/simd/lanes_impl.h"
#include "engine/dsp/simd/lanes_eq_impl.h"
#include "engine/dsp/simd/lanes_square_narrow_impl.h"
#include "engine/dsp/simd/lanes_square_impl.h"
// clang-format on
} // namespace avx512

} // namespace

} // namespace corvane

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif

namespace corvane {

const lanes::Kernels &lanes::avx512_kernels() {
    static const Kernels k{MixKernel::avx512,  Avx512::width,          avx512::eq_and_fader, avx512::eq_and_fader_mono,
                           avx512::gain_stage, avx512::route_and_send, avx512::mix_into,     true};
    return k;
}

} // namespace corvane
