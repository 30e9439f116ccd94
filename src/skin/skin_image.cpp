// TGA decoding and clip rectangles. PNG decoding is in png_decoder.cpp.
#include "skin/skin_image.h"

#include <new>

namespace corvane {
namespace {

constexpr size_t tga_header_size = 18;
constexpr size_t tga_palette_entries = 256;

int16_t le16s(const uint8_t *p) { return int16_t(uint16_t(p[0] | (p[1] << 8))); }

uint32_t pixel(uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha) {
    return uint32_t(blue) | (uint32_t(green) << 8) | (uint32_t(red) << 16) | (uint32_t(alpha) << 24);
}

} // namespace

// Only the image type, the colour-map entry size, the size and the depth are
// read from the header; the ID length, origins and descriptor are not, so
// pixels always start at byte 18 (786 with the palette) and rows are always
// taken as bottom-up.
void decode_tga(SkinImage &image, const uint8_t *bytes, size_t length, int64_t max_pixels) {
    image = SkinImage{};
    if (!bytes || length < tga_header_size) return;
    const int type = bytes[2];
    const int map_entry_bits = bytes[7];
    const int32_t width = le16s(bytes + 12);
    const int32_t height = le16s(bytes + 14);
    const int bytes_per_pixel = bytes[16] / 8;
    if (width < 1 || height < 1 || width > max_image_side || height > max_image_side) return;
    const int64_t count = int64_t(width) * height;
    if (count > max_pixels || count > max_image_pixels) return;

    size_t data_offset;
    size_t data_bytes;
    if (type == 1 && map_entry_bits == 24 && bytes[16] == 8) {
        data_offset = tga_header_size + 3 * tga_palette_entries;
        data_bytes = size_t(count);
    } else if (type == 2 && (bytes_per_pixel == 3 || bytes_per_pixel == 4)) {
        data_offset = tga_header_size;
        data_bytes = size_t(count) * size_t(bytes_per_pixel);
    } else {
        return;
    }
    // A file shorter than its pixels is refused rather than read in part.
    if (length < data_offset || length - data_offset < data_bytes) return;

    std::shared_ptr<uint32_t[]> pixels(new (std::nothrow) uint32_t[size_t(count)]);
    if (!pixels) return;
    const uint8_t *source = bytes + data_offset;
    for (int32_t row = 0; row < height; ++row) {
        uint32_t *out = pixels.get() + size_t(height - 1 - row) * size_t(width);
        for (int32_t x = 0; x < width; ++x) {
            if (type == 1) {
                const uint8_t *entry = bytes + tga_header_size + 3 * size_t(*source++);
                out[x] = pixel(entry[0], entry[1], entry[2], 255);
            } else if (bytes_per_pixel == 3) {
                out[x] = pixel(source[0], source[1], source[2], 255);
                source += 3;
            } else {
                out[x] = pixel(source[0], source[1], source[2], source[3]);
                source += 4;
            }
        }
    }
    image.pixels = std::move(pixels);
    image.width = width;
    image.height = height;
}

void intersect_clip(DrawClip &a, const DrawClip &b) {
    a.no_invalidate = b.no_invalidate;
    if (a.right < b.left || a.bottom < b.top || a.left > b.right || a.top > b.bottom) {
        a.right = a.left;
        a.bottom = a.top;
        return;
    }
    if (b.left > a.left) a.left = b.left;
    if (b.top > a.top) a.top = b.top;
    if (b.right < a.right) a.right = b.right;
    if (b.bottom < a.bottom) a.bottom = b.bottom;
}

} // namespace corvane
