/*
 * Tests of the skin loader that write small skins into a temporary folder, load them and compare
 * the resulting description and the recorded messages with what the text asked for. The fixture
 * gives each test its own folder and message log, so nothing carries over between tests except the
 * process-wide skin, which its tests free before and after use. The pixel budget is tested one
 * level lower, through a SkinLoadContext that the test builds itself, where the rest of the budget
 * and the number of reads can be inspected. Two plain tests check graphic_drawable and the control
 * name table without any files.
 */
#include "skin/skin_description.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "skin/skin_archive.h"
#include "skin/skin_fixtures.h"
#include "skin/zip_archive.h"
#include "zip_writer.h"

#ifndef _WIN32
#include "platform/posix/stand_ins.h"
#endif

namespace corvane {
namespace {

using test::Bytes;
using test::MessageLog;
using test::solid_tga;
using test::TempDir;
using test::to_bytes;

using Files = std::map<std::string, Bytes>;

// A skin ZIP of `cfg` as "gfxindex.cfg" plus `files`, loaded with a
// message recorder.
class SkinFixture : public ::testing::Test {
protected:
    // Packs the description first and then the images in name order, the order of the map. The
    // archive name is fixed, so a second call in the same test overwrites the first skin; a test
    // that needs two skins at once must write the other under its own name.
    std::string write_zip(const std::string &cfg, const Files &files) {
        ZipWriter w;
        w.add("gfxindex.cfg", cfg, true);
        for (const auto &[name, bytes] : files) w.add(name, bytes, true);
        return dir.write("corvane.gfx", w.finish());
    }
    // Returns null when the loader rejects the skin. Messages of every call in a test add up in
    // the one log, so a test with several loads checks their sum.
    std::unique_ptr<SkinDescription> load(const std::string &cfg, const Files &files = {}) {
        std::string path = write_zip(cfg, files);
        return load_skin_description(path.c_str(), MessageLog::sink, &log);
    }
    // Removed with all its files when the fixture is destroyed after the test.
    TempDir dir;
    // Handed to the loader as the callback's context pointer, which sink casts back, so it has to
    // stay in place while a load runs.
    MessageLog log;
};

// Frames of a few sizes: a 2-frame knob, a slider track and handle, a
// scrollbar's four pieces.
Files standard_images() {
    // The sizes let each kind be drawn: the slider has 100 - 12 - 1 = 87 rows of travel, and the
    // scrollbar thumb is 17 wide because 16 would be too narrow. bg.tga and parts.tga are 300
    // high, the sum of the part heights 100, 150 and 50 in full_cfg.
    return {
        {"k0.tga", solid_tga(20, 20)},     {"k1.tga", solid_tga(20, 20)},    {"bg.tga", solid_tga(40, 300)},
        {"parts.tga", solid_tga(30, 300)}, {"s0.tga", solid_tga(10, 100)},   {"s1.tga", solid_tga(10, 12)},
        {"hide0.tga", solid_tga(8, 8)},    {"hide1.tga", solid_tga(8, 8)},   {"arrow.tga", solid_tga(16, 16)},
        {"tile.tga", solid_tga(4, 16)},    {"thumb.tga", solid_tga(17, 16)},
    };
}

// Graphics get their index in order of declaration: knob 0, fader 1, hide 2, bar 3, edge 4, dock
// 5. They come before the parts and objects that name them, and the parts come before the objects,
// since the loader resolves names and part numbers as it reads. The last object has a type that
// matches no strip, so its control must not show up in the track.
const char *full_cfg = R"((skin bgcolor=0x102030 ttcolor0=010 ttcolor1="0x0000FF"
  (gfx name=knob type=knob (img src=k0.tga) (img src=k1.tga))
  (gfx name=fader type=slider (img src=s0.tga) (img src=s1.tga))
  (gfx name=hide type=button (img src=hide0.tga) (img src=hide1.tga))
  (gfx name=bar type=scrollbar (img src=arrow.tga) (img src=arrow.tga) (img src=tile.tga) (img src=thumb.tga))
  (gfx name=edge type=leftborder (img src=bg.tga))
  (gfx name=dock type=dockborder (img src=bg.tga))
  (parts background=parts.tga width=30
    (part height=100 hide=1 gfx=hide x=2 y=3)
    (part height=150)
    (part height=50 hide=0 gfx=hide))
  (object type=track width=40 background=bg.tga
    (control name=name x1=1 y1=105 x2=39 y2=115 rgb=0xFF00 font=Tahoma size=9)
    (control name=tlevel gfx=fader x=5 y=120)
    (control name=tmode gfx=hide x=5 y=99 value=2)
    (control name=tpan gfx=knob x=5 y=260 value=7)
    (control name=vu gfx=knob x=5 y=400))
  (object type=globaltrack width=41 background=bg.tga
    (control name=glevel gfx=fader x=1 y=2))
  (object type=mastertrack width=42
    (control name=name x1=5 y1=5 x2=9 y2=9)
    (control name=mlevel gfx=fader x=3 y=4)
    (control name=vuright gfx=knob x=0 y=0))
  (object type=other width=99 (control name=tlevel gfx=knob x=1 y=1))))";

TEST_F(SkinFixture, LoadsEveryPartOfTheDescription) {
    std::unique_ptr<SkinDescription> skin = load(full_cfg, standard_images());
    // ASSERT leaves the test at once, which is needed before the pointer is dereferenced below;
    // EXPECT would go on.
    ASSERT_TRUE(skin);
    // An unknown object type and a part with hide=0 are both in the text, and neither gives a
    // message.
    EXPECT_TRUE(log.messages.empty());

    EXPECT_EQ(skin->bgcolor, 0x102030);
    EXPECT_EQ(skin->ttcolor0, 8); // "010" with a base prefix is octal
    EXPECT_EQ(skin->ttcolor1, 0xFF);
    // full_cfg does not set this value, so it is the default.
    EXPECT_EQ(skin->vupeakheight, 2);

    ASSERT_EQ(skin->graphics.size(), 6u);
    const SkinGraphic &knob = skin->graphics[0];
    EXPECT_EQ(knob.name, "knob");
    EXPECT_EQ(knob.kind, GraphicKind::knob);
    EXPECT_EQ(knob.frames.size(), 2u);
    EXPECT_EQ(knob.width, 20);
    EXPECT_EQ(skin->graphics[1].width, 10);
    EXPECT_EQ(skin->graphics[1].height, 100); // the first frame's size
    // The scrollbar and the two borders are kept as indexes into graphics and are found by type,
    // not by name.
    EXPECT_EQ(skin->scrollbar_graphic, 3);
    EXPECT_EQ(skin->leftborder_graphic, 4);
    EXPECT_EQ(skin->dockborder_graphic, 5);
    for (const SkinGraphic &g : skin->graphics) EXPECT_TRUE(graphic_drawable(g)) << g.name;

    // One value comes from the width attribute and the other from the image; here both are 30.
    EXPECT_EQ(skin->parts_width, 30);
    EXPECT_EQ(skin->parts_background.width, 30);
    ASSERT_EQ(skin->part_count, 3);
    EXPECT_EQ(skin->parts[0].height, 100);
    EXPECT_EQ(skin->parts[0].hide, 1);
    EXPECT_EQ(skin->parts[0].graphic, 2);
    EXPECT_EQ(skin->parts[0].x, 2);
    EXPECT_EQ(skin->parts[0].y, 3);
    EXPECT_EQ(skin->parts[1].graphic, no_graphic); // no hide
    EXPECT_EQ(skin->parts[2].graphic, no_graphic); // hide 0

    const SkinObject &track = skin->track;
    EXPECT_EQ(track.width, 40);
    EXPECT_EQ(track.background.height, 300);
    EXPECT_EQ(track.label.x1, 1);
    EXPECT_EQ(track.label.y2, 115);
    EXPECT_EQ(track.label.rgb, 0xFF00);
    EXPECT_EQ(track.label.font, "Tahoma");
    EXPECT_EQ(track.label.size, 9);
    // The object has five controls, but the one called name fills the label and adds no binding.
    ASSERT_EQ(track.controls.size(), 4u);
    struct Expected {
        int32_t id, value, graphic, x, y, part;
    };
    // The parts cover y 0..99, 100..249 and 250..299. So y 99 is the last row of part 0, 260 falls
    // in part 2, and 400 lies past the end and gives -1.
    const Expected expected[] = {
        {0, 0, 1, 5, 120, 1},   // tlevel in part 1 (100..249)
        {11, 2, 2, 5, 99, 0},   // tmode: a button takes its value
        {6, 0, 0, 5, 260, 2},   // tpan: value ignored for a knob
        {257, 0, 0, 5, 400, -1} // vu below every part
    };
    for (size_t i = 0; i < 4; ++i) {
        // Adds the row number to a failure, since the checks below are the same lines for all four
        // rows.
        SCOPED_TRACE(i);
        const ControlBinding &b = track.controls[i];
        EXPECT_EQ(b.id, expected[i].id);
        EXPECT_EQ(b.value, expected[i].value);
        EXPECT_EQ(b.graphic, expected[i].graphic);
        EXPECT_EQ(b.x, expected[i].x);
        EXPECT_EQ(b.y, expected[i].y);
        EXPECT_EQ(b.part, expected[i].part);
    }

    EXPECT_EQ(skin->globaltrack.width, 41);
    ASSERT_EQ(skin->globaltrack.controls.size(), 1u);
    // The id is relative to the strip: glevel has the same 0 here as tlevel has on the track.
    EXPECT_EQ(skin->globaltrack.controls[0].id, 0);
    EXPECT_EQ(skin->mastertrack.width, 42);
    EXPECT_FALSE(skin->mastertrack.background.has_image());
    // The master has no label: its name control adds nothing.
    EXPECT_EQ(skin->mastertrack.label.x2, 0);
    // These are mlevel and vuright, in the order of the description.
    ASSERT_EQ(skin->mastertrack.controls.size(), 2u);
    EXPECT_EQ(skin->mastertrack.controls[1].id, 258);
}

TEST_F(SkinFixture, DirectorySkinLoadsTheSame) {
    // The name passed to write contains a folder, which TempDir creates, so images and description
    // lie side by side as they do in the ZIP.
    for (const auto &[name, bytes] : standard_images()) dir.write("skin/" + name, bytes);
    dir.write("skin/gfxindex.cfg", to_bytes(full_cfg));
    std::unique_ptr<SkinDescription> skin = load_skin_description(dir.file("skin").c_str(), MessageLog::sink, &log);
    ASSERT_TRUE(skin);
    // The counts are those of the ZIP test, and the image at the end shows that files are read
    // from the folder as well.
    EXPECT_EQ(skin->graphics.size(), 6u);
    EXPECT_EQ(skin->track.controls.size(), 4u);
    EXPECT_EQ(skin->part_count, 3);
    EXPECT_TRUE(skin->parts_background.has_image());
}

TEST_F(SkinFixture, GraphicsAreSeenOnlyAfterTheirDeclaration) {
    // The track names "late" one line before it is declared. The loader resolves the name while
    // reading that control, so a later declaration does not help.
    std::unique_ptr<SkinDescription> skin = load(R"((s
      (object type=track width=10 (control name=tlevel gfx=late x=1 y=1))
      (gfx name=late type=knob (img src=k0.tga) (img src=k1.tga))))",
                                                 standard_images());
    ASSERT_TRUE(skin);
    ASSERT_EQ(log.messages.size(), 1u);
    // A message is recorded with its text first and its caption second.
    EXPECT_EQ(log.messages[0], std::make_pair(std::string("late"), std::string("Could not find gfx")));
    // The binding stays, without a graphic; the renderer skips it.
    ASSERT_EQ(skin->track.controls.size(), 1u);
    EXPECT_EQ(skin->track.controls[0].graphic, no_graphic);
    // graphic_at turns no_graphic into null, so a caller can test the pointer instead of checking
    // the index first.
    EXPECT_EQ(graphic_at(*skin, skin->track.controls[0].graphic), nullptr);
}

TEST_F(SkinFixture, SameNameIsFirstForPartsLastForControls) {
    // "twin" is declared as graphic 0 (button) and again as 1 (knob), and the scrollbars are 2 and
    // 3. The part takes the first match and the control the last, so the two lookups cannot be
    // merged without changing what such a skin shows.
    std::unique_ptr<SkinDescription> skin = load(R"((s
      (gfx name=twin type=button (img src=hide0.tga) (img src=hide1.tga))
      (gfx name=twin type=knob (img src=k0.tga) (img src=k1.tga))
      (gfx name=bar type=scrollbar)
      (gfx name=bar2 type=scrollbar)
      (parts width=5 (part height=10 hide=1 gfx=twin))
      (object type=track width=10 (control name=tmode gfx=twin x=1 y=1 value=3))))",
                                                 standard_images());
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->parts[0].graphic, 0);
    ASSERT_EQ(skin->track.controls.size(), 1u);
    EXPECT_EQ(skin->track.controls[0].graphic, 1);
    EXPECT_EQ(skin->track.controls[0].value, 0); // the last "twin" is a knob
    // A scrollbar is recorded by its declaration alone, even without a single image.
    EXPECT_EQ(skin->scrollbar_graphic, 3);       // the later scrollbar
}

TEST_F(SkinFixture, PartsAfterTheObjectsLeaveEveryBindingOutside) {
    // The two parts cover y 0..199, so y 1 and 50 would belong to part 0 if parts were looked up
    // after the whole text is read. The part is fixed when the control is read, and at that point
    // there are none.
    std::unique_ptr<SkinDescription> skin = load(R"((s
      (gfx name=k type=knob (img src=k0.tga) (img src=k1.tga))
      (object type=track width=10 (control name=tlevel gfx=k x=1 y=1) (control name=tpan gfx=k x=1 y=50))
      (object type=globaltrack width=10 (control name=glevel gfx=k x=1 y=1))
      (parts width=5 (part height=100) (part height=100))))",
                                                 standard_images());
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->part_count, 2);
    for (const SkinObject *o : {&skin->track, &skin->globaltrack})
        for (const ControlBinding &b : o->controls) EXPECT_EQ(b.part, -1);
    EXPECT_EQ(skin->track.controls.size(), 2u);
}

TEST_F(SkinFixture, DecoderIsChosenByNameAndMissingFilesAreReported) {
    Bytes png = test::make_png([] {
        test::PngSpec s;
        s.rows = {{1, 2, 3}};
        return s;
    }());
    // In c only the first image counts: gone.tga does not exist, two entries have no usable name,
    // and pic.bmp holds the same bytes as pic.png but has a name that selects no decoder. d names
    // two files that exist but do not decode.
    std::unique_ptr<SkinDescription> skin = load(R"((s
      (gfx name=a (img src=pic.tga.png))
      (gfx name=b (img src=pic.PNG))
      (gfx name=c (img src=pic.png) (img src=gone.tga) (img src=) (img) (img src=pic.bmp))
      (gfx name=d (img src=broken.png) (img src=broken.tga))
      (gfx type=knob (img src=k0.tga))
      (object type=track width=10 (control name=tlevel gfx=d x=1 y=1))))",
                                                 {{"pic.tga.png", solid_tga(3, 2)},
                                                  {"pic.PNG", png},
                                                  {"pic.png", png},
                                                  {"pic.bmp", png},
                                                  {"broken.png", to_bytes("\x89PNG broken")},
                                                  {"broken.tga", to_bytes("short")}});
    ASSERT_TRUE(skin);
    ASSERT_EQ(skin->graphics.size(), 4u);  // the nameless gfx is skipped
    EXPECT_EQ(skin->graphics[0].width, 3); // TGA, although it ends in .png
    EXPECT_EQ(skin->graphics[0].frames.size(), 1u);
    EXPECT_EQ(skin->graphics[1].width, -1); // ".PNG" is not ".png"
    EXPECT_TRUE(skin->graphics[1].frames.empty());
    EXPECT_EQ(skin->graphics[2].frames.size(), 1u);
    // Images that fail leave the graphic at -1 x -1, still found by controls.
    EXPECT_EQ(skin->graphics[3].width, -1);
    EXPECT_EQ(skin->graphics[3].height, -1);
    EXPECT_TRUE(skin->graphics[3].frames.empty());
    EXPECT_EQ(skin->track.controls.at(0).graphic, 3);
    // A control can hold a valid index to a graphic that cannot be drawn, so checking the index
    // does not replace asking graphic_drawable.
    EXPECT_FALSE(graphic_drawable(skin->graphics[3]));
    // Only the missing file was reported.
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], std::make_pair(std::string("gone.tga"), std::string("Could not find file")));
}

TEST_F(SkinFixture, NumbersAndAbsentValues) {
    // Of the seven children of the track only glevel and dock become bindings. The others have an
    // unknown name, no y, no gfx, no name, or are not a control at all. An empty vupeakheight
    // counts as absent and leaves the default.
    std::unique_ptr<SkinDescription> skin = load(R"((s bgcolor=010 vupeakheight=
      (gfx name=k type=button (img src=k0.tga) (img src=k1.tga))
      (object type=globaltrack width=0x10)
      (object type=track width=12
        (control name=glevel gfx=k x=0x10 y=1)
        (control name=tdock gfx=k x=1 y=1)
        (control name=tlevel gfx=k x=1)
        (control name=tlevel x=1 y=1)
        (control gfx=k x=1 y=1)
        (control name=dock gfx=k x=1 y=1)
        (label name=tpan gfx=k x=1 y=1))))",
                                                 standard_images());
    ASSERT_TRUE(skin);
    // bgcolor accepts a base prefix, so 010 is octal 8, while width and x are read as decimal and
    // stop at the letter in 0x10.
    EXPECT_EQ(skin->bgcolor, 8);
    EXPECT_EQ(skin->vupeakheight, 2);
    EXPECT_EQ(skin->globaltrack.width, 0); // decimal: "0x10" reads as 0
    ASSERT_EQ(skin->track.controls.size(), 2u);
    EXPECT_EQ(skin->track.controls[0].id, 0); // "glevel" on the track strip
    EXPECT_EQ(skin->track.controls[0].x, 0);
    EXPECT_EQ(skin->track.controls[1].id, control_dock);
    EXPECT_EQ(skin->track.controls[1].value, 0); // button without value
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(SkinFixture, ControlsThatDoNotBelongToTheirStripAreIgnored) {
    // Ids depend on the name only; a group or the master taking a track-only
    // id would address another parameter (group c = 13 is the next group's
    // Level), so such controls are dropped, without a message.
    std::unique_ptr<SkinDescription> skin = load(R"((s
      (gfx name=k type=knob (img src=k0.tga) (img src=k1.tga))
      (object type=track width=10 (control name=tdist gfx=k x=1 y=1) (control name=vuright gfx=k x=1 y=1)
                                  (control name=gmode gfx=k x=1 y=1))
      (object type=globaltrack width=10 (control name=toutput gfx=k x=1 y=1) (control name=gmode gfx=k x=1 y=1)
                                        (control name=vu gfx=k x=1 y=1) (control name=tgain gfx=missing x=1 y=1))
      (object type=mastertrack width=10 (control name=tpan gfx=k x=1 y=1) (control name=mlevel gfx=k x=1 y=1)
                                        (control name=dock gfx=k x=1 y=1) (control name=vuright gfx=k x=1 y=1))))",
                                                 standard_images());
    ASSERT_TRUE(skin);
    // Reduces a strip to its ids in reading order, so that one comparison covers both which
    // controls stayed and how they are ordered.
    auto ids = [](const SkinObject &o) {
        std::vector<int32_t> out;
        for (const ControlBinding &b : o.controls) out.push_back(b.id);
        return out;
    };
    // tdist and gmode stay and vuright goes. gmode passes because its id 12 is also that of trec.
    EXPECT_EQ(ids(skin->track), (std::vector<int32_t>{15, 12}));
    EXPECT_EQ(ids(skin->globaltrack), (std::vector<int32_t>{12, control_vu}));
    // The master keeps vuright, which the track refuses, and refuses tpan, which the track takes.
    EXPECT_EQ(ids(skin->mastertrack), (std::vector<int32_t>{0, control_dock, control_vu_right}));
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(SkinFixture, AtMostTenPartsAreHeld) {
    // Fourteen parts of height 10 would cover y 0..139. The graphic has to stand before the object
    // that uses it, so the load below cuts the leading "(s" off this text and puts a new start
    // with the gfx in front.
    std::string cfg = "(s (parts width=5";
    for (int i = 0; i < 14; ++i) cfg += " (part height=10)";
    cfg += ") (object type=track width=10 (control name=vu gfx=g x=0 y=135)))";
    std::unique_ptr<SkinDescription> skin = load("(s (gfx name=g type=knob)" + cfg.substr(2));
    ASSERT_TRUE(skin);
    // Surplus parts are left out and the load still succeeds. Ten parts end at y 99, so 135 lies
    // outside them.
    EXPECT_EQ(skin->part_count, max_skin_parts);
    EXPECT_EQ(skin->track.controls.at(0).part, -1); // y 135 would be part 13
}

TEST_F(SkinFixture, FailedLoads) {
    struct Case {
        const char *what;
        std::string cfg;
    };
    // Each text breaks one condition: there must be a track object, its width must not be 0, and
    // the brackets must close. The fourth text lacks only the final bracket.
    const Case cases[] = {
        {"no track object", "(s (object type=globaltrack width=10))"},
        {"track width 0", "(s (object type=track width=0))"},
        {"track width absent", "(s (object type=track))"},
        {"cfg does not parse", "(s (object type=track width=10)"},
        {"cfg is empty", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(load(c.cfg));
    }
    ZipWriter without_cfg;
    // This text would load under the right name, so the failure can only come from the name of the
    // member.
    without_cfg.add("other.cfg", std::string("(s (object type=track width=10))"), false);
    std::string path = dir.write("nocfg.gfx", without_cfg.finish());
    EXPECT_FALSE(load_skin_description(path.c_str(), MessageLog::sink, &log));
    EXPECT_FALSE(load_skin_description(dir.file("nothing.gfx").c_str(), MessageLog::sink, &log));
    // A failed load says nothing through the callback; the null result is the only sign of it.
    EXPECT_TRUE(log.messages.empty());
}

// Geometry beyond any screen is limited, so sums of it cannot overflow.
TEST_F(SkinFixture, HugeNumbersAreLimited) {
    // 99999999999 does not fit in 32 bits, and 2147483647 is the largest int32_t. Each number is
    // cut to the limit with its sign kept, so part 0 covers 0..999,999 and part 1 covers
    // 1,000,000..1,999,999. A raw y of 2000001 would fall in part 2, so the expected part 1 also
    // proves that y itself is limited.
    std::unique_ptr<SkinDescription> skin = load(R"((s
      (gfx name=g type=knob)
      (parts width=99999999999 (part height=2147483647) (part height=2147483647) (part height=5))
      (object type=track width=-99999999999 (control name=vu gfx=g x=2147483647 y=2000001))))");
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->parts_width, skin_coordinate_limit);
    EXPECT_EQ(skin->track.width, -skin_coordinate_limit);
    EXPECT_EQ(skin->track.controls[0].x, skin_coordinate_limit);
    // y is limited to 1,000,000, the top of part 1 (parts heights limited too).
    EXPECT_EQ(skin->track.controls[0].part, 1);
}

TEST_F(SkinFixture, PixelBudgetLeavesOutLaterImages) {
    // Each image has 10 * 10 = 100 pixels. The first takes the budget from 150 to 50. The second
    // needs more than that and is dropped without a message and without touching the budget.
    std::string path = write_zip("(s)", {{"a.tga", solid_tga(10, 10)}, {"b.tga", solid_tga(10, 10)}});
    std::unique_ptr<SkinArchive> archive = open_skin_archive(path.c_str());
    ASSERT_TRUE(archive);
    // Built by hand because load_skin_description takes no budget and does not show what is left
    // of it.
    SkinLoadContext context{*archive, MessageLog::sink, &log, 150};
    SkinImage a, b;
    load_skin_image(context, "a.tga", a);
    load_skin_image(context, "b.tga", b);
    EXPECT_TRUE(a.has_image());
    EXPECT_FALSE(b.has_image());
    EXPECT_EQ(context.pixel_budget, 50);
    EXPECT_TRUE(log.messages.empty());
}

// A ZIP skin archive that counts the reads the loader makes.
class CountingArchive : public ZipSkinArchive {
public:
    explicit CountingArchive(const std::string &path) : ZipSkinArchive(std::make_unique<ZipArchive>(path.c_str())) {}
    // Counts before delegating, so a read that fails counts too.
    std::optional<std::vector<uint8_t>> read(const std::string &name) override {
        ++reads[name];
        return ZipSkinArchive::read(name);
    }
    // A name that was never read gives 0, because operator[] inserts a zero for it.
    std::map<std::string, int> reads;
};

// A hostile description names one large member that does not decode, one
// that does, a missing file and an undecodable name hundreds of times each:
// every name is read at most once, the image is shared and charged once,
// and every reference to the missing file is still reported.
TEST_F(SkinFixture, EachFileIsReadAndDecodedOncePerLoad) {
    std::string cfg = "(s (gfx name=g type=knob";
    for (int i = 0; i < 300; ++i) cfg += " (img src=big.png) (img src=ok.tga) (img src=x.bmp)";
    cfg += " (img src=gone.tga) (img src=gone.tga))";
    cfg += " (object type=track width=10 background=ok.tga))";
    // The archive's own description is only "(s)". The text under test goes straight to
    // parse_skin_description, which lets the test look at the context afterwards.
    std::string path =
        write_zip("(s)", {{"big.png", Bytes(4 << 20, 0)}, {"ok.tga", solid_tga(10, 10)}, {"x.bmp", solid_tga(10, 10)}});
    CountingArchive archive(path);
    SkinLoadContext context{archive, MessageLog::sink, &log};
    SkinDescription skin;
    parse_skin_description(context, reinterpret_cast<const uint8_t *>(cfg.data()), cfg.size(), skin);

    EXPECT_EQ(archive.reads["big.png"], 1);
    EXPECT_EQ(archive.reads["ok.tga"], 1);
    // The name selects no decoder, so the file is not read even though it exists.
    EXPECT_EQ(archive.reads["x.bmp"], 0);
    EXPECT_EQ(archive.reads["gone.tga"], 1);
    ASSERT_EQ(skin.graphics.size(), 1u);
    const std::vector<SkinImage> &frames = skin.graphics[0].frames;
    // Only ok.tga yields frames, one for each of its 300 references in the graphic.
    ASSERT_EQ(frames.size(), 300u);
    // Equal pointers prove the sharing: every frame and the background refer to one pixel buffer.
    EXPECT_TRUE(std::all_of(frames.begin(), frames.end(),
                            [&](const SkinImage &f) { return f.pixels == skin.track.background.pixels; }));
    EXPECT_TRUE(skin.track.background.has_image());
    // The 301 references to ok.tga cost its 100 pixels once, not 30,100.
    EXPECT_EQ(context.pixel_budget, max_skin_pixels - 100);
    ASSERT_EQ(log.messages.size(), 2u);
    EXPECT_EQ(log.messages[1], std::make_pair(std::string("gone.tga"), std::string("Could not find file")));
}

// Once the pixel budget is spent, later images are not even read; a
// missing one is still reported.
TEST_F(SkinFixture, SpentPixelBudgetReadsNoMoreImages) {
    std::string path = write_zip("(s)", {{"a.tga", solid_tga(10, 10)}, {"b.tga", solid_tga(10, 10)}});
    CountingArchive archive(path);
    // The first image uses up exactly the 100 pixels and leaves 0. This differs from a rest that
    // is merely too small for the next image: at 0 it is clear without reading the file that no
    // image can fit.
    SkinLoadContext context{archive, MessageLog::sink, &log, 100};
    SkinImage a, b, gone;
    load_skin_image(context, "a.tga", a);
    load_skin_image(context, "b.tga", b);
    load_skin_image(context, "gone.tga", gone);
    EXPECT_TRUE(a.has_image());
    EXPECT_FALSE(b.has_image());
    EXPECT_EQ(archive.reads["b.tga"], 0);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0].first, "gone.tga");
}

// A skin of members that each inflate to the largest member size: the
// load stops at its read budget, so the members beyond it (what is left of
// the budget after "gfxindex.cfg" holds one less) are no longer handed out
// and are reported once, with the first of them.
TEST_F(SkinFixture, ALoadInflatesAtMostItsReadBudget) {
    // One compressed payload under several names (compressing it once keeps
    // the test quick).
    ZipEntrySpec big = ZipWriter::make_entry("", Bytes(ZipArchive::max_member_size, 0), true);
    // The - 1 stands for the description, which takes at least one byte of the same budget. If the
    // budget were exactly 4 members of size m, (4m - 1) / m = 3 of them would fit.
    const int fitting = int((max_skin_read_bytes - 1) / big.uncompressed_size);
    ZipWriter w;
    std::string cfg = "(s (gfx name=g";
    // Two members more than fit, so a second message would appear if the loader reported each one.
    for (int i = 0; i < fitting + 2; ++i) {
        big.name = "big" + std::to_string(i) + ".png";
        w.add_entry(big);
        cfg += " (img src=" + big.name + ")";
    }
    cfg += ") (object type=track width=10))";
    // Added last, but the loader has to read it first to learn the image names, so it is charged
    // before them.
    w.add("gfxindex.cfg", cfg, true);
    std::string path = dir.write("hostile.gfx", w.finish());

    std::unique_ptr<SkinDescription> skin = load_skin_description(path.c_str(), MessageLog::sink, &log);
    // Running out of the read budget costs images, not the skin.
    ASSERT_TRUE(skin);
    ASSERT_EQ(log.messages.size(), 1u);
    // The names count from 0, so the one numbered "fitting" is the first beyond the budget.
    EXPECT_EQ(log.messages[0].first, "big" + std::to_string(fitting) + ".png");
}

// Thousands of names of members that are in the skin but cannot be read
// (a damaged deflate stream, an unknown method) give one message for the
// load; missing files are still reported one by one, and a readable image
// still loads.
TEST_F(SkinFixture, UnreadableMembersAreReportedOncePerLoad) {
    ZipEntrySpec damaged = ZipWriter::make_entry("", Bytes(4096, 7), true);
    // In a first byte of 0xff the lowest bit marks the last block and the next two give type 3, so
    // inflating fails right at the start.
    std::fill(damaged.payload.begin(), damaged.payload.end(), uint8_t(0xff)); // a reserved block type
    ZipEntrySpec unknown = ZipWriter::make_entry("", Bytes(64, 7), false);
    unknown.method = 12;
    ZipWriter w;
    std::string cfg = "(s (gfx name=g";
    // The two specs are reused under new names, which gives 2000 members from two payloads.
    for (int i = 0; i < 1000; ++i) {
        damaged.name = "bad" + std::to_string(i) + ".png";
        unknown.name = "odd" + std::to_string(i) + ".tga";
        w.add_entry(damaged);
        w.add_entry(unknown);
        cfg += " (img src=" + damaged.name + ") (img src=" + unknown.name + ")";
    }
    // The good image comes after all the failures, so it loads only if the loader does not give up
    // on the way.
    cfg += " (img src=gone.tga) (img src=gone.tga) (img src=ok.tga))";
    cfg += " (object type=track width=10 background=ok.tga))";
    w.add("ok.tga", solid_tga(10, 10), true);
    w.add("gfxindex.cfg", cfg, true);
    std::string path = dir.write("unreadable.gfx", w.finish());

    std::unique_ptr<SkinDescription> skin = load_skin_description(path.c_str(), MessageLog::sink, &log);
    ASSERT_TRUE(skin);
    EXPECT_TRUE(skin->track.background.has_image());
    // One message covers the 2000 unreadable names and carries the first of them; the other two
    // are for the two references to the missing file.
    ASSERT_EQ(log.messages.size(), 3u);
    EXPECT_EQ(log.messages[0], std::make_pair(std::string("bad0.png"), std::string("Could not find file")));
    EXPECT_EQ(log.messages[1].first, "gone.tga");
    EXPECT_EQ(log.messages[2].first, "gone.tga");
}

TEST(GraphicDrawable, KnowsWhatEachKindNeeds) {
    // Builds a graphic straight from frame sizes. The pixels are zeroed and are there so that each
    // frame has an image; the cases differ only in kind, number of frames and sizes.
    auto graphic = [](GraphicKind kind, std::vector<std::pair<int, int>> sizes) {
        SkinGraphic g;
        g.kind = kind;
        for (auto [w, h] : sizes) {
            SkinImage image;
            image.pixels.reset(new uint32_t[size_t(w) * size_t(h)]());
            image.width = w;
            image.height = h;
            g.frames.push_back(image);
        }
        return g;
    };
    struct Case {
        const char *what;
        SkinGraphic g;
        bool drawable;
    };
    // Several cases sit on either side of a limit. A slider's travel is track height - handle
    // height - 1, so heights 11 and 10 give 0, while 12 and 10 give 1. A vumeter's two frames may
    // be equally high, and a thumb 16 wide is refused where 17 is accepted.
    const Case cases[] = {
        {"knob of one frame", graphic(GraphicKind::knob, {{5, 5}}), false},
        {"knob of two frames", graphic(GraphicKind::knob, {{5, 5}, {5, 5}}), true},
        {"slider with travel 0", graphic(GraphicKind::slider, {{5, 11}, {5, 10}}), false},
        {"slider with travel 1", graphic(GraphicKind::slider, {{5, 12}, {5, 10}}), true},
        {"slider handle taller than track", graphic(GraphicKind::slider, {{5, 5}, {5, 10}}), false},
        {"button of one frame", graphic(GraphicKind::button, {{5, 5}}), false},
        {"vumeter with a shorter lit frame", graphic(GraphicKind::vumeter, {{5, 50}, {5, 49}}), false},
        {"vumeter", graphic(GraphicKind::vumeter, {{5, 50}, {5, 50}}), true},
        {"scrollbar of three frames", graphic(GraphicKind::scrollbar, {{16, 16}, {16, 16}, {4, 16}}), false},
        {"scrollbar with a narrow thumb", graphic(GraphicKind::scrollbar, {{16, 16}, {16, 16}, {4, 16}, {16, 16}}),
         false},
        {"scrollbar", graphic(GraphicKind::scrollbar, {{16, 16}, {16, 16}, {4, 16}, {17, 16}}), true},
        {"leftborder without frames", graphic(GraphicKind::leftborder, {}), false},
        {"dockborder", graphic(GraphicKind::dockborder, {{3, 300}}), true},
        {"kind none", graphic(GraphicKind::none, {{5, 5}, {5, 5}}), false},
    };
    for (const Case &c : cases) EXPECT_EQ(graphic_drawable(c.g), c.drawable) << c.what;
    // A hide button need not be of kind button, but it needs its two frames: the knob passes and
    // the button with one frame does not.
    EXPECT_TRUE(hide_button_drawable(graphic(GraphicKind::knob, {{5, 5}, {5, 5}})));
    EXPECT_FALSE(hide_button_drawable(graphic(GraphicKind::button, {{5, 5}})));
}

TEST(ControlIds, TableMatchesStripParameters) {
    // Names of different strips share ids, as each strip counts from its own 0: gmix is 11 like
    // tmode, and gmode is 12 like trec. A changed number would bind existing skins to another
    // parameter.
    EXPECT_EQ(control_id_count, 33u);
    EXPECT_EQ(lookup_control_id("tlevel"), 0);
    EXPECT_EQ(lookup_control_id("tdist"), 15);
    EXPECT_EQ(lookup_control_id("trec"), 12);
    EXPECT_EQ(lookup_control_id("gmix"), 11);
    EXPECT_EQ(lookup_control_id("gmode"), 12);
    EXPECT_EQ(lookup_control_id("mlevel"), 0);
    EXPECT_EQ(lookup_control_id("vuright"), 258);
    // Names match by exact case, and -1 stands for an unknown name, the empty one included.
    EXPECT_EQ(lookup_control_id("TLEVEL"), -1);
    EXPECT_EQ(lookup_control_id(""), -1);
}

TEST_F(SkinFixture, ProcessWideSkinIsPublishedKeptAndFreed) {
    // The skin is global to the process, so one left by an earlier test is freed first.
    free_skin();
    ASSERT_EQ(current_skin(), nullptr);
    EXPECT_FALSE(load_skin(dir.file("nothing.gfx").c_str()));
    // Neither a missing file nor a rejected description may leave a skin published.
    EXPECT_FALSE(load_skin(write_zip("(s (object type=track width=0))", {}).c_str()));
    EXPECT_EQ(current_skin(), nullptr);

    ZipWriter second_zip;
    // Written by hand, since write_zip would put both skins into the same file.
    second_zip.add("gfxindex.cfg", std::string("(s (object type=track width=20))"), false);
    std::string second = dir.write("second.gfx", second_zip.finish());
    ASSERT_TRUE(load_skin(write_zip("(s (object type=track width=10))", {}).c_str()));
    const SkinDescription *skin = current_skin();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->track.width, 10);
    // A loaded skin is never replaced while windows may read it.
    EXPECT_TRUE(load_skin(second.c_str()));
    EXPECT_EQ(current_skin(), skin);

    // Ends the life of the skin that the pointer above refers to, so the checks below ask
    // current_skin again.
    free_skin();
    EXPECT_EQ(current_skin(), nullptr);
    ASSERT_TRUE(load_skin(second.c_str()));
    EXPECT_EQ(current_skin()->track.width, 20);
    // Leaves the process without a skin for the tests that follow.
    free_skin();
}

#ifndef _WIN32
// The loader's own messages are modal message boxes (recorded by the posix
// stand-in; under Windows they would wait for a click).
TEST_F(SkinFixture, LoadSkinShowsMessageBoxes) {
    // Clears what earlier tests recorded, so that the count below is of this load alone.
    platform::stand_in::reset();
    free_skin();
    // The missing image and the missing graphic give one box each, in the order of the text, and
    // neither makes load_skin fail.
    std::string path = write_zip(R"((s (gfx name=g (img src=gone.tga))
        (object type=track width=10 (control name=tlevel gfx=nope x=1 y=1))))",
                                 {});
    ASSERT_TRUE(load_skin(path.c_str()));
    std::vector<platform::stand_in::UiRecord> shown = platform::stand_in::ui_records();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, "message");
    EXPECT_EQ(shown[0].caption, "Could not find file");
    EXPECT_EQ(shown[0].text, "gone.tga");
    EXPECT_EQ(shown[0].buttons, "ok");
    EXPECT_EQ(shown[0].icon, "none");
    EXPECT_EQ(shown[1].caption, "Could not find gfx");
    EXPECT_EQ(shown[1].text, "nope");
    free_skin();
}
#endif

} // namespace
} // namespace corvane
