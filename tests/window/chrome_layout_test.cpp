// Around the strips and the layout: natural size, parts and hide buttons,
// docking, the borders, the scrollbar row, the tooltip box, scrolling and
// the sizing rules.
#include "window/render_internal.h"
#include "window/window_fixture.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using test::WindowBench;

constexpr uint32_t left_border = 0xff00e0e0u, dock_border = 0xffe0e000u;

TEST(NaturalSize, CountsStripsPartsAndTheDockBorderOnlyWhileDocked) {
    // 2-pixel dock border + tracks x 20 + 4 groups x 15 + parts 10 + master 12.
    struct Case {
        int32_t tracks;
        bool master_docked, track_docked;
        int32_t width;
    };
    const Case cases[] = {
        {4, true, false, 164}, {4, false, false, 162}, {4, false, true, 164},
        {2, true, false, 124}, {64, true, true, 1364},
    };
    for (const Case &c : cases) {
        WindowBench b(test::small_skin(), c.tracks);
        b.window->master.docked = c.master_docked;
        b.window->tracks[1].docked = c.track_docked;
        EXPECT_EQ(b.window->compute_natural_width(), c.width) << c.tracks << " " << c.master_docked;
    }
    // A docked track beyond the tracks in use does not count.
    WindowBench b(test::small_skin(), 2);
    b.window->master.docked = 0;
    b.window->tracks[5].docked = 1;
    EXPECT_EQ(b.window->compute_natural_width(), 122);
}

TEST(NaturalSize, HiddenPartsShortenTheContentByTheirHeight) {
    WindowBench b;
    EXPECT_EQ(b.window->compute_content_height(), 50);
    b.window->parts[0].hidden = 1;
    // Part 0 is 20 pixels high, so hiding it leaves the 30 of part 1.
    EXPECT_EQ(b.window->compute_content_height(), 30);
    b.window->parts[0].hidden = 0;
    EXPECT_EQ(b.window->compute_content_height(), 50);
}

TEST(PartsPass, PlacesHideButtonsInTheNextVisibleBand) {
    SkinDescription s = test::small_skin();
    s.parts[1].hide = 1; // both parts hideable now
    s.parts[1].graphic = test::graphic_index(s, "hide");
    s.parts[1].y = 3;
    struct Case {
        bool hide0, hide1;
        int32_t button0, button1;
    };
    const Case cases[] = {
        {false, false, 2, 23}, // each in its own band
        {true, false, 3, 8},   // part 0's button moves into part 1's band, above part 1's own
        {false, true, 2, 7},   // trailing hidden part: into the last visible band, not below it
        {true, true, 2, 7},    // nothing visible: stacked from the top
    };
    for (const Case &c : cases) {
        WindowBench b(s);
        b.window->parts[0].hidden = c.hide0;
        b.window->parts[1].hidden = c.hide1;
        b.window->parts_pass();
        EXPECT_EQ(b.window->parts[0].button_y, c.button0) << c.hide0 << c.hide1;
        EXPECT_EQ(b.window->parts[1].button_y, c.button1) << c.hide0 << c.hide1;
    }
}

TEST(PartsPanel, DrawsVisibleBandsAndHideButtonsByState) {
    WindowBench b;
    b.draw_all();
    // Row 30 lies in part 1's band, which runs from 20 to 50 while both parts show. Once part 0 is
    // hidden, the same background row has to turn up at y 10.
    EXPECT_EQ(b.at(0, 30), b.skin.parts_background.at(0, 30));
    EXPECT_EQ(b.at(2, 3), blend_pixel(0xff00ff00u, 0)); // shown
    b.window->parts[0].hidden = 1;
    b.draw_all();
    EXPECT_EQ(b.at(0, 10), b.skin.parts_background.at(0, 30)); // part 1 moved up by 20
    EXPECT_EQ(b.at(2, 1), blend_pixel(0xffff00ffu, 0));        // hidden, at the top of part 1
}

TEST(Overlays, NoLeftBorderAtScrollZeroAndNoDockBorderWithNothingDocked) {
    WindowBench b;
    b.window->scrollbar_shown.store(1);
    b.draw_all(100, 66);
    EXPECT_EQ(b.window->scroll, 0);
    EXPECT_NE(b.at(10, 5), left_border);
    EXPECT_EQ(b.at(b.window->scroll_right - 2, 5), dock_border); // the master is docked

    b.window->pending_scroll.store(20);
    b.draw_all(100, 66);
    EXPECT_EQ(b.window->scroll, 20);
    EXPECT_EQ(b.at(10, 5), left_border);
    EXPECT_EQ(b.at(11, 45), left_border);

    WindowBench plain;
    plain.window->master.docked = 0;
    plain.draw_all();
    EXPECT_EQ(plain.width, 162);
    for (int32_t x = 0; x < plain.width; ++x) ASSERT_NE(plain.at(x, 5), dock_border) << x;
}

// Docked strips wider than the room beside the parts panel are cut at the
// panel, with their dock border: the panel and its hide buttons show as
// they do with nothing docked.
TEST(Overlays, DockedStripsWiderThanTheirRoomLeaveThePartsPanelAlone) {
    WindowBench plain;
    plain.window->master.docked = 0;
    plain.window->scrollbar_shown.store(1);
    plain.draw_all(30, 66);
    WindowBench crowded;
    for (int32_t t = 0; t < 4; ++t) crowded.window->tracks[t].docked = 1;
    for (int32_t g = 0; g < 4; ++g) crowded.window->groups[g].docked = 1;
    crowded.window->scrollbar_shown.store(1);
    crowded.draw_all(30, 66);
    ASSERT_LT(crowded.window->scroll_right, 0); // the docked strips start left of the client
    const int32_t panel = crowded.skin.parts_width;
    for (int32_t y = 0; y < 50; ++y)
        for (int32_t x = 0; x < panel; ++x) ASSERT_EQ(crowded.at(x, y), plain.at(x, y)) << x << ", " << y;
    // Right of the panel the docked strips show.
    EXPECT_NE(crowded.at(panel, 5), plain.at(panel, 5));
}

TEST(Scrolling, ScrollNeverPassesItsMaximumAndIsZeroWithoutTheRow) {
    WindowBench b;
    b.window->scrollbar_shown.store(1);
    b.window->pending_scroll.store(100000);
    b.draw_all(100, 66);
    // Undocked strips 140 wide in 88 - 10 - 2 pixels.
    EXPECT_EQ(b.window->scroll_max, 64);
    EXPECT_EQ(b.window->scroll, 64);
    EXPECT_EQ(b.window->tracks[0].x, 10 - 64);

    b.window->scrollbar_shown.store(0);
    b.draw_all(100, 66);
    // The earlier offset of 64 must not outlive the scrollbar row, or the strips would stay
    // shifted with no bar to bring them back.
    EXPECT_EQ(b.window->scroll, 0);

    WindowBench wide;
    wide.window->scrollbar_shown.store(1);
    wide.window->pending_scroll.store(5);
    wide.draw_all(400, 66);
    EXPECT_EQ(wide.window->scroll_max, 1); // nothing to scroll: at least 1
    EXPECT_EQ(wide.window->scroll, 1);
}

// The row is at y 50 (below the content), 16 high.
TEST(Scrollbar, DrawsArrowsTrackAndThumb) {
    WindowBench b;
    b.window->scrollbar_shown.store(1);
    b.draw_all(100, 66);
    // scroll_right 88, scroll_max 64: thumb (78 - 48) * 88 / 152 = 17 at 26.
    EXPECT_EQ(b.window->thumb_length, 17);
    EXPECT_EQ(b.at(10, 50), 0xff0000a0u);
    EXPECT_EQ(b.at(72, 65), 0xff0000b0u);
    const uint32_t thumb = 0xff00d000u;
    EXPECT_EQ(b.at(26, 50), thumb + 0);
    EXPECT_EQ(b.at(29, 50), thumb + 3);
    EXPECT_EQ(b.at(30, 50), thumb + 3); // middle pieces from column 3
    EXPECT_EQ(b.at(37, 50), thumb + 10);
    EXPECT_EQ(b.at(38, 50), thumb + 3);
    EXPECT_EQ(b.at(39, 50), thumb + 13); // the right end
    EXPECT_EQ(b.at(42, 51), thumb + 16 + 256);
    EXPECT_EQ(b.at(43, 50), 0xff0000c0u); // track
    EXPECT_EQ(b.at(25 + 1, 49), b.skin.track.background.at(6 + 10, 49)) << "the row starts below the content";
}

TEST(Scrollbar, ThumbIsAtLeast8AndTheBarAtLeast48Pixels) {
    WindowBench many(test::small_skin(), 64);
    many.window->scrollbar_shown.store(1);
    many.draw_all(100, 66);
    EXPECT_EQ(many.window->thumb_length, 8);

    WindowBench narrow;
    narrow.window->scrollbar_shown.store(1);
    narrow.draw_all(50, 66);                   // 38 - 10 pixels between the panel and the master
    EXPECT_EQ(narrow.at(42, 50), 0xff0000b0u); // right arrow at left + 48 - 16
}

TEST(Scrollbar, RowIsFilledWithTheBackgroundColourAndNotDrawnWithoutAGraphic) {
    SkinDescription s = test::small_skin();
    s.scrollbar_graphic = no_graphic;
    WindowBench b(s);
    b.window->scrollbar_shown.store(1);
    b.draw_all(100, 66);
    // The point (5, 60) lies left of the bar, which starts at x 10, so it shows the row's fill
    // rather than an arrow or the thumb. Without a scrollbar graphic even that fill is left out.
    EXPECT_EQ(b.at(5, 60), 0xdeadbeefu);
    WindowBench with;
    with.window->scrollbar_shown.store(1);
    with.draw_all(100, 66);
    EXPECT_EQ(with.at(5, 60), 0x123456u);
}

TEST(Tooltip, BoxStaysInsideTheClientAreaAndOnlyGrows) {
    WindowBench b;
    b.draw_all();
    MixerWindow &w = *b.window;
    struct Case {
        int32_t left, top;
    };
    const Case cases[] = {{b.width - 1, b.height - 1}, {b.width + 50, -20}, {0, 0}, {-30, b.height / 2}};
    for (const Case &c : cases) {
        // Starting from an empty box at the wanted corner stops the size reached in one case from
        // carrying over into the next, as the box otherwise keeps its width.
        w.tooltip_box = Rect{c.left, c.top, c.left, c.top};
        w.draw_tooltip("-12.50 dB");
        const Rect &box = w.tooltip_box;
        EXPECT_GE(box.left, 0);
        EXPECT_GE(box.top, 0);
        EXPECT_LE(box.right, b.width);
        EXPECT_LE(box.bottom, b.height);
        EXPECT_GT(box.width(), 3) << "text measured (fonts-dejavu-core)";
    }
    const int32_t wide = w.tooltip_box.width();
    // The box is not emptied before this shorter text, so it has to keep the width of the longer
    // one.
    w.draw_tooltip("1");
    EXPECT_EQ(w.tooltip_box.width(), wide);
    // Border in ttcolor1, fill in ttcolor0 (Windows colour values).
    const Rect box = w.tooltip_box;
    EXPECT_EQ(b.at(box.left, box.top), 0xffffffu);
    EXPECT_EQ(b.at(box.right - 1, box.bottom - 1), 0xffffffu);
    // One pixel in from the top right corner is already fill, and the short text at the left does
    // not reach it.
    EXPECT_EQ(b.at(box.right - 2, box.top + 1), 0xff0000u);
}

// A proposed window rectangle and the rectangle it must become. The dragged edge decides which
// side gives way: a correction moves that side and leaves the opposite one in place.
struct SizingCase {
    const char *what;
    Rect outer;
    SizingEdge edge;
    Rect expected;
    bool scrollbar;
};

TEST(SizingRules, ClampWidthForceHeightAndAddTheScrollbarRow) {
    // natural 400, content 300, non-client 8 x 24, parts panel 24.
    const SizingLimits limits{400, 300, 8, 24, 24};
    // The natural outer size is 400 + 8 by 300 + 24, that is 408 x 324. Any narrower width shows
    // the scrollbar row and makes the height 340, and under these limits the width stops at 160.
    // From the top left that gives left = 408 - 160 = 248 and top = 324 - 340 = -16; from the top
    // right, top = 50 - 340 = -290.
    const SizingCase cases[] = {
        {"natural", {0, 0, 408, 324}, SizingEdge::right, {0, 0, 408, 324}, false},
        {"wider from the right", {0, 0, 500, 324}, SizingEdge::right, {0, 0, 408, 324}, false},
        {"wider from the left", {-92, 0, 408, 324}, SizingEdge::left, {0, 0, 408, 324}, false},
        {"narrower adds the row", {0, 0, 300, 324}, SizingEdge::right, {0, 0, 300, 340}, true},
        {"narrowest from the right", {0, 0, 100, 324}, SizingEdge::bottom_right, {0, 0, 160, 340}, true},
        {"narrowest from the left", {300, 0, 408, 324}, SizingEdge::top_left, {248, -16, 408, 324}, true},
        {"height forced from the bottom", {0, 0, 408, 900}, SizingEdge::bottom, {0, 0, 408, 324}, false},
        {"height forced from the top", {0, 100, 408, 900}, SizingEdge::top, {0, 576, 408, 900}, false},
        {"top right corner", {0, 0, 300, 50}, SizingEdge::top_right, {0, -290, 300, 50}, true},
    };
    for (const SizingCase &c : cases) {
        const SizingResult r = apply_sizing_rules(c.outer, c.edge, limits);
        EXPECT_EQ(r.outer.left, c.expected.left) << c.what;
        EXPECT_EQ(r.outer.top, c.expected.top) << c.what;
        EXPECT_EQ(r.outer.right, c.expected.right) << c.what;
        EXPECT_EQ(r.outer.bottom, c.expected.bottom) << c.what;
        EXPECT_EQ(r.scrollbar_shown, c.scrollbar) << c.what;
    }
}

TEST(RollUpArithmetic, HitTestAndTarget) {
    // The loop runs past both ends of the range 10 to 17, so 9 and 18 are shown to pass through
    // unchanged.
    for (int32_t code = 0; code < 25; ++code)
        EXPECT_EQ(rolled_up_hit(code), code >= 10 && code <= 17 ? 18 : code) << code;
    // The input is 408 x 324; rolling up keeps its top left corner and the given width and leaves
    // no height.
    const Rect r = roll_up_rect(Rect{100, 50, 508, 374}, 408);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.width(), 408);
    EXPECT_EQ(r.height(), 0);
}

} // namespace
} // namespace corvane
