// TGA decoder on arbitrary bytes; every decoded pixel is read back.
#include <cstddef>
#include <cstdint>

#include "skin/skin_image.h"

// decode_tga gets the fuzz bytes as they come, and only two outcomes pass: pixels with both sides
// at least 1, or no pixels with both sides left at -1.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    corvane::SkinImage image;
    corvane::decode_tga(image, data, size);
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
