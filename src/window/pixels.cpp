#include "window/pixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvane {

Rect intersect(const Rect &a, const Rect &b) {
    Rect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
           a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (r.empty())
        return Rect{r.left, r.top, r.left, r.top};
    return r;
}

bool contains(const Rect &outer, const Rect &inner) {
    if (inner.empty())
        return true;
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

#if defined(__SSE2__)
namespace {

// Four pixels at once, each channel (s * a + d * (255 - a)) >> 8 in 16-bit
// lanes: the products and their sum stay at or below 255 * 255, so the
// lanes never carry and the bits equal blend_pixel's.
inline __m128i blend4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    __m128i s_lo = _mm_unpacklo_epi8(s, zero);
    __m128i s_hi = _mm_unpackhi_epi8(s, zero);
    __m128i d_lo = _mm_unpacklo_epi8(d, zero);
    __m128i d_hi = _mm_unpackhi_epi8(d, zero);
    __m128i a_lo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s_lo, 0xff), 0xff);
    __m128i a_hi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s_hi, 0xff), 0xff);
    __m128i r_lo = _mm_add_epi16(_mm_mullo_epi16(s_lo, a_lo), _mm_mullo_epi16(d_lo, _mm_sub_epi16(full, a_lo)));
    __m128i r_hi = _mm_add_epi16(_mm_mullo_epi16(s_hi, a_hi), _mm_mullo_epi16(d_hi, _mm_sub_epi16(full, a_hi)));
    return _mm_packus_epi16(_mm_srli_epi16(r_lo, 8), _mm_srli_epi16(r_hi, 8));
}

} // namespace
#endif

void blend_row(const uint32_t *source, uint32_t *destination, int32_t count) {
    int32_t i = 0;
#if defined(__SSE2__)
    // Whole groups of transparent or opaque pixels need no multiplication:
    // with a = 0 a channel c becomes c * 255 >> 8, with a = 255 the source's
    // c * 255 >> 8, and c * 255 >> 8 is c - 1 for c >= 1 and 0 for c = 0,
    // a saturating subtraction of 1.
    const __m128i one = _mm_set1_epi8(1);
    const __m128i alpha = _mm_set1_epi32(int32_t(0xff000000u));
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(source + i));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(destination + i));
        __m128i a = _mm_and_si128(s, alpha);
        __m128i r;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xffff)
            r = _mm_subs_epu8(d, one);
        else if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alpha)) == 0xffff)
            r = _mm_subs_epu8(s, one);
        else
            r = blend4(s, d);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(destination + i), r);
    }
#endif
    for (; i < count; ++i)
        destination[i] = blend_pixel(source[i], destination[i]);
}

namespace {

// The destination rectangle after every cut, and the source origin that
// goes with it; false when nothing is left.
struct BlitArea {
    int32_t x, y, width, height, source_x, source_y;
};

bool cut_blit(const PixelSurface &surface, const SkinImage &image, const DrawClip &clip, BlitArea &a) {
    if (surface.empty() || !image.has_image() || a.width <= 0 || a.height <= 0)
        return false;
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
    if (sx + w > image.width)
        w = image.width - sx;
    if (sy + h > image.height)
        h = image.height - sy;
    int64_t right = clip.right < surface.width ? clip.right : surface.width;
    int64_t bottom = clip.bottom < surface.height ? clip.bottom : surface.height;
    if (x + w > right)
        w = right - x;
    if (y + h > bottom)
        h = bottom - y;
    if (w <= 0 || h <= 0)
        return false;
    a = BlitArea{int32_t(x), int32_t(y), int32_t(w), int32_t(h), int32_t(sx), int32_t(sy)};
    return true;
}

} // namespace

void blit(const PixelSurface &surface, int32_t x, int32_t y, int32_t width, int32_t height, const SkinImage &image,
          int32_t source_x, int32_t source_y, BlitMode mode, const DrawClip &clip) {
    BlitArea a{x, y, width, height, source_x, source_y};
    if (!cut_blit(surface, image, clip, a))
        return;
    for (int32_t row = 0; row < a.height; ++row) {
        const uint32_t *from = image.pixels.get() + size_t(a.source_y + row) * size_t(image.width) + size_t(a.source_x);
        uint32_t *to = surface.pixels + size_t(a.y + row) * size_t(surface.width) + size_t(a.x);
        switch (mode) {
        case BlitMode::copy:
            for (int32_t i = 0; i < a.width; ++i)
                to[i] = from[i];
            break;
        case BlitMode::blend:
            blend_row(from, to, a.width);
            break;
        case BlitMode::key:
            for (int32_t i = 0; i < a.width; ++i)
                if ((from[i] >> 24) >= 128)
                    to[i] = from[i];
            break;
        }
    }
}

void fill_rect(const PixelSurface &surface, const Rect &rect, uint32_t pixel, const DrawClip &clip) {
    if (surface.empty())
        return;
    Rect r = intersect(intersect(rect, clip_rect(clip)), Rect{0, 0, surface.width, surface.height});
    for (int32_t y = r.top; y < r.bottom; ++y) {
        uint32_t *row = surface.pixels + size_t(y) * size_t(surface.width);
        for (int32_t x = r.left; x < r.right; ++x)
            row[x] = pixel;
    }
}

} // namespace corvane
