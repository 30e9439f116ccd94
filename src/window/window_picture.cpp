/*
 * Copies the back buffer into a packed RGB array under the window lock, then encodes that copy
 * with libpng after the lock is released, so file writing does not hold up others needing the
 * lock. An empty buffer returns before the file is opened, leaving an existing one untouched.
 */
#include "window/window_picture.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/platform.h"
#include "window/mixer_window.h"

namespace corvane {
namespace {

// libpng reports errors by longjmp: nothing here changes after setjmp.
bool encode_rgb(std::FILE *file, const uint8_t *rgb, int32_t width, int32_t height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // An error in a libpng call below jumps back here with a non-zero value; the file stays open
    // for the caller to close.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y) png_write_row(png, rgb + size_t(y) * size_t(width) * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool write_window_png(MixerWindow &window, const char *path) {
    std::vector<uint8_t> rgb;
    int32_t width = 0, height = 0;
    {
        platform::LockGuard hold(window.lock);
        const PixelSurface &s = window.back_buffer;
        if (s.empty()) return false;
        width = s.width;
        height = s.height;
        rgb.resize(size_t(width) * size_t(height) * 3);
        for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
            // Pixel 0x00336699 becomes the bytes 33, 66, 99 (hex).
            const uint32_t p = s.pixels[i];
            rgb[3 * i] = uint8_t(p >> 16);
            rgb[3 * i + 1] = uint8_t(p >> 8);
            rgb[3 * i + 2] = uint8_t(p);
        }
    }
    std::FILE *file = platform::file_open(path, "wb");
    if (!file) return false;
    const bool encoded = encode_rgb(file, rgb.data(), width, height);
    // fclose stands first so that the file is closed even after a failed encoding; buffered data
    // that cannot be written at close also gives false.
    return std::fclose(file) == 0 && encoded;
}

} // namespace corvane
