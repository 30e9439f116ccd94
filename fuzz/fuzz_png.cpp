// PNG decoder on arbitrary bytes; every decoded pixel is read back.
//
// Mutated chunks nearly always fail their CRC, which libpng checks first;
// the harness rewrites every complete chunk's CRC so that the mutations
// reach the chunk contents, the image data and the transformations. The
// decoder itself checks CRCs as always.
#include <cstddef>
#include <cstdint>
#include <vector>
#include <zlib.h>

#include "skin/skin_image.h"

namespace {

uint32_t be32(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void fix_crcs(std::vector<uint8_t> &png) {
    size_t at = 8;
    while (at + 12 <= png.size()) {
        uint64_t length = be32(&png[at]);
        if (length > png.size() - at - 12) break;
        uint32_t crc = uint32_t(crc32(0, &png[at + 4], uInt(length + 4)));
        uint8_t *out = &png[at + 8 + length];
        out[0] = uint8_t(crc >> 24);
        out[1] = uint8_t(crc >> 16);
        out[2] = uint8_t(crc >> 8);
        out[3] = uint8_t(crc);
        at += 12 + length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<uint8_t> png(data, data + size);
    fix_crcs(png);
    corvane::SkinImage image;
    corvane::decode_png(image, png.data(), png.size());
    if (image.pixels) {
        if (image.width < 1 || image.height < 1) __builtin_trap();
        uint32_t sum = 0;
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x) sum += image.at(x, y);
        (void)sum;
    } else if (image.width != -1 || image.height != -1) {
        __builtin_trap();
    }
    return 0;
}
