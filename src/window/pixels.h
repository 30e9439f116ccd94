// The window's pixels: a plain 32-bit surface (the back buffer, or any
// buffer a test or tool hands in), the blend of one pixel over another and
// the clipped image copy every renderer is built on.
//
// A pixel is 0xAARRGGBB (blue in the lowest byte); rows follow each other
// directly, `width` pixels apart. Nothing here writes outside the surface or
// outside the clip, and nothing reads outside the image, whatever the
// coordinates.
//
// Threads: pure functions over the buffers they are given; the window calls
// them with its lock held.
#pragma once

#include <cstdint>

#include "skin/skin_image.h"

namespace corvane {

struct PixelSurface {
    uint32_t *pixels = nullptr; // width * height pixels, or null (draws nothing)
    int32_t width = 0;
    int32_t height = 0;

    bool empty() const { return pixels == nullptr || width <= 0 || height <= 0; }
};

// A rectangle in client coordinates, right and bottom exclusive.
struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
};

// The intersection (empty when they do not meet).
Rect intersect(const Rect &a, const Rect &b);
// True when `inner` lies inside `outer` (an empty inner always does).
bool contains(const Rect &outer, const Rect &inner);
inline Rect clip_rect(const DrawClip &c) { return Rect{c.left, c.top, c.right, c.bottom}; }
inline DrawClip draw_clip(const Rect &r, bool no_invalidate) {
    return DrawClip{r.left, r.top, r.right, r.bottom, uint8_t(no_invalidate ? 1 : 0)};
}

// s over d with s's alpha a: every channel (alpha included) becomes
// (s * a + d * (255 - a)) >> 8, two channels per multiplication (blue with
// red, green with alpha) without carries between them. So a = 255 turns a
// channel of 255 into 254, and a = 0 turns d's channel c into c * 255 >> 8.
inline uint32_t blend_pixel(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    const uint32_t na = 255 - a;
    const uint32_t rb = (((s & 0x00ff00ffu) * a + (d & 0x00ff00ffu) * na) >> 8) & 0x00ff00ffu;
    const uint32_t ga = (((s >> 8) & 0x00ff00ffu) * a + ((d >> 8) & 0x00ff00ffu) * na) & 0xff00ff00u;
    return rb | ga;
}

// Blends `count` source pixels over `count` destination pixels in place,
// with the same bits as blend_pixel one by one: 16 at a time with AVX-512,
// 8 with AVX2 (chosen at run time), 4 with SSE2, the rest one by one.
void blend_row(const uint32_t *source, uint32_t *destination, int32_t count);
// The kernels one by one (tests hold each against blend_pixel).
enum class BlendKernel { plain, sse2, avx2, avx512 };
bool blend_kernel_available(BlendKernel kernel);
void blend_row_with(BlendKernel kernel, const uint32_t *source, uint32_t *destination, int32_t count);

enum class BlitMode {
    copy,  // pixels replaced
    blend, // blend_pixel of the image over the surface
    key,   // an image pixel is copied when its alpha is 128 or more
};

// Copies the image's rectangle (source_x, source_y, width, height) to
// (x, y) of the surface. The rectangle is cut to the clip's left and top
// (moving the source origin with it), to the image, to the surface and to
// the clip's right and bottom; an empty result draws nothing. A source
// origin left of or above the image is cut the same way.
void blit(const PixelSurface &surface, int32_t x, int32_t y, int32_t width, int32_t height, const SkinImage &image,
          int32_t source_x, int32_t source_y, BlitMode mode, const DrawClip &clip);

// Fills the rectangle, cut to the clip and the surface, with one pixel value.
void fill_rect(const PixelSurface &surface, const Rect &rect, uint32_t pixel, const DrawClip &clip);

} // namespace corvane
