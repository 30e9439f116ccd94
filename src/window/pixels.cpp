#include "window/pixels.h"

#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

namespace corvane {

Rect intersect(const Rect &a, const Rect &b) {
    Rect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
           a.bottom < b.bottom ? a.bottom : b.bottom};
    if (r.empty()) return Rect{r.left, r.top, r.left, r.top};
    return r;
}

bool contains(const Rect &outer, const Rect &inner) {
    if (inner.empty()) return true;
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

#if defined(__SSE2__)
namespace {

// blend_pixel's two-channels-per-multiplication formula four pixels at a
// time: blue and red (then green and alpha) sit in the two 16-bit halves of
// each pixel's lane, the alpha is broadcast into both halves, and the
// 16-bit products and their sum stay at or below 255 * 255, so nothing
// carries and the bits are blend_pixel's.
inline __m128i blend4(__m128i s, __m128i d) {
    const __m128i low = _mm_set1_epi32(0x00ff00ff);
    const __m128i a1 = _mm_srli_epi32(s, 24);
    const __m128i a = _mm_or_si128(a1, _mm_slli_epi32(a1, 16));
    const __m128i na = _mm_sub_epi16(_mm_set1_epi16(255), a);
    const __m128i rb =
        _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(s, low), a), _mm_mullo_epi16(_mm_and_si128(d, low), na));
    const __m128i ga = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi32(s, 8), low), a),
                                     _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi32(d, 8), low), na));
    return _mm_or_si128(_mm_srli_epi16(rb, 8), _mm_andnot_si128(low, ga));
}

// No short cuts for transparent or opaque runs: a mispredicted branch at a
// knob's edge costs more than the four pixels.
int32_t blend_row_sse2(const uint32_t *source, uint32_t *destination, int32_t count) {
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(source + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(destination + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(destination + i), blend4(s, d));
    }
    return i;
}

} // namespace
#endif

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define CORVANE_BLEND_AVX2 1
namespace {

// The same eight pixels at a time, chosen at run time when the processor
// has AVX2. No short cuts: eight pixels cost fewer instructions than a
// mispredicted branch on the edges of a knob.
__attribute__((target("avx2"))) inline __m256i blend8(__m256i s, __m256i d) {
    const __m256i low = _mm256_set1_epi32(0x00ff00ff);
    const __m256i a1 = _mm256_srli_epi32(s, 24);
    const __m256i a = _mm256_or_si256(a1, _mm256_slli_epi32(a1, 16));
    const __m256i na = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    const __m256i rb = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(s, low), a),
                                        _mm256_mullo_epi16(_mm256_and_si256(d, low), na));
    const __m256i ga = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(s, 8), low), a),
                                        _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(d, 8), low), na));
    return _mm256_or_si256(_mm256_srli_epi16(rb, 8), _mm256_andnot_si256(low, ga));
}

__attribute__((target("avx2"))) int32_t blend_row_avx2(const uint32_t *source, uint32_t *destination, int32_t count) {
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(source + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(destination + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(destination + i), blend8(s, d));
    }
    return i;
}

// Sixteen pixels at a time with AVX-512 (BW for the 16-bit products), the
// last 1 to 15 of a row through masked loads and stores (lanes past the row
// are neither read nor written).
// GCC 12's AVX-512 headers trip its own uninitialised-value warning.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
__attribute__((target("avx512f,avx512bw"))) inline __m512i blend16(__m512i s, __m512i d) {
    const __m512i low = _mm512_set1_epi32(0x00ff00ff);
    const __m512i a1 = _mm512_srli_epi32(s, 24);
    const __m512i a = _mm512_or_si512(a1, _mm512_slli_epi32(a1, 16));
    const __m512i na = _mm512_sub_epi16(_mm512_set1_epi16(255), a);
    const __m512i rb = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(s, low), a),
                                        _mm512_mullo_epi16(_mm512_and_si512(d, low), na));
    const __m512i ga = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(_mm512_srli_epi32(s, 8), low), a),
                                        _mm512_mullo_epi16(_mm512_and_si512(_mm512_srli_epi32(d, 8), low), na));
    return _mm512_or_si512(_mm512_srli_epi16(rb, 8), _mm512_andnot_si512(low, ga));
}

__attribute__((target("avx512f,avx512bw"))) int32_t blend_row_avx512(const uint32_t *source, uint32_t *destination,
                                                                     int32_t count) {
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m512i s = _mm512_loadu_si512(source + i);
        const __m512i d = _mm512_loadu_si512(destination + i);
        _mm512_storeu_si512(destination + i, blend16(s, d));
    }
    if (i < count) {
        const __mmask16 mask = __mmask16((1u << (count - i)) - 1);
        const __m512i s = _mm512_maskz_loadu_epi32(mask, source + i);
        const __m512i d = _mm512_maskz_loadu_epi32(mask, destination + i);
        _mm512_mask_storeu_epi32(destination + i, mask, blend16(s, d));
        i = count;
    }
    return i;
}
#pragma GCC diagnostic pop

BlendKernel best_blend_kernel() {
    static const BlendKernel kernel = __builtin_cpu_supports("avx512bw") ? BlendKernel::avx512
                                      : __builtin_cpu_supports("avx2")   ? BlendKernel::avx2
                                                                         : BlendKernel::sse2;
    return kernel;
}

} // namespace
#endif

bool blend_kernel_available(BlendKernel kernel) {
    switch (kernel) {
    case BlendKernel::plain: return true;
#if defined(__SSE2__)
    case BlendKernel::sse2: return true;
#endif
#if defined(CORVANE_BLEND_AVX2)
    case BlendKernel::avx2: return __builtin_cpu_supports("avx2");
    case BlendKernel::avx512: return __builtin_cpu_supports("avx512bw");
#endif
    default: return false;
    }
}

void blend_row_with(BlendKernel kernel, const uint32_t *source, uint32_t *destination, int32_t count) {
    int32_t i = 0;
    switch (kernel) {
#if defined(CORVANE_BLEND_AVX2)
    case BlendKernel::avx512: i = blend_row_avx512(source, destination, count); break;
    case BlendKernel::avx2: i = blend_row_avx2(source, destination, count); break;
#endif
    default: break;
    }
#if defined(__SSE2__)
    if (kernel != BlendKernel::plain) i += blend_row_sse2(source + i, destination + i, count - i);
#endif
    for (; i < count; ++i) destination[i] = blend_pixel(source[i], destination[i]);
}

void blend_row(const uint32_t *source, uint32_t *destination, int32_t count) {
#if defined(CORVANE_BLEND_AVX2)
    blend_row_with(best_blend_kernel(), source, destination, count);
#elif defined(__SSE2__)
    blend_row_with(BlendKernel::sse2, source, destination, count);
#else
    blend_row_with(BlendKernel::plain, source, destination, count);
#endif
}

namespace {

// The destination rectangle after every cut, and the source origin that
// goes with it; false when nothing is left.
struct BlitArea {
    int32_t x, y, width, height, source_x, source_y;
};

bool cut_blit(const PixelSurface &surface, const SkinImage &image, const DrawClip &clip, BlitArea &a) {
    if (surface.empty() || !image.has_image() || a.width <= 0 || a.height <= 0) return false;
    // Work in 64 bits: positions come from the skin and the layout and are
    // not trusted to stay small.
    int64_t x = a.x, y = a.y, w = a.width, h = a.height, sx = a.source_x, sy = a.source_y;
    int64_t left = clip.left > 0 ? clip.left : 0;
    int64_t top = clip.top > 0 ? clip.top : 0;
    if (x < left) {
        w -= left - x;
        sx += left - x;
        x = left;
    }
    if (y < top) {
        h -= top - y;
        sy += top - y;
        y = top;
    }
    if (sx < 0) {
        w += sx;
        x -= sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        y -= sy;
        sy = 0;
    }
    if (sx + w > image.width) w = image.width - sx;
    if (sy + h > image.height) h = image.height - sy;
    int64_t right = clip.right < surface.width ? clip.right : surface.width;
    int64_t bottom = clip.bottom < surface.height ? clip.bottom : surface.height;
    if (x + w > right) w = right - x;
    if (y + h > bottom) h = bottom - y;
    if (w <= 0 || h <= 0) return false;
    a = BlitArea{int32_t(x), int32_t(y), int32_t(w), int32_t(h), int32_t(sx), int32_t(sy)};
    return true;
}

} // namespace

void blit(const PixelSurface &surface, int32_t x, int32_t y, int32_t width, int32_t height, const SkinImage &image,
          int32_t source_x, int32_t source_y, BlitMode mode, const DrawClip &clip) {
    BlitArea a{x, y, width, height, source_x, source_y};
    if (!cut_blit(surface, image, clip, a)) return;
    for (int32_t row = 0; row < a.height; ++row) {
        const uint32_t *from = image.pixels.get() + size_t(a.source_y + row) * size_t(image.width) + size_t(a.source_x);
        uint32_t *to = surface.pixels + size_t(a.y + row) * size_t(surface.width) + size_t(a.x);
        switch (mode) {
        case BlitMode::copy: std::memcpy(to, from, size_t(a.width) * sizeof(uint32_t)); break;
        case BlitMode::blend: blend_row(from, to, a.width); break;
        case BlitMode::key:
            // Alpha 128 or more is the top bit: its sign spread over the
            // word chooses the image pixel (no branch, so it vectorises).
            for (int32_t i = 0; i < a.width; ++i) {
                const uint32_t take = uint32_t(int32_t(from[i]) >> 31);
                to[i] = (from[i] & take) | (to[i] & ~take);
            }
            break;
        }
    }
}

void fill_rect(const PixelSurface &surface, const Rect &rect, uint32_t pixel, const DrawClip &clip) {
    if (surface.empty()) return;
    Rect r = intersect(intersect(rect, clip_rect(clip)), Rect{0, 0, surface.width, surface.height});
    for (int32_t y = r.top; y < r.bottom; ++y) {
        uint32_t *row = surface.pixels + size_t(y) * size_t(surface.width);
        for (int32_t x = r.left; x < r.right; ++x) row[x] = pixel;
    }
}

} // namespace corvane
