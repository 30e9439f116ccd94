/*
 * Checks decode_png() on PNG files built in memory, from the pixels it delivers to the files it
 * must refuse. Well-formed images come from make_png() by way of spec(), and decode() turns them
 * into a SkinImage whose pixels are compared as BGRA. Refused files go through expect_no_image(),
 * and png_claiming() assembles its chunks by hand so that the header can state extreme sizes. The
 * tests share no state and can run in any order.
 */
#include "skin/skin_image.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include "skin/skin_fixtures.h"

namespace corvane {
namespace {

using test::bgra;
using test::Bytes;
using test::make_png;
using test::PngSpec;

// A failure is not reported here; callers find out through has_image().
SkinImage decode(const Bytes &file) {
    SkinImage image;
    decode_png(image, file.data(), file.size());
    return image;
}

PngSpec spec(int colour_type, int depth, int width, std::vector<std::vector<uint16_t>> rows) {
    PngSpec s;
    s.colour_type = colour_type;
    s.bit_depth = depth;
    s.width = width;
    // Has to be read before the move below, which may leave rows empty. The rows hold samples and
    // not pixels, so an RGB row has three entries for each pixel of width.
    s.height = int(rows.size());
    s.rows = std::move(rows);
    return s;
}

// Each row: a PNG and the BGRA pixels of its first row.
TEST(DecodePng, EveryColourTypeBecomesBgra) {
    PngSpec palette = spec(3, 8, 3, {{0, 1, 2}});
    // Three entries of red, green and blue: 0 is red, 1 is green, 2 is (10, 20, 30). As BGRA,
    // entry 2 becomes bgra(30, 20, 10, 255).
    palette.palette = {255, 0, 0, 0, 255, 0, 10, 20, 30};
    PngSpec palette_alpha = palette;
    palette_alpha.transparency = {0, 128}; // entry 2 keeps 255
    PngSpec palette_low = spec(3, 2, 3, {{2, 1, 0}});
    palette_low.palette = palette.palette;
    PngSpec grey_key = spec(0, 8, 2, {{7, 9}});
    // For grey images PNG stores the transparent value in two bytes, high byte first, even at 8
    // bits, so {0, 9} means 9. The pixel with 9 gets alpha 0 and the one with 7 keeps 255.
    grey_key.transparency = {0, 9};

    struct Case {
        const char *what;
        PngSpec png;
        std::vector<uint32_t> first_row;
    };
    // Low depths are stretched to the full range: 1 of 3 at 2 bits gives 255 / 3 = 85, and 1 of 15
    // at 4 bits gives 17. At 16 bits 0x8080 becomes 0x80.
    const Case cases[] = {
        {"RGB gets alpha 255",
         spec(2, 8, 2, {{10, 20, 30, 40, 50, 60}}),
         {bgra(30, 20, 10, 255), bgra(60, 50, 40, 255)}},
        {"RGBA keeps its alpha",
         spec(6, 8, 2, {{10, 20, 30, 0, 40, 50, 60, 77}}),
         {bgra(30, 20, 10, 0), bgra(60, 50, 40, 77)}},
        {"grey 8 bits", spec(0, 8, 2, {{0, 200}}), {bgra(0, 0, 0, 255), bgra(200, 200, 200, 255)}},
        {"grey with alpha keeps alpha",
         spec(4, 8, 2, {{100, 5, 200, 250}}),
         {bgra(100, 100, 100, 5), bgra(200, 200, 200, 250)}},
        {"palette without transparency", palette, {bgra(0, 0, 255, 255), bgra(0, 255, 0, 255), bgra(30, 20, 10, 255)}},
        {"palette with transparency chunk",
         palette_alpha,
         {bgra(0, 0, 255, 0), bgra(0, 255, 0, 128), bgra(30, 20, 10, 255)}},
        {"palette of 2 bits", palette_low, {bgra(30, 20, 10, 255), bgra(0, 255, 0, 255), bgra(0, 0, 255, 255)}},
        {"grey with a transparent key", grey_key, {bgra(7, 7, 7, 255), bgra(9, 9, 9, 0)}},
        {"RGB 16 bits scaled to 8", spec(2, 16, 1, {{0xFFFF, 0x0000, 0x8080}}), {bgra(0x80, 0x00, 0xFF, 255)}},
        {"RGBA 16 bits scaled to 8",
         spec(6, 16, 1, {{0x0000, 0xFFFF, 0x0000, 0x8080}}),
         {bgra(0x00, 0xFF, 0x00, 0x80)}},
        {"grey 16 bits", spec(0, 16, 1, {{0xFFFF}}), {bgra(255, 255, 255, 255)}},
        {"grey 1 bit",
         spec(0, 1, 3, {{1, 0, 1}}),
         {bgra(255, 255, 255, 255), bgra(0, 0, 0, 255), bgra(255, 255, 255, 255)}},
        {"grey 2 bits", spec(0, 2, 2, {{1, 3}}), {bgra(85, 85, 85, 255), bgra(255, 255, 255, 255)}},
        {"grey 4 bits", spec(0, 4, 2, {{1, 15}}), {bgra(17, 17, 17, 255), bgra(255, 255, 255, 255)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = make_png(c.png);
        ASSERT_FALSE(file.empty());
        SkinImage image = decode(file);
        ASSERT_TRUE(image.has_image());
        EXPECT_EQ(image.width, c.png.width);
        EXPECT_EQ(image.height, c.png.height);
        for (size_t x = 0; x < c.first_row.size(); ++x) {
            SCOPED_TRACE(x);
            EXPECT_EQ(image.at(int32_t(x), 0), c.first_row[x]);
        }
    }
}

// Rows top first; an interlaced file gives the same pixels.
TEST(DecodePng, RowsAndInterlacing) {
    std::vector<std::vector<uint16_t>> rows;
    // Interlacing works on blocks of 8 by 8, so 11 by 9 leaves partial blocks on both sides. Red
    // follows x and green follows y, so no two pixels are equal and a misplaced one shows.
    for (int y = 0; y < 9; ++y) {
        std::vector<uint16_t> row;
        for (int x = 0; x < 11; ++x) {
            row.push_back(uint16_t(x * 20));
            row.push_back(uint16_t(y * 25));
            row.push_back(uint16_t((x + y) % 256));
        }
        rows.push_back(row);
    }
    PngSpec plain = spec(2, 8, 11, rows);
    PngSpec interlaced = plain;
    interlaced.interlaced = true;
    SkinImage a = decode(make_png(plain));
    SkinImage b = decode(make_png(interlaced));
    ASSERT_TRUE(a.has_image());
    ASSERT_TRUE(b.has_image());
    EXPECT_EQ(a.at(10, 8), bgra(18, 200, 200, 255));
    // Red is 3 * 20 = 60, green 2 * 25 = 50 and blue 3 + 2 = 5. The pixel at (10, 8) has equal red
    // and green, so this one catches a swap of the two.
    EXPECT_EQ(a.at(3, 2), bgra(5, 50, 60, 255));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 11; ++x) ASSERT_EQ(a.at(x, y), b.at(x, y)) << x << "," << y;
}

void expect_no_image(const Bytes &file) {
    SkinImage image;
    // A width set beforehand shows that a failed decode resets the image: if decode_png() returned
    // without touching it, the 3 would remain.
    image.width = 3;
    decode_png(image, file.data(), file.size());
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.width, -1);
    EXPECT_EQ(image.height, -1);
}

TEST(DecodePng, TruncatedOrDamagedGivesNoImage) {
    std::vector<std::vector<uint16_t>> rows(20, std::vector<uint16_t>(60, 77));
    Bytes good = make_png(spec(2, 8, 20, rows));
    ASSERT_TRUE(decode(good).has_image());
    // Cut anywhere: inside the signature, IHDR, IDAT, before IEND.
    for (size_t keep : {size_t(0), size_t(4), size_t(8), size_t(20), size_t(40), good.size() / 2, good.size() - 13,
                        good.size() - 1}) {
        // The signature takes 8 bytes and IHDR the next 25, so 20 cuts inside IHDR and 40 behind
        // it. IEND is 12 bytes long, so leaving out 13 also costs the chunk before it its last
        // byte.
        SCOPED_TRACE(keep);
        expect_no_image(Bytes(good.begin(), good.begin() + std::ptrdiff_t(keep)));
    }
    // A flipped byte inside the image data (its CRC no longer matches).
    Bytes damaged = good;
    // The last 16 bytes are IEND and the CRC before it, so this position still lies in the chunk's
    // data.
    damaged[good.size() - 20] ^= 0x40;
    expect_no_image(damaged);
    expect_no_image(test::solid_tga(2, 2));
}

// A PNG of zero pixels at any claimed size, with the right chunk CRCs and
// (where it fits in memory) all its rows, so only the size checks refuse it.
Bytes png_claiming(uint32_t width, uint32_t height) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length counts the data alone, while the CRC covers type and data. Both go out high byte
    // first, as do the sizes in IHDR: 4097 becomes 00 00 10 01.
    auto chunk = [&out](const char *type, const Bytes &data) {
        uint32_t n = uint32_t(data.size());
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(n >> s));
        Bytes body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        uint32_t crc = uint32_t(crc32(0, body.data(), uInt(body.size())));
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(crc >> s));
    };
    Bytes ihdr;
    for (uint32_t v : {width, height})
        for (int s = 24; s >= 0; s -= 8) ihdr.push_back(uint8_t(v >> s));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0}); // 8-bit RGB
    chunk("IHDR", ihdr);
    // Every row, as zeros, when that is at most 64 MB; a token otherwise.
    uint64_t rows_bytes = (uint64_t(width) * 3 + 1) * height;
    Bytes raw(rows_bytes <= (64u << 20) ? size_t(rows_bytes) : 16, 0);
    // compressBound() gives the worst case for the buffer; compress2() then puts the real length
    // into size, and the resize cuts off the rest.
    uLongf size = compressBound(uLong(raw.size()));
    Bytes idat(size);
    compress2(idat.data(), &size, raw.data(), uLong(raw.size()), 1);
    idat.resize(size);
    chunk("IDAT", idat);
    chunk("IEND", {});
    return out;
}

TEST(DecodePng, SizesBeyondTheLimitsAreRefused) {
    expect_no_image(png_claiming(max_image_side + 1, 1));
    expect_no_image(png_claiming(1, max_image_side + 1));
    // Its rows come to 12289 * 4097 = 50348033 bytes, under the 64 MB mark, so they are all in the
    // file and the refusal is down to the pixel count.
    expect_no_image(png_claiming(4096, 4097)); // within each side, too many pixels
    expect_no_image(png_claiming(0x7FFFFFFF, 0x7FFFFFFF));
    SkinImage wide = decode(png_claiming(max_image_side, 1));
    ASSERT_TRUE(wide.has_image());
    EXPECT_EQ(wide.width, max_image_side);

    Bytes small = make_png(spec(0, 8, 4, std::vector<std::vector<uint16_t>>(4, {1, 2, 3, 4})));
    SkinImage image;
    // The last argument limits the pixels, and the limit itself is allowed: 4 by 4 is 16, refused
    // at 15 and accepted at 16. The second call also shows that an image can be reused after a
    // refusal.
    decode_png(image, small.data(), small.size(), 15);
    EXPECT_FALSE(image.has_image());
    decode_png(image, small.data(), small.size(), 16);
    EXPECT_TRUE(image.has_image());
}

} // namespace
} // namespace corvane
