// File encodings of the skin's pictures: PNG through libpng, and
// uncompressed 32-bit TGA (blue, green, red, alpha; rows bottom-up), the two
// forms the skin loader decodes.
#pragma once

#include "canvas.h"

#include <cstdint>
#include <vector>

namespace corvane::skingen {

// 8-bit RGBA PNG of the canvas. Empty when libpng fails.
std::vector<uint8_t> encode_png(const Canvas &canvas);
// 8-bit RGBA PNG of `width` x `height` pixels given as R, G, B, A bytes,
// rows top first. Empty when libpng fails.
std::vector<uint8_t> encode_png_rgba(int width, int height, const std::vector<uint8_t> &rgba);
// Uncompressed true-colour TGA, 32 bits per pixel with 8 alpha bits.
std::vector<uint8_t> encode_tga(const Canvas &canvas);

} // namespace corvane::skingen
