// The pixel kernels every renderer stands on: the blend formula bit for
// bit, the row kernel against it, and the cutting rules of the image copy.
#include "window/pixels.h"
#include "window/window_fixture.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace corvane {
namespace {

using test::pattern;
using test::solid;

// Pixels carry alpha in the top byte, and that byte goes through the same blend as the three
// colour channels.
struct BlendCase {
    uint32_t source, destination, expected;
    const char *what;
};

// Expected values are worked out by hand from (s * a + d * (255 - a)) >> 8. In the half alpha row
// a is 128: the top byte gives (128 * 128 + 255 * 127) >> 8 = 190 = 0xbe, and the lowest gives
// (255 * 127) >> 8 = 126 = 0x7e.
const BlendCase blend_cases[] = {
    {0xffffffffu, 0x00000000u, 0xfefefefeu, "opaque white: 255 becomes 254"},
    {0xff000000u, 0xffffffffu, 0xfe000000u, "opaque black hides the destination"},
    {0x00000000u, 0xffffffffu, 0xfefefefeu, "transparent: each channel c becomes c * 255 >> 8"},
    {0x00123456u, 0x80010203u, 0x7f000102u, "transparent source: c - 1, 0 stays 0"},
    {0x80ff0000u, 0xff0000ffu, 0xbe7f007eu, "half alpha mixes channels, alpha too"},
    {0x01ffffffu, 0x00000000u, 0x00000000u, "alpha 1 of white over black rounds down"},
    {0xfe808080u, 0xff808080u, 0xfd7f7f7fu, "alpha 254, equal channels"},
};

TEST(BlendPixel, FollowsTheFormulaChannelByChannel) {
    for (const BlendCase &c : blend_cases) EXPECT_EQ(blend_pixel(c.source, c.destination), c.expected) << c.what;
}

TEST(BlendPixel, EqualsTheFormulaOnEveryChannelForRandomPixels) {
    // The fixed seed makes a failing pixel pair come up again on each run.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        const uint32_t s = random(), d = random();
        const uint32_t a = s >> 24;
        uint32_t expected = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t sc = (s >> shift) & 0xff, dc = (d >> shift) & 0xff;
            // The weights a and 255 - a add up to 255, so the sum is at most 255 * 255 = 65025 and
            // the shifted result at most 254. It fits its byte, and the OR cannot spill into the
            // next channel.
            expected |= ((sc * a + dc * (255 - a)) >> 8) << shift;
        }
        ASSERT_EQ(blend_pixel(s, d), expected) << std::hex << s << " over " << d;
    }
}

class BlendRowKernel : public ::testing::TestWithParam<BlendKernel> {};

TEST_P(BlendRowKernel, GivesTheBitsOfBlendPixelAtEveryLengthAndAlphaMix) {
    // The skip leaves the test before the kernel runs, since an unsupported instruction would end
    // the whole process.
    if (!blend_kernel_available(GetParam())) GTEST_SKIP() << "this processor lacks the kernel's instructions";
    std::mt19937 random(11);
    // Runs of transparent and opaque pixels take the kernel's short cuts;
    // mixed runs the full arithmetic.
    const uint32_t alphas[] = {0x00, 0xff, 0x80, 0x01, 0xfe};
    // Lengths 0 to 39 take in the empty row, rows shorter than a vector, and full vectors with a
    // remainder: 39 is two 16-pixel AVX-512 vectors and 7 pixels over.
    for (int length = 0; length < 40; ++length)
        for (int run = 0; run < 6; ++run) {
            std::vector<uint32_t> source(static_cast<size_t>(length)), destination(source), expected(source);
            for (int i = 0; i < length; ++i) {
                // Runs 0 to 4 hold one alpha for the whole row; run 5 draws a new one for each
                // pixel, so different alphas meet within one vector.
                const uint32_t alpha = run < 5 ? alphas[run] : random() >> 24;
                source[size_t(i)] = alpha << 24 | (random() & 0xffffffu);
                destination[size_t(i)] = random();
                // Must be taken before the kernel runs, because the kernel writes its result over
                // the destination row.
                expected[size_t(i)] = blend_pixel(source[size_t(i)], destination[size_t(i)]);
            }
            blend_row_with(GetParam(), source.data(), destination.data(), length);
            ASSERT_EQ(destination, expected) << "length " << length << " run " << run;
        }
}

// Indexes the names by the enumerator's number, so their order must match BlendKernel. A kernel
// added to the suite needs its name here too, or the read runs past the array.
std::string kernel_name(const ::testing::TestParamInfo<BlendKernel> &info) {
    static const char *const names[] = {"plain", "sse2", "avx2", "avx512"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Kernels, BlendRowKernel,
                         ::testing::Values(BlendKernel::plain, BlendKernel::sse2, BlendKernel::avx2,
                                           BlendKernel::avx512),
                         kernel_name);

TEST(BlendRow, TheChosenKernelGivesTheSameBits) {
    std::mt19937 random(5);
    std::vector<uint32_t> source(1000), destination(1000), expected(1000);
    for (size_t i = 0; i < source.size(); ++i) {
        source[i] = random();
        destination[i] = random();
        expected[i] = blend_pixel(source[i], destination[i]);
    }
    blend_row(source.data(), destination.data(), 1000);
    EXPECT_EQ(destination, expected);
}

// An 8 x 6 surface filled with 1, an image whose pixels are 0x??00yyxx.
struct Surface {
    // The value 1 marks an untouched pixel, so a test has to draw some other value for changed()
    // to see it. The vector must stay declared before the surface, which takes its data pointer
    // during initialisation; a copied Surface would still point at the first one's pixels.
    std::vector<uint32_t> pixels = std::vector<uint32_t>(48, 1u);
    PixelSurface surface{pixels.data(), 8, 6};
    uint32_t at(int x, int y) const { return pixels[size_t(y * 8 + x)]; }
    // The rectangle that changed, or an empty one.
    Rect changed() const {
        // Starts inside out, so the first changed pixel sets all four edges: (2, 1) alone gives
        // {2, 1, 3, 2}, right and bottom being exclusive. The result is a bounding box and does
        // not show gaps inside it.
        Rect r{8, 6, 0, 0};
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                if (at(x, y) != 1u) {
                    r.left = std::min(r.left, x);
                    r.top = std::min(r.top, y);
                    r.right = std::max(r.right, x + 1);
                    r.bottom = std::max(r.bottom, y + 1);
                }
        return r.empty() ? Rect{} : r;
    }
};

// The destination position and size come first, then the source position in the image. The
// rectangles hold edges, not sizes, and the last two fields are not read when nothing is expected
// to change.
struct BlitCase {
    const char *what;
    int32_t x, y, w, h, sx, sy;
    Rect clip;
    Rect expected;              // what changes
    int32_t first_sx, first_sy; // source pixel at the expected rectangle's top-left
};

// Image 5 x 4 (pixel = 0xff000000 + x + 256 y).
const BlitCase blit_cases[] = {
    {"inside", 1, 1, 3, 2, 0, 0, {0, 0, 8, 6}, {1, 1, 4, 3}, 0, 0},
    {"clip left moves the source", 1, 1, 3, 2, 0, 0, {2, 0, 8, 6}, {2, 1, 4, 3}, 1, 0},
    {"clip top moves the source", 1, 1, 3, 3, 0, 0, {0, 3, 8, 6}, {1, 3, 4, 4}, 0, 2},
    {"clip right", 1, 1, 3, 2, 0, 0, {0, 0, 3, 6}, {1, 1, 3, 3}, 0, 0},
    {"clip bottom", 1, 1, 3, 3, 0, 0, {0, 0, 8, 2}, {1, 1, 4, 2}, 0, 0},
    {"cut to the image's width and height", 0, 0, 9, 9, 2, 1, {0, 0, 8, 6}, {0, 0, 3, 3}, 2, 1},
    {"cut to the surface", 6, 4, 5, 4, 0, 0, {0, 0, 100, 100}, {6, 4, 8, 6}, 0, 0},
    {"left of the surface", -2, 0, 5, 1, 0, 0, {-10, -10, 100, 100}, {0, 0, 3, 1}, 2, 0},
    {"source left of the image", 2, 2, 3, 1, -1, 0, {0, 0, 8, 6}, {3, 2, 5, 3}, 0, 0},
    {"source above the image", 2, 2, 1, 3, 0, -2, {0, 0, 8, 6}, {2, 4, 3, 5}, 0, 0},
    {"empty clip", 1, 1, 3, 2, 0, 0, {4, 4, 4, 4}, {}, 0, 0},
    {"zero width", 1, 1, 0, 2, 0, 0, {0, 0, 8, 6}, {}, 0, 0},
    {"negative height", 1, 1, 2, -3, 0, 0, {0, 0, 8, 6}, {}, 0, 0},
    {"source beyond the image", 0, 0, 2, 2, 5, 0, {0, 0, 8, 6}, {}, 0, 0},
    {"far away", 1000000, 1000000, 5, 4, 0, 0, {0, 0, 2000000, 2000000}, {}, 0, 0},
};

// A cut on the left or top moves the source along with the destination. For "source left of the
// image", column -1 does not exist, so x goes from 2 to 3, the width from 3 to 2 and sx from -1 to
// 0, which changes columns 3 and 4.
TEST(Blit, CutsAtEachClipSideTheImageAndTheSurface) {
    const SkinImage image = pattern(5, 4, 0xff000000u);
    for (const BlitCase &c : blit_cases) {
        SCOPED_TRACE(c.what);
        Surface s;
        blit(s.surface, c.x, c.y, c.w, c.h, image, c.sx, c.sy, BlitMode::copy,
             DrawClip{c.clip.left, c.clip.top, c.clip.right, c.clip.bottom, 1});
        const Rect r = s.changed();
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
        if (!r.empty()) {
            // Each pixel of the pattern has its own value, so comparing one corner is enough to
            // show a source offset that did not follow the cut.
            EXPECT_EQ(s.at(r.left, r.top), image.at(c.first_sx, c.first_sy));
        }
    }
}

TEST(Blit, ModesCopyBlendAndKeyByAlpha) {
    SkinImage image = solid(4, 1, 0);
    image.pixels[0] = 0xff102030u; // opaque
    image.pixels[1] = 0x80102030u; // alpha 128: keyed in, blended half
    image.pixels[2] = 0x7f102030u; // alpha 127: keyed out
    image.pixels[3] = 0x00102030u; // transparent
    const uint32_t under = 0xff808080u;
    const DrawClip clip{0, 0, 8, 6, 1};
    struct ModeCase {
        BlitMode mode;
        uint32_t expected[4];
    };
    // Key mode writes the source pixel unchanged from alpha 128 up and leaves the destination
    // alone below that. Blend mode still alters the destination under a transparent pixel: 0x80
    // becomes 128 * 255 >> 8 = 0x7f.
    const ModeCase cases[] = {
        {BlitMode::copy, {0xff102030u, 0x80102030u, 0x7f102030u, 0x00102030u}},
        {BlitMode::blend,
         {blend_pixel(0xff102030u, under), blend_pixel(0x80102030u, under), blend_pixel(0x7f102030u, under),
          blend_pixel(0x00102030u, under)}},
        {BlitMode::key, {0xff102030u, 0x80102030u, under, under}},
    };
    for (const ModeCase &c : cases) {
        Surface s;
        // Filling in place keeps the vector's storage, so the surface's pointer stays valid.
        std::fill(s.pixels.begin(), s.pixels.end(), under);
        blit(s.surface, 0, 0, 4, 1, image, 0, 0, c.mode, clip);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(s.at(i, 0), c.expected[i]) << "mode " << int(c.mode) << " pixel " << i;
    }
}

// The first call has no pixels to write to and passes by returning; the second has a real surface,
// which must keep its fill.
TEST(Blit, NothingHappensWithoutSurfaceOrImage) {
    Surface s;
    blit(PixelSurface{}, 0, 0, 4, 4, pattern(4, 4, 0xff000000u), 0, 0, BlitMode::copy, DrawClip{0, 0, 8, 6, 1});
    blit(s.surface, 0, 0, 4, 4, SkinImage{}, 0, 0, BlitMode::copy, DrawClip{0, 0, 8, 6, 1});
    EXPECT_TRUE(s.changed().empty());
}

TEST(FillRect, StaysInsideTheClipAndTheSurface) {
    Surface s;
    // The top edge, 3, comes from the rectangle and the other three from the clip: {-5, 3, 100,
    // 100} cut by {1, 0, 6, 5} leaves {1, 3, 6, 5}.
    fill_rect(s.surface, Rect{-5, 3, 100, 100}, 7u, DrawClip{1, 0, 6, 5, 1});
    const Rect r = s.changed();
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 3);
    EXPECT_EQ(r.right, 6);
    EXPECT_EQ(r.bottom, 5);
}

} // namespace
} // namespace corvane
