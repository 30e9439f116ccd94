// corvane-skin check on a small skin built in the test: the complete skin
// passes, and each single fault put into it is reported.
#include "check.h"
#include "commands.h"
#include "skin_references.h"
#include "skintool_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <cstdio>

namespace corvane {
namespace {

using testing::TestSkin;

// Each line gets its own newline, the last one too, so texts compared as a whole below end in
// "\n". An empty list gives an empty string.
std::string joined(const std::vector<std::string> &lines) {
    std::string out;
    for (const std::string &l : lines) out += l + "\n";
    return out;
}

TEST(SkinCheck, CompleteSkinHasNoProblemsAndListsWhatItLoaded) {
    std::string path = TestSkin::good().write_zip(testing::fresh_folder());
    skintool::SkinReport report = skintool::check_skin(path);
    EXPECT_TRUE(report.loaded);
    EXPECT_TRUE(report.problems.empty()) << joined(report.problems);
    std::string lines = joined(report.lines);
    EXPECT_NE(lines.find("graphic knob knob, 2 frames, 8x8"), std::string::npos) << lines;
    // The thumb image is 17x16 and the arrows are 16x16, so the size in this line is that of the
    // arrow frames, not of every frame.
    EXPECT_NE(lines.find("graphic bar scrollbar, 4 frames, 16x16"), std::string::npos) << lines;
    EXPECT_NE(lines.find("part 0 height 20 at y 0, hideable, button hide at (0,0)"), std::string::npos) << lines;
    // The track object holds five control nodes, but only four of them name a graphic; the name
    // control has a text rectangle instead.
    EXPECT_NE(lines.find("object track width 20, background 20x40, 4 controls"), std::string::npos) << lines;
    // The part follows from y: two parts of 20 rows each put rows 0 to 19 in part 0 and rows 20 to
    // 39 in part 1, so y=20 is the first row of part 1.
    EXPECT_NE(lines.find("control track tmode (id 11) graphic mute (button) at (10,20) part 1 value 1"),
              std::string::npos)
        << lines;
}

// One row of the fault table. `make` is a plain function pointer, so the lambdas in the table
// cannot capture anything, and the skin is built only when its test runs.
struct Fault {
    const char *name;
    TestSkin (*make)();
    const char *expected; // part of one problem line
};

// Returns a copy: edit() hands back a reference to the temporary good skin, which is gone once
// this statement ends.
TestSkin edited(const std::string &from, const std::string &to) { return TestSkin::good().edit(from, to); }

// The good skin with `count` part nodes (it has two).
TestSkin with_parts(int count) {
    // Counting starts at 2 for the two parts already there, so with_parts(11) adds nine. They have
    // height 0, which keeps the stack at 40 rows, the height of the track background; otherwise
    // the background would be reported as too short as well.
    std::string more;
    for (int i = 2; i < count; ++i) more += "\n    (part height=0)";
    // The text with two closing parentheses matches only the second part, since the first goes on
    // with hide=1 after its height. The last ")" closes the parts node again, behind the added
    // ones.
    return edited("(part height=20))", "(part height=20)" + more + ")");
}

// Each entry starts from the good skin and changes as little as it can, so that the expected text
// can be traced to that one change. The edits match the description's text exactly, including
// spaces, and have to follow it when it changes.
const Fault faults[] = {
    {"MissingFile", [] { return edited("knob1.tga", "gone.tga"); }, "missing file gone.tga (graphic knob)"},
    {"ImageThatDoesNotDecode",
     [] {
         TestSkin s = TestSkin::good();
         // Only the first four bytes of the PNG signature are right, the rest is junk. Both button
         // graphics use on.png, so the one problem line names them both.
         s.files["on.png"] = {0x89, 'P', 'N', 'G', 1, 2, 3};
         return s;
     },
     "image on.png does not decode (graphic mute, graphic hide)"},
    {"ImageOfNoKnownFormat",
     [] {
         TestSkin s = edited("(img src=knob1.tga)", "(img src=knob1.bmp)");
         // The file exists and holds valid TGA data, so its name is the only thing wrong with it.
         s.files["knob1.bmp"] = testing::solid_tga(8, 8);
         return s;
     },
     "image knob1.bmp is named neither .tga nor .png"},
    {"UnknownGraphic", [] { return edited("gfx=knob x=0", "gfx=knobb x=0"); },
     "control track/tpan names unknown graphic knobb"},
    {"GraphicDeclaredAfterItsControl",
     [] {
         // The pattern ")\n)" first matches at the very end of the description, because every
         // earlier line break is followed by spaces. The new graphic thus lands after the track
         // object but still inside the root node.
         return edited("gfx=knob x=0", "gfx=late x=0")
             .edit(")\n)", ")\n  (gfx name=late type=knob (img src=knob0.tga) (img src=knob1.tga))\n)");
     },
     "names unknown graphic late (it is declared after the control)"},
    {"UnknownControlName", [] { return edited("name=tpan", "name=tpann"); },
     "control track/tpann is not a known control name"},
    {"ControlOfAnotherStripKind",
     [] { return edited("(control name=vu gfx=meter", "(control name=vuright gfx=meter"); },
     "control track/vuright is not a control of a track strip and is ignored"},
    {"ControlWhoseGraphicDoesNotSuitIt", [] { return edited("name=vu gfx=meter", "name=vu gfx=knob"); },
     "control track vu draws nothing: a knob graphic does not suit it"},
    {"ControlWithoutPosition", [] { return edited("name=tpan gfx=knob x=0 y=20", "name=tpan gfx=knob x=0"); },
     "control track/tpan lacks name, gfx, x or y"},
    {"KnobWithOneFrame", [] { return edited(" (img src=knob1.tga)", ""); },
     "graphic knob (knob) has 1 frame; a knob needs at least 2"},
    {"SliderWithoutTravel",
     [] {
         TestSkin s = TestSkin::good();
         // The good handle has 5 rows. With 19 in a track of 20 there is still one row of
         // difference, and that too counts as no travel.
         s.files["handle.tga"] = testing::solid_tga(6, 19);
         return s;
     },
     "graphic fader (slider) handle of 19 rows leaves no travel in a track of 20 rows"},
    {"ScrollbarWithThreeFrames", [] { return edited(" (img src=thumb.tga)", ""); },
     "graphic bar (scrollbar) has 3 frames; a scrollbar (arrows, track, thumb) needs at least 4"},
    {"ScrollbarThumbTooNarrow",
     [] {
         TestSkin s = TestSkin::good();
         // Down from 17 columns, with the height and the number of frames unchanged, so the width
         // alone makes the scrollbar undrawable.
         s.files["thumb.tga"] = testing::solid_tga(12, 16);
         return s;
     },
     "graphic bar (scrollbar) cannot be drawn"},
    {"MeterFramesOfDifferentHeights",
     [] {
         TestSkin s = TestSkin::good();
         // The unlit frame keeps its 20 rows, so the two meter frames now disagree.
         s.files["lit.tga"] = testing::solid_tga(4, 18);
         return s;
     },
     "graphic meter (vumeter) meter frames have different heights (20 and 18)"},
    {"GraphicOfUnknownType", [] { return edited("type=vumeter", "type=meter"); },
     "graphic meter (none) has no known type"},
    {"HideablePartWithoutButton", [] { return edited("gfx=hide x=0", "gfx=nohide x=0"); },
     "part 0 is hideable but has no hide button graphic"},
    {"BackgroundShorterThanParts",
     [] {
         TestSkin s = TestSkin::good();
         // The two parts stack to 20 + 20 = 40 rows, ten more than this background has. Its width
         // still matches the track's 20.
         s.files["strip.tga"] = testing::solid_tga(20, 30);
         return s;
     },
     "object track background is 30 rows, shorter than the stacked parts (40 rows)"},
    {"TrackWidthZero", [] { return edited("type=track width=20", "type=track width=0"); },
     "the skin does not load: the track object is missing or has width 0"},
    {"UnparsableDescription", [] { return edited("(skin", "(skin (unclosed"); },
     "gfxindex.cfg cannot be parsed: line 1: this \"(\" is never closed"},
    {"ElevenPartNodes", [] { return with_parts(11); }, "11 part nodes; only the first 10 are used"},
    {"TrackWithoutBackground", [] { return edited("type=track width=20 background=strip.tga", "type=track width=20"); },
     "object track has no background image"},
    {"MissingBackgroundFile", [] { return edited("background=strip.tga", "background=gone.tga"); },
     "missing file gone.tga (track background)"},
};

class SkinCheckFault : public ::testing::TestWithParam<Fault> {};

// Looks for the expected text anywhere in the joined problems, so a fault may lead to further
// lines without failing the test.
TEST_P(SkinCheckFault, IsReported) {
    std::string path = GetParam().make().write_zip(testing::fresh_folder());
    skintool::SkinReport report = skintool::check_skin(path);
    std::string problems = joined(report.problems);
    EXPECT_NE(problems.find(GetParam().expected), std::string::npos) << problems;
}

// The fault's name becomes part of the test's name, so GoogleTest needs it to be unique and made
// of letters, digits and underscores. It also ends up in the name of the test's folder.
INSTANTIATE_TEST_SUITE_P(Faults, SkinCheckFault, ::testing::ValuesIn(faults),
                         [](const ::testing::TestParamInfo<Fault> &info) { return std::string(info.param.name); });

// These compare the whole problem text, unlike the table above, so an additional line fails the
// test too.
TEST(SkinCheck, ContainerFaultsAreReported) {
    auto dir = testing::fresh_folder();
    // All the images are still in the archive; only the description is left out.
    std::string no_index = TestSkin::good().write_zip(dir, false);
    EXPECT_EQ(joined(skintool::check_skin(no_index).problems), "no gfxindex.cfg in the skin\n");
    std::string nothing = (dir / "absent.gfx").string();
    EXPECT_EQ(joined(skintool::check_skin(nothing).problems), "nothing at " + nothing + "\n");
    std::string text = (dir / "text.gfx").string();
    std::FILE *f = std::fopen(text.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The content would do as a description, but the file is no container. Two lines are expected,
    // first the container's fault and then the missing index that follows from it.
    std::fputs("(skin)", f);
    std::fclose(f);
    EXPECT_EQ(joined(skintool::check_skin(text).problems),
              text + " is neither a directory nor a ZIP file with members\nno gfxindex.cfg in the skin\n");
}

TEST(SkinCheck, UnbalancedParenthesisIsFoundWithItsLine) {
    const std::pair<const char *, const char *> cases[] = {
        {"(skin\n  (gfx name=a)\n)\n", ""},
        {"(skin\n  (gfx name=a))\n)\n", "line 3: a \")\" without its \"(\""},
        {"(skin\n  (gfx name=a\n  (img src=x.tga\n", "line 3: this \"(\" is never closed (3 are open at the end)"},
        // A "(" inside a quoted value counts: the last ")" closes the gfx
        // node, and the root stays open.
        {"(skin\n  (gfx name=\"a (b\")\n)\n", "line 1: this \"(\" is never closed"},
    };
    for (const auto &c : cases) {
        std::string text = c.first;
        EXPECT_EQ(skintool::unbalanced_parenthesis(std::vector<uint8_t>(text.begin(), text.end())), c.second) << text;
    }
}

// A damaged archive: its root cause comes once, first, then what it lost.
TEST(SkinCheck, DamagedArchiveNamesItsRootCauseFirst) {
    auto dir = testing::fresh_folder();
    std::string good = TestSkin::good().write_zip(dir);
    std::ifstream in(good, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // The cuts below take iterators up to offset 300, which would lie outside a shorter file. The
    // assertion has to stop the test before that.
    ASSERT_GT(bytes.size(), 400u);
    struct Case {
        const char *what;
        std::vector<char> bytes;
        const char *cause;
    };
    // A ZIP end record without a comment takes 22 bytes, so losing 30 removes it whole, along with
    // the last bytes of the directory before it.
    std::vector<char> cut_end(bytes.begin(), bytes.end() - 30);
    // 200 bytes lost inside the members: the end record still points where
    // the directory was.
    std::vector<char> cut_middle(bytes.begin(), bytes.begin() + 100);
    // Joins bytes 0 to 99 to everything from 300 on. The end record survives unchanged but now
    // sits 200 bytes earlier than when it was written.
    cut_middle.insert(cut_middle.end(), bytes.begin() + 300, bytes.end());
    const Case cases[] = {
        {"end cut off", cut_end, "the archive is truncated: its end record is missing"},
        {"bytes lost in the middle", cut_middle, "the archive is truncated: its central directory ends past the file"},
    };
    for (const Case &c : cases) {
        std::string path = (dir / "damaged.gfx").string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // check_skin opens it.
        std::ofstream(path, std::ios::binary).write(c.bytes.data(), std::streamsize(c.bytes.size()));
        std::vector<std::string> problems = skintool::check_skin(path).problems;
        ASSERT_FALSE(problems.empty()) << c.what;
        // rfind with position 0 can match only at the very start, which makes this a test for a
        // prefix.
        EXPECT_EQ(problems[0].rfind(c.cause, 0), 0u) << c.what << ": " << joined(problems);
        // The cause itself begins with "the archive is" at offset 0. Searching from offset 5
        // passes over that occurrence, so a hit means that the cause was given again.
        EXPECT_EQ(joined(problems).find("the archive is", 5), std::string::npos) << c.what << ": once";
    }
    // The undamaged archive still passes, so the problems above come from the cuts and not from
    // the skin.
    EXPECT_TRUE(skintool::check_skin(good).problems.empty());
}

// The command's exit code: 0 for a skin without problems, 1 with any, 2
// for wrong arguments; problems are printed one per line.
TEST(SkinCheck, CommandExitCodeFollowsProblems) {
    auto dir = testing::fresh_folder();
    std::string good = TestSkin::good().write_zip(dir);
    // One file takes both the normal and the error output of all three runs, and is read back once
    // at the end.
    std::FILE *out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(skintool::run_check({good}, out, out), 0);
    // write_zip() uses the same file name each time, so the second skin needs a folder of its own
    // to leave the first one in place.
    std::filesystem::create_directories(dir / "bad");
    std::string bad = edited(" (img src=knob1.tga)", "").write_zip(dir / "bad");
    EXPECT_EQ(skintool::run_check({bad}, out, out), 1);
    EXPECT_EQ(skintool::run_check({}, out, out), 2);
    // A stream open for both writing and reading must be repositioned between the two.
    std::rewind(out);
    std::string printed;
    char line[512];
    while (std::fgets(line, sizeof line, out)) printed += line;
    std::fclose(out);
    EXPECT_NE(printed.find("problem: graphic knob (knob) has 1 frame"), std::string::npos) << printed;
    EXPECT_NE(printed.find("summary: 6 graphics, 4 controls, 2 parts, 0 problems"), std::string::npos) << printed;
}

} // namespace
} // namespace corvane
