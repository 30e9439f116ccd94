/*
 * Encodes pixels as PNG or TGA files held in memory. Both start from the canvas's straight-alpha
 * RGBA bytes; PNG goes through libpng with a callback that collects the output, while TGA is
 * assembled by hand.
 */
#include "image_files.h"

#include <png.h>

namespace corvane::skingen {
namespace {

// libpng calls this for each piece of output; the io pointer is the vector given to
// png_set_write_fn.
void append_to_vector(png_structp png, png_bytep data, png_size_t length) {
    auto *out = static_cast<std::vector<uint8_t> *>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flush_nothing(png_structp) {}

} // namespace

std::vector<uint8_t> encode_png(const Canvas &canvas) {
    return encode_png_rgba(canvas.width(), canvas.height(), canvas.rgba8());
}

std::vector<uint8_t> encode_png_rgba(int width, int height, const std::vector<uint8_t> &pixels) {
    std::vector<uint8_t> out;
    // Rows are addressed directly in the buffer, so its size must match exactly. Every failure
    // returns an empty vector.
    if (width < 1 || height < 1 || pixels.size() != size_t(width) * size_t(height) * 4) return {};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, where its structures are freed and partial
    // output is dropped.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return {};
    }
    png_set_write_fn(png, &out, append_to_vector, flush_nothing);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, &pixels[size_t(y) * size_t(width) * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> encode_tga(const Canvas &canvas) {
    int w = canvas.width(), h = canvas.height();
    std::vector<uint8_t> out(18, 0);
    out[2] = 2; // uncompressed true colour
    // Sizes are stored low byte first: a width of 300 becomes 44, then 1. Two bytes limit each
    // side to 65535.
    out[12] = uint8_t(w & 255);
    out[13] = uint8_t(w >> 8);
    out[14] = uint8_t(h & 255);
    out[15] = uint8_t(h >> 8);
    out[16] = 32;
    out[17] = 8; // 8 alpha bits, origin at the bottom left
    std::vector<uint8_t> rgba = canvas.rgba8();
    out.reserve(out.size() + rgba.size());
    // Rows go out bottom first to match the origin in the header, with each pixel's bytes in the
    // order B, G, R, A.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t *p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
            out.push_back(p[3]);
        }
    }
    return out;
}

} // namespace corvane::skingen
