// Decoded skin pictures and the clip rectangle of the renderer.
//
// Every picture of the skin is decoded once, when the skin loads, into a
// SkinImage: 8-bit blue, green, red, alpha bytes per pixel (read as a
// little-endian uint32: 0xAARRGGBB), rows top first, exactly `width` pixels
// apart, alpha 255 where the file has none. TGA is decoded here, PNG through
// libpng from memory. A decoder either fills the image or leaves it without
// one (no pixels, width and height -1); it never shows a message.
//
// A decoded image always has width and height of at least 1, at most
// max_image_side pixels per side and max_image_pixels in all, so nothing
// that divides by an image's size or allocates from it can go wrong.
//
// Threads: decoders run on the thread loading the skin; the pixels are read
// afterwards, without locks, by the window's drawing thread. Copies of a
// SkinImage share its pixels; the last owner (the skin description) frees
// them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace corvane {

constexpr int32_t max_image_side = 16384;
constexpr int64_t max_image_pixels = 16 << 20; // 64 MiB of pixels

struct SkinImage {
    std::shared_ptr<uint32_t[]> pixels; // width * height values, or null
    int32_t width = -1;
    int32_t height = -1;

    bool has_image() const { return pixels != nullptr && width > 0 && height > 0; }
    // Pixel at column x, row y (0 = top); the caller keeps them in range.
    uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// The renderer's clip rectangle, client coordinates, right and bottom
// exclusive; `no_invalidate` set means the caller copies to the screen.
struct DrawClip {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    uint8_t no_invalidate = 0;
};

// TGA: uncompressed true colour (24 or 32 bits per pixel) and colour-mapped
// (8-bit indices into a 256-entry 24-bit palette). Rows are always taken as
// stored bottom-up. Any other type or depth, a size below 1 or above the
// limits, or a file shorter than its pixels gives no image. `max_pixels`
// lowers the pixel limit (the loader's budget for a whole skin).
void decode_tga(SkinImage &image, const uint8_t *bytes, size_t length, int64_t max_pixels = max_image_pixels);

// PNG of any colour type and depth: grey becomes RGB, palettes are
// expanded, a transparency chunk becomes alpha, 16-bit samples are scaled
// to 8 bits and grey of 1, 2 or 4 bits is expanded to 8. Any libpng error
// (damaged or truncated data, sizes beyond the limits) gives no image.
void decode_png(SkinImage &image, const uint8_t *bytes, size_t length, int64_t max_pixels = max_image_pixels);

// a becomes a intersected with b (empty at a's left-top corner when they do
// not meet; touching rectangles meet with zero width); a takes b's flag.
void intersect_clip(DrawClip &a, const DrawClip &b);

} // namespace corvane
