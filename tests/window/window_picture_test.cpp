// Golden pictures: the default skin drawn headless at 2, 16 and 64 tracks
// with set values, MIDI-bound controls, docked strips, a hidden part, a
// scrolled strip area and moving meters. Each is compared as an exact
// checksum of its pixels outside the name boxes (text is the platform's,
// everything else integer arithmetic), so a control drawn one pixel off,
// a wrong frame or a wrong blend fails. The pictures are written next to
// the test executable (window-golden-*.png) to be looked at.
#include "window_scene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace corvane {
namespace {

using skintool::MeterLevel;
using skintool::Picture;
using skintool::Scene;
using skintool::StripName;

// Works on a copy in which the name boxes are set to 0, so every other pixel keeps its place in
// the hash. The picture's size does not enter it, hence the separate width and height checks.
uint64_t checksum_outside_text(const Picture &p) {
    std::vector<uint32_t> pixels = p.pixels;
    for (const Rect &r : p.text_boxes)
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x) pixels[size_t(y) * size_t(p.width) + size_t(x)] = 0;
    uint64_t h = 1469598103934665603ull; // FNV-1a
    for (uint32_t v : pixels)
        for (int i = 0; i < 4; ++i) {
            // Takes the low byte first by shifting, so the result does not depend on the machine's
            // byte order: 0xff200000 goes in as 00, 00, 20, ff.
            h ^= (v >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    return h;
}

// A negative right means the same level on both sides; a right of 0 is kept as 0.
MeterLevel level(StripKind kind, int32_t index, int32_t left, int32_t right = -1) {
    MeterLevel m;
    m.strip = StripName{kind, index};
    m.left = left;
    m.right = right < 0 ? left : right;
    return m;
}

MeterLevel every_meter(int32_t l) {
    MeterLevel m;
    m.all = true;
    m.left = m.right = l;
    return m;
}

Scene two_tracks() {
    Scene s;
    s.tracks = 2;
    s.parameters = {{"0.Level", 15000}, {"1.Pan", 0},  {"0.Mode", 1},  {"1.RecMode", 2},  {"0.EqMidFreq", 565},
                    {"1.Aux2", 32768},  {"G1-Mix", 2}, {"G3-Mode", 2}, {"Master", 12000}, {"1.Output", 3}};
    s.bound = {{StripName{StripKind::track, 0}, 6},
               {StripName{StripKind::track, 1}, 0},
               {StripName{StripKind::track, 0}, 11},
               {StripName{StripKind::master, 0}, 0}};
    // Each inner list is one interval: first 30000 for all meters, then an entry of 9000 for all
    // and one of 32768 and 16000 for the master's two sides.
    s.meters = {{every_meter(30000)}, {every_meter(9000), level(StripKind::master, 0, 32768, 16000)}};
    return s;
}

Scene sixteen_tracks() {
    Scene s;
    s.tracks = 16;
    // Values rise with the strip number, so strips differ: Level runs from 0 to 14055, Pan from 0
    // to 120, EqMidFreq from 20 to 15020.
    for (int t = 0; t < 16; ++t) {
        s.parameters.push_back({std::to_string(t) + ".Level", 937 * t});
        s.parameters.push_back({std::to_string(t) + ".Pan", t * 8});
        s.parameters.push_back({std::to_string(t) + ".EqMidFreq", 20 + t * 1000});
    }
    s.parameters.push_back({"G2-Level", 0});
    s.hidden_parts = {1};
    s.docked = {StripName{StripKind::track, 3}, StripName{StripKind::group, 1}};
    s.bound = {{StripName{StripKind::track, 3}, 0}, {StripName{StripKind::group, 1}, 9}};
    s.names = {{StripName{StripKind::track, 0}, "Kick drum"}, {StripName{StripKind::group, 0}, "Drums"}};
    // Falling levels over five intervals: the marks stay at the peaks.
    for (int i = 0; i < 5; ++i) {
        std::vector<MeterLevel> interval;
        // Integer division: track 0 falls through 32768, 16384, 10922, 8192 and 6553, while track
        // 15 starts at 2768 and ends at 553.
        for (int t = 0; t < 16; ++t) interval.push_back(level(StripKind::track, t, (32768 - t * 2000) / (i + 1)));
        interval.push_back(level(StripKind::group, 1, 28000 - i * 5000));
        interval.push_back(level(StripKind::master, 0, 31000 - i * 3000, 25000 - i * 4000));
        s.meters.push_back(interval);
    }
    return s;
}

Scene sixty_four_tracks() {
    Scene s;
    s.tracks = 64;
    s.width = 1920;
    s.scroll = 3000;
    // Every third track gets a Mode, 1 for even numbers and 2 for odd ones; the tracks between get
    // none here.
    for (int t = 0; t < 64; t += 3) s.parameters.push_back({std::to_string(t) + ".Mode", t % 2 + 1});
    s.parameters.push_back({"40.Level", 0});
    s.hidden_parts = {0, 2};
    s.docked = {StripName{StripKind::group, 0}};
    s.undocked = {StripName{StripKind::master, 0}};
    s.bound = {{StripName{StripKind::track, 40}, 6}};
    s.meters = {{every_meter(20000)}, {every_meter(26000)}, {every_meter(4000)}};
    return s;
}

struct Golden {
    const char *name;
    Scene (*scene)();
    int32_t width, height;
    uint64_t checksum;
};

// When a drawing change is intended, look at the PNG and copy the checksum the failed test prints.
// The first entry must stay two_tracks, as a later test compares against goldens[0].
const Golden goldens[] = {
    {"two_tracks", two_tracks, 641, 650, 0x4f7ece21b47c5d20ull},
    {"sixteen_tracks", sixteen_tracks, 1873, 555, 0x2bc3e16fe8a74b70ull},
    {"sixty_four_tracks", sixty_four_tracks, 1920, 488, 0x520c7552a62e1504ull},
};

// Gives the caller a skin of its own on each call, so a test may alter it without touching another
// test's.
std::unique_ptr<SkinDescription> default_skin() {
    return load_skin_description(CORVANE_SKIN_ARCHIVE, nullptr, nullptr);
}

class GoldenPicture : public ::testing::TestWithParam<Golden> {};

TEST_P(GoldenPicture, MatchesItsChecksumOutsideTheNames) {
    const Golden &g = GetParam();
    std::unique_ptr<SkinDescription> skin = default_skin();
    ASSERT_TRUE(skin);
    Picture picture;
    std::string error;
    ASSERT_TRUE(skintool::render_scene(*skin, g.scene(), picture, error)) << error;
    // Written before the comparisons, so the picture is there to look at when they fail.
    skintool::write_picture_png(picture, std::string("window-golden-") + g.name + ".png");
    EXPECT_EQ(picture.width, g.width);
    EXPECT_EQ(picture.height, g.height);
    // Without text boxes the names' platform-dependent text would enter the checksum.
    EXPECT_FALSE(picture.text_boxes.empty());
    EXPECT_EQ(checksum_outside_text(picture), g.checksum)
        << std::hex << "0x" << checksum_outside_text(picture) << " (see window-golden-" << g.name << ".png)";
}

// GoogleTest takes letters, digits and underscores in these names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(DefaultSkin, GoldenPicture, ::testing::ValuesIn(goldens),
                         [](const ::testing::TestParamInfo<Golden> &info) { return std::string(info.param.name); });

TEST(GoldenPictureCheck, AControlOnePixelOffChangesThePicture) {
    std::unique_ptr<SkinDescription> skin = default_skin();
    ASSERT_TRUE(skin);
    Picture right, moved;
    std::string error;
    ASSERT_TRUE(skintool::render_scene(*skin, two_tracks(), right, error));
    // Moves the track strip's id 6 controls in the loaded skin itself, which is why the unmoved
    // picture is rendered first.
    for (ControlBinding &c : skin->track.controls)
        if (c.id == 6) c.x += 1;
    ASSERT_TRUE(skintool::render_scene(*skin, two_tracks(), moved, error));
    EXPECT_NE(checksum_outside_text(moved), checksum_outside_text(right));
    EXPECT_EQ(checksum_outside_text(right), goldens[0].checksum);
}

} // namespace
} // namespace corvane
