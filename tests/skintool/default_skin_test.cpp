// The default skin written by the build: it loads without a message from
// the ZIP file and from the directory, the check finds no problem, and it
// has what the console needs of it (every control of the three strips,
// drawable graphics, hideable sections, a width that fits 16 tracks on a
// 1920-pixel screen).
#include "check.h"

#include "skin/skin_archive.h"
#include "skin/skin_description.h"
#include "skin/zip_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace corvane {
namespace {

void count_message(void *context, const char *text, const char *caption) {
    static_cast<std::vector<std::string> *>(context)->push_back(std::string(caption) + ": " + text);
}

struct Loaded {
    std::unique_ptr<SkinDescription> skin;
    std::vector<std::string> messages;
};

Loaded load(const char *path) {
    Loaded l;
    l.skin = load_skin_description(path, count_message, &l.messages);
    return l;
}

class DefaultSkin : public ::testing::TestWithParam<const char *> {};

TEST_P(DefaultSkin, LoadsWithoutMessageAndPassesTheCheck) {
    Loaded l = load(GetParam());
    ASSERT_NE(l.skin, nullptr);
    EXPECT_TRUE(l.messages.empty()) << l.messages.front();
    skintool::SkinReport report = skintool::check_skin(GetParam());
    EXPECT_TRUE(report.loaded);
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
}

INSTANTIATE_TEST_SUITE_P(ArchiveAndDirectory, DefaultSkin,
                         ::testing::Values(CORVANE_SKIN_ARCHIVE, CORVANE_SKIN_DIRECTORY));

TEST(DefaultSkinFiles, ZipMembersAreDeflatedAndBothImageFormatsAreUsed) {
    ZipArchive zip(CORVANE_SKIN_ARCHIVE);
    ASSERT_FALSE(zip.entries().empty());
    size_t tga = 0, png = 0;
    for (const ZipEntry &e : zip.entries()) {
        EXPECT_EQ(e.method, 8) << e.name;
        tga += e.name.find(".tga") != std::string::npos;
        png += e.name.find(".png") != std::string::npos;
    }
    EXPECT_GT(tga, 0u);
    EXPECT_GT(png, 0u);
    ASSERT_NE(zip.find("gfxindex.cfg"), nullptr);
}

// Button values of one control name on a strip, in file order.
std::vector<int32_t> values(const SkinDescription &skin, const SkinObject &o, int32_t id) {
    std::vector<int32_t> v;
    for (const ControlBinding &c : o.controls)
        if (c.id == id && graphic_at(skin, c.graphic)->kind == GraphicKind::button) v.push_back(c.value);
    return v;
}

TEST(DefaultSkinContents, EveryStripHasAllItsControlsWithDrawableGraphics) {
    Loaded l = load(CORVANE_SKIN_ARCHIVE);
    ASSERT_NE(l.skin, nullptr);
    const SkinDescription &skin = *l.skin;
    auto ids = [&](const SkinObject &o) {
        std::set<int32_t> s;
        for (const ControlBinding &c : o.controls) {
            const SkinGraphic *g = graphic_at(skin, c.graphic);
            EXPECT_TRUE(g && graphic_drawable(*g)) << "control id " << c.id;
            EXPECT_GE(c.part, 0) << "control id " << c.id;
            s.insert(c.id);
        }
        return s;
    };
    std::set<int32_t> track, group;
    for (int32_t id = 0; id <= 15; ++id) track.insert(id);
    for (int32_t id = 0; id <= 12; ++id) group.insert(id);
    for (std::set<int32_t> *s : {&track, &group}) {
        s->insert(control_dock);
        s->insert(control_vu);
    }
    EXPECT_EQ(ids(skin.track), track);
    EXPECT_EQ(ids(skin.globaltrack), group);
    EXPECT_EQ(ids(skin.mastertrack), (std::set<int32_t>{0, control_dock, control_vu, control_vu_right}));

    // Radio groups of buttons, by parameter: Mode, RecMode, Output, AuxMode;
    // group AuxMode, Mix, Mode.
    EXPECT_EQ(values(skin, skin.track, 11), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(values(skin, skin.track, 12), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(values(skin, skin.track, 13), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(values(skin, skin.track, 5), (std::vector<int32_t>{1}));
    EXPECT_EQ(values(skin, skin.globaltrack, 5), (std::vector<int32_t>{1}));
    EXPECT_EQ(values(skin, skin.globaltrack, 11), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(values(skin, skin.globaltrack, 12), (std::vector<int32_t>{1, 2}));
    // The MIDI-bindable button positions of the window (16 on tracks, 11 on
    // groups) hold the mute buttons.
    ASSERT_GT(skin.track.controls.size(), 16u);
    EXPECT_EQ(std::make_pair(skin.track.controls[16].id, skin.track.controls[16].value), std::make_pair(11, 1));
    ASSERT_GT(skin.globaltrack.controls.size(), 11u);
    EXPECT_EQ(std::make_pair(skin.globaltrack.controls[11].id, skin.globaltrack.controls[11].value),
              std::make_pair(12, 1));

    for (const SkinObject *o : {&skin.track, &skin.globaltrack}) {
        EXPECT_FALSE(o->label.font.empty());
        EXPECT_GT(o->label.x2, o->label.x1);
        EXPECT_GT(o->label.size, 0);
    }
}

TEST(DefaultSkinContents, GraphicsSectionsAndWidth) {
    Loaded l = load(CORVANE_SKIN_ARCHIVE);
    ASSERT_NE(l.skin, nullptr);
    const SkinDescription &skin = *l.skin;
    for (const SkinGraphic &g : skin.graphics) {
        EXPECT_TRUE(graphic_drawable(g)) << g.name;
        if (g.kind == GraphicKind::knob) {
            EXPECT_GE(g.frames.size(), 48u) << g.name;
        } else if (g.kind == GraphicKind::vumeter) {
            EXPECT_EQ(g.frames[0].height, g.frames[1].height) << g.name;
        } else if (g.kind == GraphicKind::scrollbar) {
            EXPECT_EQ(g.frames.size(), 4u);
        }
    }
    ASSERT_NE(graphic_at(skin, skin.scrollbar_graphic), nullptr);
    ASSERT_NE(graphic_at(skin, skin.dockborder_graphic), nullptr);
    ASSERT_NE(graphic_at(skin, skin.leftborder_graphic), nullptr);

    int hideable = 0, stacked = 0;
    for (int32_t k = 0; k < skin.part_count; ++k) {
        const SkinPart &p = skin.parts[k];
        stacked += p.height;
        if (p.hide) {
            ++hideable;
            const SkinGraphic *button = graphic_at(skin, p.graphic);
            ASSERT_NE(button, nullptr) << "part " << k;
            EXPECT_TRUE(hide_button_drawable(*button));
        }
    }
    EXPECT_GE(hideable, 4);
    for (const SkinImage *b :
         {&skin.track.background, &skin.globaltrack.background, &skin.mastertrack.background, &skin.parts_background})
        EXPECT_EQ(b->height, stacked);
    EXPECT_EQ(graphic_at(skin, skin.dockborder_graphic)->height, stacked);

    // 16 tracks, the 4 groups and the master side by side with the parts
    // panel and the dock border, plus room for a sizing frame.
    int natural = graphic_at(skin, skin.dockborder_graphic)->width + 16 * skin.track.width +
                  4 * skin.globaltrack.width + skin.mastertrack.width + skin.parts_width;
    EXPECT_LE(natural + 16, 1920) << natural;
}

} // namespace
} // namespace corvane
