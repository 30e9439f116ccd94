// PNG decoding through libpng, from memory.
//
// libpng reports errors by longjmp, which skips C++ destructors: the code
// between setjmp and the end of decoding holds only plain pointers, kept in
// a PngJob outside that frame, and the caller frees them.
#include <png.h>

#include <cstdlib>
#include <cstring>

#include "skin/skin_image.h"

namespace corvane {
namespace {

struct PngJob {
    const uint8_t *data;
    size_t size;
    size_t position;
    int64_t max_pixels;
    uint32_t *pixels; // malloc'ed, width * height
    png_bytep *rows;  // malloc'ed, one per row
    uint32_t width;
    uint32_t height;
};

void silent_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void silent_warning(png_structp, png_const_charp) {}

// The cursor never passes the given length: asking for more is an error.
void read_from_memory(png_structp png, png_bytep out, size_t bytes) {
    PngJob *job = static_cast<PngJob *>(png_get_io_ptr(png));
    if (bytes > job->size - job->position) png_error(png, "truncated");
    std::memcpy(out, job->data + job->position, bytes);
    job->position += bytes;
}

bool run(PngJob &job) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, silent_error, silent_warning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &job, read_from_memory);
    png_set_user_limits(png, max_image_side, max_image_side);
    png_set_chunk_malloc_max(png, 8u << 20);
    png_read_info(png, info);

    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || int64_t(width) * int64_t(height) > job.max_pixels) png_error(png, "too large");

    // Every transformation is set before png_read_update_info, which sizes
    // the rows: grey to RGB, palette to RGB, transparency chunk to alpha,
    // blue-green-red order, a filler alpha of 255 where there is none.
    // Beyond that: 16-bit samples scaled to 8 (grey of 1, 2 and 4 bits is
    // expanded to 8 by the grey-to-RGB step), and interlaced images
    // assembled by libpng.
    int colour = png_get_color_type(png, info);
    bool alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0;
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
        alpha = true;
    }
    png_set_bgr(png);
    if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    if (png_get_bit_depth(png, info) == 16) png_set_scale_16(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    if (png_get_rowbytes(png, info) != size_t(width) * 4 || png_get_bit_depth(png, info) != 8 ||
        png_get_channels(png, info) != 4)
        png_error(png, "unexpected row format");

    job.pixels = static_cast<uint32_t *>(std::malloc(size_t(width) * size_t(height) * 4));
    job.rows = static_cast<png_bytep *>(std::malloc(size_t(height) * sizeof(png_bytep)));
    if (!job.pixels || !job.rows) png_error(png, "out of memory");
    for (png_uint_32 r = 0; r < height; ++r) job.rows[r] = reinterpret_cast<png_bytep>(job.pixels + size_t(r) * width);
    png_read_image(png, job.rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    job.width = width;
    job.height = height;
    return true;
}

} // namespace

void decode_png(SkinImage &image, const uint8_t *bytes, size_t length, int64_t max_pixels) {
    image = SkinImage{};
    if (!bytes || length < 8 || png_sig_cmp(bytes, 0, 8) != 0) return;
    PngJob job{bytes, length, 0, max_pixels < max_image_pixels ? max_pixels : max_image_pixels, nullptr, nullptr, 0, 0};
    bool ok = run(job);
    std::free(job.rows);
    if (!ok) {
        std::free(job.pixels);
        return;
    }
    image.pixels = std::shared_ptr<uint32_t[]>(job.pixels, std::free);
    image.width = int32_t(job.width);
    image.height = int32_t(job.height);
}

} // namespace corvane
