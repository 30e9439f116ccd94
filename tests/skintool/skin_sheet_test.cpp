// corvane-skin sheet: the PNG it writes decodes with the console's own
// decoder, has the reported size and shows the frames' pixels.
#include "commands.h"
#include "sheet.h"
#include "skintool_fixture.h"

#include "skin/skin_description.h"
#include "skin/skin_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace corvane {
namespace {

SkinImage decode_file(const std::string &path) {
    // Opened in binary mode so that no byte of the PNG is changed on the way in.
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SkinImage image;
    decode_png(image, bytes.data(), bytes.size());
    return image;
}

// The expected counts come from loading the same skin a second time instead of from fixed numbers,
// so the test still holds when the default skin gains or loses graphics.
TEST(SkinSheet, DefaultSkinSheetDecodesWithEveryFrame) {
    auto dir = testing::fresh_folder();
    std::string out = (dir / "sheet.png").string();
    skintool::SheetInfo info;
    std::string error;
    ASSERT_TRUE(skintool::write_sheet(CORVANE_SKIN_ARCHIVE, out, info, error)) << error;

    // The callback ignores whatever the loader reports; only the loaded description matters here.
    auto skin = load_skin_description(
        CORVANE_SKIN_ARCHIVE, [](void *, const char *, const char *) {}, nullptr);
    ASSERT_NE(skin, nullptr);
    size_t frames = 0;
    for (const SkinGraphic &g : skin->graphics) frames += g.frames.size();
    EXPECT_EQ(info.graphics, skin->graphics.size());
    EXPECT_EQ(info.frames, frames);

    SkinImage sheet = decode_file(out);
    ASSERT_TRUE(sheet.has_image());
    EXPECT_EQ(sheet.width, info.width);
    EXPECT_EQ(sheet.height, info.height);
    // The track background is a single image, so a sheet lower than it could not show it in full.
    EXPECT_GE(sheet.height, skin->track.background.height);
}

TEST(SkinSheet, ShowsEachFramesPixels) {
    // The small skin's only pure red image (8 x 6) is frame 1 of two
    // graphics, so the sheet holds exactly 96 pure red pixels.
    auto dir = testing::fresh_folder();
    std::string path = testing::TestSkin::good().write_zip(dir);
    std::string out = (dir / "sheet.png").string();
    skintool::SheetInfo info;
    std::string error;
    ASSERT_TRUE(skintool::write_sheet(path, out, info, error)) << error;
    EXPECT_EQ(info.graphics, 6u);
    // Five graphics with two frames each and the scrollbar with four make 5 * 2 + 4 = 14.
    EXPECT_EQ(info.frames, 14u);
    SkinImage sheet = decode_file(out);
    ASSERT_TRUE(sheet.has_image());
    int red = 0;
    for (int32_t y = 0; y < sheet.height; ++y)
        for (int32_t x = 0; x < sheet.width; ++x) red += sheet.at(x, y) == 0xffff0000u;
    // One red frame is 8 * 6 = 48 pixels. A frame left out would give 48 and one drawn twice 144,
    // while scaling or blending would change the count as well.
    EXPECT_EQ(red, 96);
}

TEST(SkinSheet, SkinThatDoesNotLoadWritesNothing) {
    auto dir = testing::fresh_folder();
    // The first "width=20" is the track object's, since the parts node has width=10. A track of
    // width 0 keeps the skin from loading.
    std::string path = testing::TestSkin::good().edit("width=20", "width=0").write_zip(dir);
    std::string out = (dir / "sheet.png").string();
    skintool::SheetInfo info;
    std::string error;
    EXPECT_FALSE(skintool::write_sheet(path, out, info, error));
    EXPECT_NE(error.find("does not load"), std::string::npos) << error;
    // The folder was emptied at the start, so a file found here could only come from this call.
    EXPECT_EQ(std::fopen(out.c_str(), "rb"), nullptr);
}

TEST(SkinSheet, DamagedSkinWarnsAndFailsButStillDraws) {
    auto dir = testing::fresh_folder();
    // Leaves the knob with a single frame, a fault that check reports but that does not stop the
    // skin from loading.
    std::string path = testing::TestSkin::good().edit(" (img src=knob1.tga)", "").write_zip(dir);
    std::string out = (dir / "sheet.png").string();
    std::FILE *stdout_file = std::tmpfile(), *stderr_file = std::tmpfile();
    ASSERT_TRUE(stdout_file && stderr_file);
    EXPECT_EQ(skintool::run_sheet({path, out}, stdout_file, stderr_file), 1);
    std::rewind(stderr_file);
    char line[512] = {};
    // Reads only the first line, so the warning must come before any other error output.
    ASSERT_NE(std::fgets(line, sizeof line, stderr_file), nullptr);
    EXPECT_NE(std::string(line).find("corvane-skin: warning: graphic knob (knob) has 1 frame"), std::string::npos)
        << line;
    std::fclose(stdout_file);
    std::fclose(stderr_file);
    // The exit code was 1, yet the sheet must have been written and must decode.
    EXPECT_TRUE(decode_file(out).has_image());
}

} // namespace
} // namespace corvane
