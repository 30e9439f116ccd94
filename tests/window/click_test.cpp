// Clicks on the default skin: buttons (radio groups, the active one
// switching back to 0, through the punch-in queue), Ctrl+click resets, dock
// buttons, meter resets, part hide buttons, the scrollbar's arrows and thumb
// (with the 40-pixel bar that docked strips can leave).
#include "console_fixture.h"

#include <gtest/gtest.h>

#include <ostream>

namespace corvane {
namespace {

using test::Console;
using test::ParameterChange;

// The pixels of a rectangle of the back buffer.
std::vector<uint32_t> pixels_of(Console &c, const Rect &r) {
    // The buffer holds rows of client_width pixels from the top down. Nothing is clipped here, so
    // the rectangle must lie inside the client area; its right and bottom edges are exclusive.
    const std::vector<uint32_t> &all = c.shell().back_buffer_pixels();
    std::vector<uint32_t> out;
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
            out.push_back(all[size_t(y) * size_t(c.window().client_width) + size_t(x)]);
    return out;
}

// The rectangle of a control as it shows.
Rect control_rect(Console &c, StripKind kind, int32_t index, int32_t position) {
    const ControlBinding &b = (kind == StripKind::track   ? c.w.skin.track
                               : kind == StripKind::group ? c.w.skin.globaltrack
                                                          : c.w.skin.mastertrack)
                                  .controls[size_t(position)];
    const SkinGraphic &g = c.w.skin.graphics[size_t(b.graphic)];
    const Point centre = c.at(kind, index, position);
    // The corner is worked back from the centre with truncated halves: a graphic 5 wide centred on
    // x 12 covers 10 to 14.
    const int32_t left = centre.x - g.width / 2, top = centre.y - g.height / 2;
    return Rect{left, top, left + g.width, top + g.height};
}

// One press on a radio button while its parameter holds `before`. The expected result follows one
// rule: the button's own value, or 0 if that value was already active. Solo (2) pressed over mute
// (1) gives 2, and mute pressed over mute gives 0.
struct ButtonCase {
    const char *name;
    StripKind kind;
    int32_t index;
    int32_t slot;
    int32_t button; // the clicked button's value
    int32_t before;
    int32_t after;
};
// GoogleTest picks up this function when it prints a parameter, so a failure shows the case name
// instead of raw bytes.
void PrintTo(const ButtonCase &c, std::ostream *os) { *os << c.name; }

const ButtonCase button_cases[] = {
    {"MuteOn", StripKind::track, 1, 11, 1, 0, 1},
    {"ActiveMuteSwitchesToNormal", StripKind::track, 1, 11, 1, 1, 0},
    {"SoloWhileMuted", StripKind::track, 1, 11, 2, 1, 2},
    {"RecordOn", StripKind::track, 0, 12, 1, 0, 1},
    {"ActiveRecordSwitchesOff", StripKind::track, 0, 12, 1, 1, 0},
    {"PlayMixWhileRecording", StripKind::track, 0, 12, 3, 1, 3},
    {"OutputToGroup2", StripKind::track, 3, 13, 2, 0, 2},
    {"ActiveOutputSwitchesToMaster", StripKind::track, 3, 13, 2, 2, 0},
    {"OutputMaster", StripKind::track, 3, 13, 0, 4, 0},
    {"AuxPreFader", StripKind::track, 2, 5, 1, 0, 1},
    {"ActiveAuxPreSwitchesToPost", StripKind::track, 2, 5, 1, 1, 0},
    {"GroupActiveMixSwitchesToNone", StripKind::group, 1, 11, 1, 1, 0},
    {"GroupMixThrough", StripKind::group, 1, 11, 2, 1, 2},
    {"GroupSolo", StripKind::group, 3, 12, 2, 0, 2},
    {"GroupActiveMuteSwitchesToNormal", StripKind::group, 3, 12, 1, 1, 0},
};

class ButtonRules : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonRules, APressGoesThroughTheQueueAndShowsAtOnce) {
    const ButtonCase &b = GetParam();
    Console c;
    c.set_value(b.kind, b.index, b.slot, b.before);
    // A full repaint first makes the buffer match `before`. The later comparison then shows
    // whether the press repainted what it had to.
    c.window().redraw_region(Rect{0, 0, c.window().client_width, c.window().client_height}, true);
    const int32_t position = c.position_of(b.kind, b.slot, b.button);
    // A negative position means the skin has no such button, and the test cannot go on without
    // one.
    ASSERT_GE(position, 0);
    c.left_down(c.at(b.kind, b.index, position));
    EXPECT_EQ(c.value(b.kind, b.index, b.slot), b.after);
    ASSERT_EQ(c.host().queued.size(), 1u);
    // Tracks are told as group 2 with their own index. The groups share the global parameters:
    // index 0 is the master level, then come 13 per group, so slot 12 of group 3 is 1 + 39 + 12 =
    // 52.
    const ParameterChange expected = b.kind == StripKind::track
                                         ? ParameterChange{2, b.index, b.slot, b.after}
                                         : ParameterChange{1, 0, 1 + 13 * b.index + b.slot, b.after};
    EXPECT_EQ(c.host().queued[0], expected);
    // The host keeps two lists: `queued` for values sent through the punch-in queue and `sets` for
    // those told at once. A plain press must use the first alone.
    EXPECT_TRUE(c.host().sets.empty());
    EXPECT_EQ(c.window().drag_mode.load(), int32_t(DragMode::none));
    EXPECT_FALSE(c.shell().captured());
    // Every button of the group was repainted: what shows is what a full
    // redraw paints.
    std::vector<std::vector<uint32_t>> shown;
    const std::vector<ControlBinding> &controls =
        b.kind == StripKind::track ? c.w.skin.track.controls : c.w.skin.globaltrack.controls;
    std::vector<Rect> group;
    // The buttons of one radio group are the controls that share a parameter id. The one that was
    // active has to be repainted as well as the one pressed.
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].id == b.slot) group.push_back(control_rect(c, b.kind, b.index, int32_t(i)));
    // The pixels must be copied before the full redraw, which would hide a button that the press
    // failed to repaint.
    for (const Rect &r : group) shown.push_back(pixels_of(c, r));
    c.window().redraw_region(Rect{0, 0, c.window().client_width, c.window().client_height}, true);
    for (size_t i = 0; i < group.size(); ++i) EXPECT_EQ(shown[i], pixels_of(c, group[i])) << "button " << i;
}

// GoogleTest builds the test names from the case names, so these must be unique and hold letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ButtonRules, ::testing::ValuesIn(button_cases),
                         [](const ::testing::TestParamInfo<ButtonCase> &i) { return std::string(i.param.name); });

// A copy of the default skin with one control changed.
SkinDescription skin_with(int32_t position, int32_t graphic_of_position, int32_t value) {
    SkinDescription s = test::default_skin();
    ControlBinding &b = s.track.controls[size_t(position)];
    // The control keeps its parameter id. It takes over another control's graphic and a value of
    // its own, which makes a button for a parameter that has none.
    b.graphic = s.track.controls[size_t(graphic_of_position)].graphic;
    b.value = value;
    return s;
}

TEST(ButtonTest, ASkinButtonValueIsLimitedToItsParameter) {
    const SkinDescription &d = test::default_skin();
    // The positions are looked up in the default skin and stay valid in the copy, where just the
    // values change.
    int32_t output4 = -1, output1 = -1;
    for (size_t i = 0; i < d.track.controls.size(); ++i) {
        if (d.track.controls[i].id == 13 && d.track.controls[i].value == 4) output4 = int32_t(i);
        if (d.track.controls[i].id == 13 && d.track.controls[i].value == 1) output1 = int32_t(i);
    }
    ASSERT_GE(output4, 0);
    ASSERT_GE(output1, 0);
    SkinDescription s = d;
    // The values 7 and -3 lie on either side of this parameter's range of 0 to 4, so the presses
    // must send 4 and 0.
    s.track.controls[size_t(output4)].value = 7;
    s.track.controls[size_t(output1)].value = -3;
    Console c(std::move(s), 4);
    c.left_down(c.at(StripKind::track, 0, output4));
    EXPECT_EQ(c.host().queued.back(), (ParameterChange{2, 0, 13, 4}));
    c.left_down(c.at(StripKind::track, 0, output1));
    EXPECT_EQ(c.host().queued.back(), (ParameterChange{2, 0, 13, 0}));
}

TEST(ButtonTest, AButtonOfAnotherParameterSelectsItsValueAgain) {
    // The Pan knob made a button for pan 100: pressing it twice keeps 100.
    Console probe;
    // The first console serves to find the two positions, since the changed skin has to exist
    // before the console under test is built.
    const int32_t pan = probe.position_of(StripKind::track, 6);
    const int32_t mute = probe.position_of(StripKind::track, 11, 1);
    Console c(skin_with(pan, mute, 100), 4);
    const Point p = c.at(StripKind::track, 0, pan);
    c.left_down(p);
    c.left_down(p);
    ASSERT_EQ(c.host().queued.size(), 2u);
    // Switching back to 0 would send pan 0 on the second press. For this parameter the press sends
    // 100 again.
    EXPECT_EQ(c.host().queued[1], (ParameterChange{2, 0, 6, 100}));
    EXPECT_EQ(c.value(StripKind::track, 0, 6), 100);
}

// A Ctrl+click on one control. `told` is the exact message the host must get, and its value is
// also what the strip must hold afterwards. `before` differs from the default in each case, so a
// click that did nothing would fail.
struct ResetCase {
    const char *name;
    StripKind kind;
    int32_t index;
    int32_t slot;
    int32_t button; // -1: the slot's first control
    int32_t before;
    ParameterChange told;
};
void PrintTo(const ResetCase &c, std::ostream *os) { *os << c.name; }

// Defaults are not always 0: a group's slot 11 returns to 1, at global index 1 + 11 = 12. The
// frequency of group 2 sits at 1 + 2 * 13 + 9 = 36.
const ResetCase reset_cases[] = {
    {"TrackPan", StripKind::track, 1, 6, -1, 100, {2, 1, 6, 64}},
    {"TrackLevel", StripKind::track, 0, 0, -1, 3000, {2, 0, 0, 10000}},
    {"TrackGain", StripKind::track, 3, 14, -1, 0, {2, 3, 14, 64}},
    {"GroupFreq", StripKind::group, 2, 9, -1, 500, {1, 0, 1 + 26 + 9, 2400}},
    {"MasterLevel", StripKind::master, 0, 0, -1, 100, {1, 0, 0, 10000}},
    // A button resets too, told at once rather than queued.
    {"TrackMuteButton", StripKind::track, 0, 11, 1, 1, {2, 0, 11, 0}},
    {"GroupMixButton", StripKind::group, 0, 11, 2, 2, {1, 0, 1 + 11, 1}},
};

class CtrlClickReset : public ::testing::TestWithParam<ResetCase> {};

TEST_P(CtrlClickReset, SetsTheDefaultAndTellsTheHost) {
    const ResetCase &r = GetParam();
    Console c;
    c.set_value(r.kind, r.index, r.slot, r.before);
    c.left_down(c.control(r.kind, r.index, r.slot, r.button), false, true);
    EXPECT_EQ(c.value(r.kind, r.index, r.slot), r.told.value);
    // The reset takes the direct path, the reverse of a plain button press: one entry in `sets`
    // and none in the queue.
    ASSERT_EQ(c.host().sets.size(), 1u);
    EXPECT_EQ(c.host().sets[0], r.told);
    EXPECT_TRUE(c.host().queued.empty());
    EXPECT_EQ(c.window().drag_mode.load(), int32_t(DragMode::none));
}

INSTANTIATE_TEST_SUITE_P(Cases, CtrlClickReset, ::testing::ValuesIn(reset_cases),
                         [](const ::testing::TestParamInfo<ResetCase> &i) { return std::string(i.param.name); });

TEST(DockTest, TheDockButtonMovesAStripAndTheWidthFollows) {
    Console c;
    MixerWindow &w = c.window();
    const SkinGraphic &border = c.w.skin.graphics[size_t(c.w.skin.dockborder_graphic)];
    const int32_t width = w.client_width;
    // Undocking the master, the only docked strip, takes the dock border away.
    c.left_down(c.control(StripKind::master, 0, control_dock), false, true); // Ctrl acts as a plain click
    c.settle();
    EXPECT_EQ(w.master.docked, 0);
    // The border belongs to docked strips as a whole, so its width goes with the last of them.
    EXPECT_EQ(w.client_width, width - border.width);
    // Docking track 1 brings it back; the track now stands at the right.
    c.left_down(c.control(StripKind::track, 1, control_dock));
    c.settle();
    EXPECT_EQ(w.tracks[1].docked, 1);
    EXPECT_EQ(w.client_width, width);
    // Docked strips start at scroll_right, and track 1 is now the only one.
    EXPECT_EQ(w.tracks[1].x, w.scroll_right);
    // With another strip docked the width stays and the strip area is redrawn.
    c.left_down(c.control(StripKind::group, 0, control_dock));
    EXPECT_EQ(w.groups[0].docked, 1);
    EXPECT_EQ(w.client_width, width);
    // There is no settle() before this check, because the pending request is itself what is being
    // tested.
    EXPECT_NE(w.redraw_request.load() & redraw_region_pending, 0u);
    // Docking is a matter of the window alone, so neither host list may gain an entry.
    EXPECT_TRUE(c.host().sets.empty());
    EXPECT_TRUE(c.host().queued.empty());
}

TEST(MeterTest, AClickClearsThePeakOnlyInClickResetMode) {
    for (const VuMode mode : {VuMode::disable, VuMode::normal, VuMode::click_reset}) {
        Console c;
        MixerWindow &w = c.window();
        w.vu_mode.store(int32_t(mode));
        // Non-zero starting values tell a cleared meter from an untouched one. Both master
        // channels are prepared because a click on the right one is expected to clear the pair.
        for (MeterChannel *m : {&w.tracks[2].meters[0], &w.master.meters[0], &w.master.meters[1]}) {
            m->peak = 20000;
            m->peak_age = 5;
            m->shown = 100;
        }
        c.left_down(c.control(StripKind::track, 2, control_vu));
        c.left_down(c.control(StripKind::master, 0, control_vu_right), false, true);
        const bool reset = mode == VuMode::click_reset;
        for (MeterChannel *m : {&w.tracks[2].meters[0], &w.master.meters[0], &w.master.meters[1]}) {
            EXPECT_EQ(m->peak, reset ? 0 : 20000) << int(mode);
            EXPECT_EQ(m->peak_age, reset ? 0 : 5);
            // A reset puts a marker into `shown` instead of 0, so the meter is drawn again even if
            // its new height equals the old one.
            EXPECT_EQ(m->shown, reset ? meter_force_redraw : 100);
        }
        EXPECT_TRUE(c.host().sets.empty());
    }
}

TEST(PartsTest, AHideButtonHidesItsPartAndTheWindowFollows) {
    Console c;
    MixerWindow &w = c.window();
    const int32_t height = w.client_height;
    const SkinPart &eq = c.w.skin.parts[1];
    // One pixel inside the button's corner is enough to hit it. The y comes from the layout, as a
    // button moves when parts are hidden.
    const Point button{eq.x + 1, w.parts[1].button_y + 1};
    c.left_down(button);
    EXPECT_EQ(w.parts[1].hidden, 1);
    EXPECT_EQ(w.client_height, height - eq.height);
    EXPECT_EQ(w.content_height.load(), height - eq.height);
    c.settle();
    // The button's position is read again: hiding the part has moved its button into another band,
    // so the first point may miss it.
    c.left_down(Point{eq.x + 1, w.parts[1].button_y + 1});
    EXPECT_EQ(w.parts[1].hidden, 0);
    EXPECT_EQ(w.client_height, height);
    // Beside the buttons the panel does nothing.
    c.left_down(Point{c.w.skin.parts_width - 1, height - 2});
    EXPECT_EQ(w.client_height, height);
    for (int32_t k = 0; k < c.w.skin.part_count; ++k) EXPECT_EQ(w.parts[k].hidden, 0);
}

// The scrollbar row's top: the visible parts end there.
int32_t row_top(Console &c) { return c.window().content_height.load(); }

TEST(ScrollTest, TheArrowsMoveTenPixelsWithinTheLimits) {
    Console c;
    c.narrow_to(400);
    MixerWindow &w = c.window();
    ASSERT_EQ(w.scrollbar_shown.load(), 1);
    const int32_t row = row_top(c); // its first pixel row counts
    // The two points use the first and the last of the row's 16 pixel lines, so both vertical
    // edges of the arrows are covered.
    const Point left{w.scrollbar_left + 3, row};
    const Point right{w.scrollbar_right - 3, row + 15};
    c.left_down(left);
    c.settle();
    // The offset is already 0, so the left arrow must not take it below that.
    EXPECT_EQ(w.scroll, 0);
    for (int i = 1; i <= 3; ++i) {
        c.left_down(right);
        c.settle();
        EXPECT_EQ(w.scroll, 10 * i);
    }
    c.left_down(left);
    c.settle();
    EXPECT_EQ(w.scroll, 20);
    // A hundred presses ask for up to 1000 pixels more, and the offset has to stop at scroll_max.
    for (int i = 0; i < 100; ++i) c.left_down(right);
    c.settle();
    EXPECT_EQ(w.scroll, w.scroll_max);
    EXPECT_EQ(w.drag_mode.load(), int32_t(DragMode::none));
    EXPECT_FALSE(c.shell().captured());
}

TEST(ScrollTest, TheThumbDragsFromTheCurrentOffsetWithinTheLimits) {
    Console c;
    c.narrow_to(400);
    MixerWindow &w = c.window();
    const int32_t row = row_top(c) + 8;
    // One press on the right arrow gives a starting offset of 10, so a drag that wrongly began at
    // 0 would be noticed.
    c.left_down(Point{w.scrollbar_right - 3, row});
    c.settle();
    ASSERT_EQ(w.scroll, 10);
    // Anywhere on the track, far from the thumb: the drag starts at 10.
    const Point press{w.scrollbar_right - 30, row};
    c.left_down(press);
    EXPECT_EQ(w.drag_mode.load(), int32_t(DragMode::thumb));
    EXPECT_TRUE(c.shell().captured());
    // The thumb can move by the bar's length less its own length and the two 16-pixel arrows.
    const int32_t travel = w.scrollbar_right - w.thumb_length - w.scrollbar_left - 32;
    c.move(Point{press.x + travel / 2, row + 30}); // height plays no part
    // The offset is the pointer's movement scaled from travel to scroll_max, plus the offset at
    // the press. The product is taken before the division, since the other order would round a
    // part of the travel down to 0. The move sets pending_scroll at once; scroll follows after
    // settle().
    EXPECT_EQ(w.pending_scroll.load(), (travel / 2) * w.scroll_max / travel + 10);
    c.settle();
    EXPECT_EQ(w.scroll, (travel / 2) * w.scroll_max / travel + 10);
    c.move(Point{press.x + 5 * travel, row});
    c.settle();
    EXPECT_EQ(w.scroll, w.scroll_max);
    // Movement counts from the press and not from the previous move, so overshooting to the right
    // does not delay the way back.
    c.move(Point{press.x - 5 * travel, row});
    c.settle();
    EXPECT_EQ(w.scroll, 0);
    c.left_up(Point{press.x - 5 * travel, row});
    EXPECT_EQ(w.drag_mode.load(), int32_t(DragMode::none));
    EXPECT_FALSE(c.shell().captured());
}

TEST(ScrollTest, AThumbDragEndsWhenTheCaptureIsLost) {
    Console c;
    c.narrow_to(400);
    MixerWindow &w = c.window();
    const Point press{w.scrollbar_left + 40, row_top(c) + 8};
    c.left_down(press);
    ASSERT_EQ(w.drag_mode.load(), int32_t(DragMode::thumb));
    // Losing the capture means that no button release may arrive, so the drag has to end here.
    c.shell().take_capture();
    EXPECT_EQ(w.drag_mode.load(), int32_t(DragMode::none));
    c.move(Point{press.x + 100, press.y});
    c.settle();
    // A move after the loss must no longer scroll, even though no release was sent.
    EXPECT_EQ(w.scroll, 0);
}

TEST(ScrollTest, AFortyPixelBarStillDragsAndItsArrowsSitWhereTheyAreDrawn) {
    Console c;
    MixerWindow &w = c.window();
    c.left_down(c.control(StripKind::group, 0, control_dock));
    c.settle();
    // Group 0 (88) and the master (84) docked in a client of 236 leave a bar
    // of 40 pixels right of the parts panel (24).
    c.narrow_to(236);
    ASSERT_EQ(w.client_width, 236);
    ASSERT_EQ(w.scroll_right - w.scrollbar_left, 40);
    const int32_t row = row_top(c) + 8;
    // The bar is drawn 48 wide: its right arrow covers 56..71.
    c.left_down(Point{w.scrollbar_left + 48 - 2, row});
    c.settle();
    EXPECT_EQ(w.scroll, 10);
    // Offset 20 lies between the arrows, which cover 0 to 15 and 32 to 47 of the 48 pixels drawn.
    c.left_down(Point{w.scrollbar_left + 20, row});
    ASSERT_EQ(w.drag_mode.load(), int32_t(DragMode::thumb));
    // 48 - 8 (the shortest thumb) - 32 = 8 pixels of travel span the range.
    c.move(Point{w.scrollbar_left + 24, row});
    c.settle();
    // Four of the 8 pixels of travel give half of scroll_max, added to the 10 from the arrow
    // press.
    EXPECT_EQ(w.scroll, 10 + 4 * w.scroll_max / 8);
    c.move(Point{w.scrollbar_left + 28, row});
    c.settle();
    // The full 8 pixels give scroll_max + 10, which is cut back to scroll_max.
    EXPECT_EQ(w.scroll, w.scroll_max);
}

} // namespace
} // namespace corvane
