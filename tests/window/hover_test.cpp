// What lies under the mouse (the hit tests, with docked strips, a narrow
// window and a hidden part) and the tooltip's timing on hover.
#include "console_fixture.h"

#include <gtest/gtest.h>

#include <ostream>

namespace corvane {
namespace {

using test::Console;

// Checks what the window finds under a point and when its tooltip appears, by sending a Console
// mouse moves and clicks at points worked out from the current layout. Hit tests read the
// HotControl or StripHit returned; tooltip tests read the window's tooltip fields together with
// the shell's timers and invalidations. Timers run only when a test fires them, and an interval of
// 0 means stopped. Clicks that change the layout are followed by settle() before new positions are
// read. Each HitCase row pairs a control with the address expected for it, where -1 stands for no
// strip, slot or index.
struct HitCase {
    const char *name;
    StripKind kind;
    int32_t index;
    int32_t id;
    int32_t value; // button value, -1 any
    // what hit_control reports
    int32_t hit_kind, hit_strip, hit_id, hit_slot, hit_strip_index;
};
// GoogleTest finds this overload by argument lookup and prints the case's name on failure instead
// of the struct's bytes.
void PrintTo(const HitCase &c, std::ostream *os) { *os << c.name; }

// Tracks 0-3 with track 1, group 2 and the master docked.
const HitCase hit_cases[] = {
    {"DockedMasterLevel", StripKind::master, 0, 0, -1, 1, 0, 0, 0, -1},
    {"DockedMasterDock", StripKind::master, 0, control_dock, -1, 1, -1, control_dock, -1, -1},
    {"DockedMasterRightMeter", StripKind::master, 0, control_vu_right, -1, 1, -1, control_vu_right, -1, -1},
    {"DockedGroupPan", StripKind::group, 2, 6, -1, 1, 0, 1 + 26 + 6, 6, 2},
    {"DockedGroupSolo", StripKind::group, 2, 12, 2, 1, 0, 1 + 26 + 12, 12, 2},
    {"DockedTrackPan", StripKind::track, 1, 6, -1, 2, 1, 6, 6, 1},
    {"UndockedTrackLevel", StripKind::track, 0, 0, -1, 2, 0, 0, 0, 0},
    {"UndockedTrackMeter", StripKind::track, 3, control_vu, -1, 2, 3, control_vu, -1, 3},
    {"UndockedGroupFreq", StripKind::group, 0, 9, -1, 1, 0, 1 + 9, 9, 0},
    {"UndockedGroupDock", StripKind::group, 3, control_dock, -1, 1, 3, control_dock, -1, 3},
};

// Holds no state; each case builds its own Console, so docking in one cannot leak into another.
class HitControl : public ::testing::TestWithParam<HitCase> {};

// Docks a strip by clicking its dock control, as a user would. The strips move, so points taken
// before the call no longer hold.
void dock(Console &c, StripKind kind, int32_t index) {
    c.left_down(c.control(kind, index, control_dock));
    c.settle();
}

// Master and groups share kind 1 and strip 0 for their value controls, told apart by id: the
// master has id 0 and group g's slot s has 1 + 13 * g + s, so group 2's Pan is 1 + 26 + 6 = 33.
// Tracks are kind 2 with their own strip number and the plain slot as id. Docking changes none of
// this.
TEST_P(HitControl, ReportsTheControlInTheHostsAddressing) {
    const HitCase &h = GetParam();
    Console c;
    dock(c, StripKind::track, 1);
    dock(c, StripKind::group, 2);
    // The position indexes the skin's control list. Buttons of one slot share an id, so the value
    // picks the right one, such as Solo with 2.
    const int32_t position = c.position_of(h.kind, h.id, h.value);
    const Point p = c.at(h.kind, h.index, position);
    HotControl hit;
    ASSERT_TRUE(c.window().hit_control(p.x, p.y, hit));
    EXPECT_EQ(hit.kind, h.hit_kind);
    EXPECT_EQ(hit.strip, h.hit_strip);
    EXPECT_EQ(hit.control_id, h.hit_id);
    EXPECT_EQ(hit.slot, h.hit_slot);
    EXPECT_EQ(hit.strip_index, h.hit_strip_index);
    EXPECT_EQ(hit.position, position);
    // The column alone must lead to the same strip as the full hit test.
    const StripHit s = c.window().hit_strip(p.x);
    EXPECT_EQ(s.kind, h.hit_kind);
    EXPECT_EQ(s.strip_index, h.hit_strip_index);
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HitControl, ::testing::ValuesIn(hit_cases),
                         [](const ::testing::TestParamInfo<HitCase> &i) { return std::string(i.param.name); });

TEST(HitTest, DockedStripsComeFirstAndHiddenStripsAreNeverHit) {
    Console c;
    MixerWindow &w = c.window();
    // 400 pixels: tracks 2 and 3 and the groups lie right of the docked
    // master's left edge in the layout, under the master and the dock border.
    c.narrow_to(400);
    const int32_t border = c.w.skin.graphics[size_t(c.w.skin.dockborder_graphic)].width;
    // With the master alone docked, the docked area begins at its left edge.
    ASSERT_EQ(w.master.x, w.scroll_right);
    const Point level = c.control(StripKind::master, 0, 0);
    // Looks for an undocked strip whose 88 pixel column covers the fader's x: 0 to 3 is a track, 4
    // to 7 a group, -1 none.
    int32_t behind = -1;
    for (int32_t t = 0; t < 4; ++t)
        if (w.tracks[t].x <= level.x && level.x < w.tracks[t].x + 88) behind = t;
    for (int32_t g = 0; g < 4 && behind < 0; ++g)
        if (w.groups[g].x <= level.x && level.x < w.groups[g].x + 88) behind = 4 + g;
    // Without a strip behind the master, the hit below would say nothing about which of the two
    // comes first.
    ASSERT_GE(behind, 0) << "an undocked strip lies behind the master";
    HotControl hit;
    ASSERT_TRUE(w.hit_control(level.x, level.y, hit));
    // An index of -1 is the master; a strip behind it would report its own number.
    EXPECT_EQ(hit.strip_index, -1);

    // Under the dock border the undocked strip beneath shows nothing.
    const int32_t x = w.scroll_right - border / 2 - 1;
    EXPECT_EQ(w.hit_strip(x).kind, 0);
    for (int32_t y = 0; y < w.content_height.load(); ++y) EXPECT_FALSE(w.hit_control(x, y, hit)) << "y " << y;
    // The border covers the columns from scroll_right - border to scroll_right - 1, so this is the
    // first one left of it, where a track shows again.
    EXPECT_EQ(w.hit_strip(w.scroll_right - border - 1).kind, 2);
}

TEST(HitTest, NothingLeftOfThePartsPanelEdgeReachesAControl) {
    Console c;
    MixerWindow &w = c.window();
    dock(c, StripKind::group, 0);
    dock(c, StripKind::group, 1);
    // The narrowest window (152): the docked strips (88 + 88 + 84) reach
    // under the parts panel.
    c.narrow_to(100);
    // The 100 pixels asked for are raised to the minimum: 24 for the parts panel plus 128.
    ASSERT_EQ(w.client_width, c.w.skin.parts_width + 128);
    // The docked strips take 260 of the 152 pixels, so their left edge lies at -108, beneath the
    // panel.
    ASSERT_LT(w.scroll_right, 0);
    for (int32_t x = 0; x < c.w.skin.parts_width; ++x) {
        EXPECT_EQ(w.hit_strip(x).kind, 0) << "x " << x;
        HotControl hit;
        for (int32_t y = 0; y < w.content_height.load(); y += 3)
            EXPECT_FALSE(w.hit_control(x, y, hit)) << x << ", " << y;
    }
    // The first column right of the panel is 132 pixels into the docked area, where a group or the
    // master, both kind 1, is hit.
    EXPECT_EQ(w.hit_strip(c.w.skin.parts_width).kind, 1);
}

TEST(HitTest, AHiddenPartShiftsTheControlsBelowAndHidesItsOwn) {
    Console c;
    MixerWindow &w = c.window();
    // Clicks one pixel inside the first part's button, which hides that part.
    c.left_down(Point{c.w.skin.parts[0].x + 1, w.parts[0].button_y + 1});
    c.settle();
    ASSERT_EQ(w.parts[0].hidden, 1);
    // The EQ's high knob (skin y 92) now shows 80 pixels higher.
    const ControlBinding &eq_hi = c.w.skin.track.controls[size_t(c.position_of(StripKind::track, 10))];
    HotControl hit;
    // The binding keeps its skin position, so the test takes off the hidden rows itself: 92 - 80 +
    // 2 = 14.
    ASSERT_TRUE(w.hit_control(w.tracks[0].x + eq_hi.x + 2, eq_hi.y - 80 + 2, hit));
    EXPECT_EQ(hit.control_id, 10);
    // No client row shows the gain knob of the hidden input part.
    const int32_t gain = c.position_of(StripKind::track, 14);
    const ControlBinding &g = c.w.skin.track.controls[size_t(gain)];
    for (int32_t y = 0; y < w.client_height; ++y) {
        // Other controls may well be hit in this column; just the gain knob's position must not
        // turn up.
        if (w.hit_control(w.tracks[0].x + g.x + 2, y, hit)) {
            EXPECT_NE(hit.position, gain) << "y " << y;
        }
    }
}

TEST(HitTest, TheScrollbarRowShowsNoControl) {
    Console c;
    MixerWindow &w = c.window();
    c.narrow_to(400);
    // Taken before the part is hidden, to prove below that the content really became shorter.
    const int32_t row = w.content_height.load();
    // The track's fader reaches below the window's content in skin rows.
    const ControlBinding &fader = c.w.skin.track.controls[size_t(c.position_of(StripKind::track, 0))];
    const SkinGraphic &g = c.w.skin.graphics[size_t(fader.graphic)];
    c.left_down(Point{c.w.skin.parts[0].x + 1, w.parts[0].button_y + 1}); // hide 80 rows
    c.settle();
    const int32_t shown_row = w.content_height.load();
    ASSERT_LT(shown_row, row);
    // Together with the next check this makes sure that the fader's skin rows span the tested row,
    // so a miss there is not simply empty skin.
    ASSERT_LT(fader.y, shown_row + 4);
    ASSERT_GT(fader.y + g.height, shown_row + 4);
    HotControl hit;
    // Four rows below the content is the scrollbar's row, which belongs to no control.
    EXPECT_FALSE(w.hit_control(w.tracks[0].x + fader.x + 1, shown_row + 4, hit));
}

// ---- tooltip timing --------------------------------------------------------

TEST(TooltipTest, HoveringAKnobShowsItsValueAfterTheDelay) {
    Console c;
    MixerWindow &w = c.window();
    // Gives the tooltip a value to show: the 70 after the colon in the text expected below.
    c.set_value(StripKind::track, 1, 6, 70);
    const Point pan = c.control(StripKind::track, 1, 6);
    c.move(pan);
    EXPECT_FALSE(w.tooltip_visible);
    // The move only starts the timer; the box stays hidden until it fires.
    EXPECT_EQ(c.shell().timer_interval(tooltip_show_timer), tooltip_show_delay_ms);
    c.move(Point{pan.x + 1, pan.y}); // the same knob: nothing new
    // The box keeps the place of the first move, although the pointer is now one pixel further
    // right.
    EXPECT_EQ(w.tooltip_box.left, pan.x + tooltip_offset_x);
    // Drops earlier records, so the invalidations read below come from showing the tooltip.
    c.shell().clear_records();
    ASSERT_TRUE(c.shell().fire_timer(tooltip_show_timer));
    EXPECT_TRUE(w.tooltip_visible);
    EXPECT_STREQ(w.tooltip_text, "59:70");
    // The timer stops itself after one firing.
    EXPECT_EQ(c.shell().timer_interval(tooltip_show_timer), 0);
    EXPECT_EQ(w.tooltip_box.left, pan.x + tooltip_offset_x);
    EXPECT_EQ(w.tooltip_box.top, pan.y);
    EXPECT_GT(w.tooltip_box.width(), 0);
    const std::vector<Rect> invalid = c.shell().invalidations();
    ASSERT_FALSE(invalid.empty());
    // The box must lie within the last invalidated area, or it would not be painted in full.
    EXPECT_TRUE(contains(invalid.back(), w.tooltip_box));
}

TEST(TooltipTest, WithinTheRecentTimeTheNextKnobShowsAtOnce) {
    Console c;
    MixerWindow &w = c.window();
    const Point pan = c.control(StripKind::track, 0, 6);
    c.move(pan);
    c.shell().fire_timer(tooltip_show_timer);
    ASSERT_TRUE(w.tooltip_visible);
    // A copy, because the window reuses tooltip_box for the next tooltip.
    const Rect box = w.tooltip_box;
    // Off every control: hidden, its box redrawn, recently hidden for 400 ms.
    c.move(Point{1, w.content_height.load() - 1}); // the parts panel
    EXPECT_FALSE(w.tooltip_visible);
    EXPECT_TRUE(w.tooltip_recently_hidden);
    EXPECT_EQ(c.shell().timer_interval(tooltip_recent_timer), tooltip_recent_ms);
    // The old box is queued for redrawing, which removes its picture from the window.
    EXPECT_TRUE(contains(w.pending_region, box));
    c.settle();
    // The next knob shows at once, without the delay.
    c.shell().clear_records();
    const Point gain = c.control(StripKind::track, 2, 14);
    c.move(gain);
    EXPECT_TRUE(w.tooltip_visible);
    // The recently hidden flag bypasses the timer altogether, rather than shortening its delay.
    EXPECT_EQ(c.shell().timer_interval(tooltip_show_timer), 0);
    EXPECT_FALSE(c.shell().invalidations().empty());
    EXPECT_EQ(w.tooltip_box.left, gain.x + tooltip_offset_x);
    // The recent time ends with its timer.
    ASSERT_TRUE(c.shell().fire_timer(tooltip_recent_timer));
    EXPECT_FALSE(w.tooltip_recently_hidden);
    EXPECT_EQ(c.shell().timer_interval(tooltip_recent_timer), 0);
}

TEST(TooltipTest, MovingToAnotherKnobWhileShownRedrawsTheOldBox) {
    Console c;
    MixerWindow &w = c.window();
    c.move(c.control(StripKind::track, 0, 6));
    c.shell().fire_timer(tooltip_show_timer);
    // Copied before the move, which puts the box at the new knob.
    const Rect old_box = w.tooltip_box;
    c.settle();
    // Emptied so that the region checked below can only come from the move to the other knob.
    w.pending_region = Rect{};
    const Point aux = c.control(StripKind::track, 0, 1);
    c.move(aux);
    EXPECT_TRUE(w.tooltip_visible);
    EXPECT_TRUE(contains(w.pending_region, old_box));
    // The region alone is not enough: this bit tells the redraw that there is one to handle.
    EXPECT_NE(w.redraw_request.load() & redraw_region_pending, 0u);
    EXPECT_STREQ(w.tooltip_text, "54:0");
    EXPECT_EQ(w.tooltip_box.left, aux.x + tooltip_offset_x);
}

TEST(TooltipTest, NoTooltipAppearsOnceThePointerHasLeft) {
    Console c;
    MixerWindow &w = c.window();
    const Point pan = c.control(StripKind::track, 0, 6);
    // Leaving for nothing.
    c.move(pan);
    c.move(Point{1, w.content_height.load() - 1}); // the parts panel
    EXPECT_EQ(c.shell().timer_interval(tooltip_show_timer), 0);
    // Returns false because leaving the knob stopped the timer, so a late tick cannot bring the
    // tooltip up.
    EXPECT_FALSE(c.shell().fire_timer(tooltip_show_timer));
    EXPECT_FALSE(w.tooltip_visible);
    // Back on the same knob: still nothing until another control is hovered.
    c.move(pan);
    // The parts panel did not count as another control, so the knob is not seen as newly hovered.
    EXPECT_EQ(c.shell().timer_interval(tooltip_show_timer), 0);
    // Leaving for a button, which has no tooltip.
    c.move(c.control(StripKind::track, 1, 6));
    // A knob on another track does count as new and starts the delay, giving the move to the
    // button something to cancel.
    ASSERT_EQ(c.shell().timer_interval(tooltip_show_timer), tooltip_show_delay_ms);
    c.move(c.control(StripKind::track, 1, 11, 1));
    EXPECT_EQ(c.shell().timer_interval(tooltip_show_timer), 0);
    EXPECT_FALSE(w.tooltip_visible);
}

// When the host supplies no description, the text falls back to the bare value in decimal.
TEST(TooltipTest, WithoutWordsTheNumberShows) {
    Console c;
    c.host().no_words = true;
    c.set_value(StripKind::group, 1, 9, 12345);
    c.move(c.control(StripKind::group, 1, 9));
    c.shell().fire_timer(tooltip_show_timer);
    EXPECT_STREQ(c.window().tooltip_text, "12345");
}

TEST(TooltipTest, TheBoxStaysInsideTheWindowAtItsRightEdge) {
    Console c;
    MixerWindow &w = c.window();
    // Set before the hover, since the text is fetched for the tooltip being shown.
    c.host().words = "a description longer than the strip is wide";
    // The master's fader, 60-odd pixels from the window's right edge.
    c.move(c.control(StripKind::master, 0, 0));
    c.shell().fire_timer(tooltip_show_timer);
    ASSERT_STREQ(w.tooltip_text, c.host().words);
    // Over 100 pixels wide but starting some 60 from the edge, the box would stick out, so it is
    // moved left until its right side meets the window's.
    EXPECT_GT(w.tooltip_box.width(), 100);
    EXPECT_EQ(w.tooltip_box.right, w.client_width);
    EXPECT_LE(w.tooltip_box.bottom, w.client_height);
}

TEST(TooltipTest, ADragShowsTheTooltipAtOnce) {
    Console c;
    MixerWindow &w = c.window();
    const Point pan = c.control(StripKind::track, 0, 6);
    c.left_down(pan);
    // Pressing the button needs neither the delay nor an earlier tooltip.
    EXPECT_TRUE(w.tooltip_visible);
    EXPECT_EQ(c.shell().timer_interval(tooltip_show_timer), 0);
    EXPECT_EQ(w.tooltip_box.left, pan.x + tooltip_offset_x);
}

TEST(TooltipTest, AReopenedWindowHasNoRecentTooltip) {
    Console c;
    MixerWindow &w = c.window();
    const Point pan = c.control(StripKind::track, 0, 6);
    c.move(pan);
    c.shell().fire_timer(tooltip_show_timer);
    c.move(Point{1, w.content_height.load() - 1}); // the parts panel
    // The flag must be set before closing, or the reopened window would have nothing to forget.
    ASSERT_TRUE(w.tooltip_recently_hidden);
    w.close();
    w.open();
    c.settle();
    c.move(pan);
    // Had the flag survived, this move would show the tooltip at once; instead the full delay
    // starts again.
    EXPECT_FALSE(w.tooltip_visible);
    EXPECT_EQ(c.shell().timer_interval(tooltip_show_timer), tooltip_show_delay_ms);
}

} // namespace
} // namespace corvane
