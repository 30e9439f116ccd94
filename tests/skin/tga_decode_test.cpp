/*
 * Checks the TGA decoder and the clip-rectangle intersection against input built in memory. The
 * decoder cases assemble file bytes with the fixture helpers, sometimes patch or cut them, and
 * pass pointer and length to decode_tga, which fills a SkinImage in place. Decoded pixels are
 * compared top row first, although the files hold the bottom row first. A refusal shows only in
 * the state of the image, so those cases all end in the same helper. The clip cases stand apart
 * and need no image.
 */
#include "skin/skin_image.h"

#include <gtest/gtest.h>

#include "skin/skin_fixtures.h"

namespace corvane {
namespace {

using test::bgra;
using test::Bytes;
using test::make_tga;
using test::tga_header;

// The empty state is null pixels with both sides at -1, not 0, so a decoder that only drops the
// pixels fails here.
void expect_no_image(const SkinImage &image) {
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.width, -1);
    EXPECT_EQ(image.height, -1);
}

// Call this only on an image that holds pixels: with both sides at -1 the unsigned product wraps
// to 1, and one pixel would be read through a null pointer.
std::vector<uint32_t> pixels_of(const SkinImage &image) {
    return std::vector<uint32_t>(image.pixels.get(), image.pixels.get() + size_t(image.width) * size_t(image.height));
}

// All six pixels differ, alpha included, so a swapped row, column or channel shows up in the
// comparison.
const std::vector<uint32_t> two_by_three = {
    bgra(1, 2, 3, 10),    bgra(4, 5, 6, 20),    // top row
    bgra(7, 8, 9, 30),    bgra(10, 11, 12, 40), //
    bgra(13, 14, 15, 50), bgra(16, 17, 18, 60), // bottom row
};

TEST(DecodeTga, TrueColourRowsComeOutUpright) {
    SkinImage image;
    Bytes file = make_tga(2, 3, two_by_three, 24);
    decode_tga(image, file.data(), file.size());
    ASSERT_TRUE(image.has_image());
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 3);
    // A 24-bit file stores no alpha, so the expected pixels have theirs forced to 255.
    std::vector<uint32_t> opaque;
    for (uint32_t p : two_by_three) opaque.push_back(p | 0xFF000000u);
    EXPECT_EQ(pixels_of(image), opaque);

    // Decoding into the image that still holds the first result also shows that old pixels are
    // replaced.
    file = make_tga(2, 3, two_by_three, 32);
    decode_tga(image, file.data(), file.size());
    EXPECT_EQ(pixels_of(image), two_by_three);
}

TEST(DecodeTga, TopDownDescriptorIsStillTurnedOver) {
    SkinImage image;
    Bytes file = make_tga(2, 3, two_by_three, 32);
    // Byte 17 is the descriptor. Only the flag changes, the rows stay stored bottom-up, so the
    // expected pixels are the same as without it.
    file[17] = 0x20;
    decode_tga(image, file.data(), file.size());
    EXPECT_EQ(pixels_of(image), two_by_three);
}

TEST(DecodeTga, ColourMappedWith24BitPalette) {
    Bytes file = tga_header(1, 24, 3, 2, 8);
    for (int i = 0; i < 256; ++i) {
        file.push_back(uint8_t(i));       // blue
        file.push_back(uint8_t(255 - i)); // green
        file.push_back(7);                // red
    }
    // The first three indices are the bottom row. The top left pixel therefore uses entry 253,
    // which is blue 253, green 255 - 253 = 2, red 7.
    const uint8_t bottom_up[] = {0, 1, 2, 253, 254, 255};
    file.insert(file.end(), bottom_up, bottom_up + 6);
    SkinImage image;
    decode_tga(image, file.data(), file.size());
    ASSERT_TRUE(image.has_image());
    EXPECT_EQ(image.at(0, 0), bgra(253, 2, 7, 255));
    EXPECT_EQ(image.at(2, 0), bgra(255, 0, 7, 255));
    EXPECT_EQ(image.at(1, 1), bgra(1, 254, 7, 255));
}

// Each row spoils one thing of an otherwise good 4 x 2 file.
TEST(DecodeTga, RefusesWhatItCannotDecode) {
    struct Case {
        const char *what;
        Bytes file;
    };
    // The pixel byte count is passed separately from the size, so a case can claim more than the
    // file holds.
    auto true_colour = [](int type, int w, int h, int bits, size_t pixel_bytes) {
        Bytes f = tga_header(type, 0, w, h, bits);
        f.resize(f.size() + pixel_bytes, 0x55);
        return f;
    };
    auto mapped = [](int map_bits, int bits) {
        Bytes f = tga_header(1, map_bits, 4, 2, bits);
        // Header, 256 palette entries of 3 bytes, then one index byte for each of the 4 x 2
        // pixels: 794 bytes.
        f.resize(18 + 768 + 8, 1);
        return f;
    };
    const Case cases[] = {
        {"run-length encoded (type 10)", true_colour(10, 4, 2, 24, 24)},
        {"grey (type 3)", true_colour(3, 4, 2, 8, 8)},
        {"16 bits per pixel", true_colour(2, 4, 2, 16, 16)},
        {"colour map of 16-bit entries", mapped(16, 8)},
        {"colour map with 16-bit indices", mapped(24, 16)},
        {"width 0", true_colour(2, 0, 2, 24, 24)},
        {"negative width", true_colour(2, -4, 2, 24, 24)},
        {"negative height", true_colour(2, 4, -2, 24, 24)},
        {"one byte short of its pixels", true_colour(2, 4, 2, 24, 23)},
        {"palette cut short",
         [] {
             Bytes f = tga_header(1, 24, 4, 2, 8);
             // The palette alone would end at byte 786.
             f.resize(500);
             return f;
         }()},
        {"indices cut short",
         [&] {
             Bytes f = mapped(24, 8);
             f.pop_back();
             return f;
         }()},
        {"32767 x 32767 claimed by a small file", true_colour(2, 32767, 32767, 32, 100)},
        {"header only", tga_header(2, 0, 4, 2, 24)},
        {"shorter than a header", Bytes(17, 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SkinImage image;
        // Starting from a width other than -1 proves that the decoder resets the field itself.
        image.width = 5; // a decoder that fails leaves no image at all
        decode_tga(image, c.file.data(), c.file.size());
        expect_no_image(image);
    }
    SkinImage image;
    decode_tga(image, nullptr, 0);
    expect_no_image(image);
}

TEST(DecodeTga, DepthIsBitsDividedBy8AndSizeIsExact) {
    // 31 bits count as 3 bytes per pixel; the exact length decodes.
    Bytes file = tga_header(2, 0, 4, 2, 31);
    // 31 / 8 rounds down to 3, so 4 x 2 pixels take 24 bytes, and alpha comes out as 255 as for 24
    // bits.
    file.resize(18 + 24, 0x40);
    SkinImage image;
    decode_tga(image, file.data(), file.size());
    ASSERT_TRUE(image.has_image());
    EXPECT_EQ(image.at(3, 1), bgra(0x40, 0x40, 0x40, 255));
}

TEST(DecodeTga, PixelLimitRefusesBeforeReading) {
    Bytes file = test::solid_tga(4, 4);
    SkinImage image;
    // The image has 16 pixels: a limit of 15 refuses it and 16 accepts it, so the limit is
    // inclusive.
    decode_tga(image, file.data(), file.size(), 15);
    expect_no_image(image);
    decode_tga(image, file.data(), file.size(), 16);
    EXPECT_TRUE(image.has_image());
}

TEST(DecodeTga, SidesBeyondTheLimitAreRefused) {
    // Within the pixel limit, but wider or taller than an image may be.
    SkinImage image;
    Bytes file = test::solid_tga(max_image_side + 1, 1);
    decode_tga(image, file.data(), file.size());
    expect_no_image(image);
    file = test::solid_tga(1, max_image_side + 1);
    decode_tga(image, file.data(), file.size());
    expect_no_image(image);
    // The largest side itself is still accepted, which pins the boundary from both directions.
    file = test::solid_tga(max_image_side, 1);
    decode_tga(image, file.data(), file.size());
    ASSERT_TRUE(image.has_image());
    EXPECT_EQ(image.width, max_image_side);
}

// The first clip is narrowed in place and takes no_invalidate from the second, even when they
// don't overlap. Disjoint clips collapse to an empty rectangle at the first one's left and top,
// such as {30, 40, 30, 40}, whereas touching ones keep the shared edge at 10.
TEST(IntersectClip, CutsToTheCommonRectangle) {
    struct Case {
        const char *what;
        DrawClip a, b, expected;
    };
    const Case cases[] = {
        {"overlap", {0, 0, 10, 10, 0}, {5, 2, 20, 8, 1}, {5, 2, 10, 8, 1}},
        {"inside", {0, 0, 10, 10, 1}, {2, 3, 4, 5, 0}, {2, 3, 4, 5, 0}},
        {"touching edges meet with zero width", {0, 0, 10, 10, 0}, {10, 0, 20, 10, 0}, {10, 0, 10, 10, 0}},
        {"disjoint to the right", {0, 0, 10, 10, 0}, {11, 0, 20, 10, 1}, {0, 0, 0, 0, 1}},
        {"disjoint to the left", {30, 40, 50, 60, 0}, {0, 40, 29, 60, 0}, {30, 40, 30, 40, 0}},
        {"disjoint below", {30, 40, 50, 60, 0}, {30, 61, 50, 70, 0}, {30, 40, 30, 40, 0}},
        {"disjoint above", {30, 40, 50, 60, 0}, {30, 0, 50, 39, 0}, {30, 40, 30, 40, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DrawClip a = c.a;
        intersect_clip(a, c.b);
        EXPECT_EQ(a.left, c.expected.left);
        EXPECT_EQ(a.top, c.expected.top);
        EXPECT_EQ(a.right, c.expected.right);
        EXPECT_EQ(a.bottom, c.expected.bottom);
        EXPECT_EQ(a.no_invalidate, c.expected.no_invalidate);
    }
}

} // namespace
} // namespace corvane
