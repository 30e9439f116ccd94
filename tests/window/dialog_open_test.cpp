// Opening the dialogs from the window: the extra-parameters dialog by a
// right-click on a strip, beside it or left of it near the desktop's edge,
// re-pointed when open; the bind popup by Ctrl+right-click on a bindable
// control, moved and re-pointed; the strip list told of a new track count.
#include "console_fixture.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/platform.h"

namespace corvane {
namespace {

using test::Console;

Point screen(Console &c, int32_t x, int32_t y) {
    const Point o = c.shell().client_origin();
    return Point{o.x + x, o.y + y};
}

struct PlacementCase {
    const char *name;
    StripKind kind;
    int32_t index;
    int32_t desktop;
    bool left_of_strip;
};
void PrintTo(const PlacementCase &c, std::ostream *os) { *os << c.name; }

// The default window stands at screen x 104 (client); 4 tracks, the strips
// 88 wide, the dialog 190 wide.
const PlacementCase placement_cases[] = {
    {"TrackBeside", StripKind::track, 1, 1920, false},
    {"GroupBeside", StripKind::group, 2, 1920, false},
    {"TrackLeftNearTheEdge", StripKind::track, 3, 500, true},
    {"GroupLeftNearTheEdge", StripKind::group, 3, 900, true},
};

class StripDialogPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(StripDialogPlacement, OpensBesideTheStripOrLeftOfItAtTheDesktopEdge) {
    const PlacementCase &p = GetParam();
    Console c;
    c.shell().desktop = p.desktop;
    const StripView &v = p.kind == StripKind::track ? c.window().tracks[p.index] : c.window().groups[p.index];
    const int32_t x = v.x;
    const Point where = c.control(p.kind, p.index, 6);
    c.right_down(where);
    ASSERT_EQ(c.dialogs.strip_dialogs_created, 1);
    const HeadlessDialogs::Dialog &d = c.dialogs.strip_dialog;
    EXPECT_EQ(d.window, &c.window());
    EXPECT_EQ(d.owner, c.shell().native_handle());
    EXPECT_TRUE(d.shown);
    ASSERT_EQ(d.moves.size(), 1u);
    const int32_t width = c.dialogs.strip_dialog_size.width;
    const Point expected = p.left_of_strip ? screen(c, x - width - 3, 0) : screen(c, x + 88 + 3, 0);
    EXPECT_EQ(d.moves[0].x, expected.x);
    EXPECT_EQ(d.moves[0].y, expected.y);
    if (p.left_of_strip)
        EXPECT_GT(screen(c, x + 88 + 3, 0).x + width, p.desktop);
    else
        EXPECT_LE(d.moves[0].x + width, p.desktop);
    const int32_t s = p.kind == StripKind::track ? p.index : 4 + p.index;
    EXPECT_EQ(c.window().dialog_strip, s);
    EXPECT_EQ(c.window().strip_dialog, static_cast<void *>(&c.dialogs.strip_dialog));
}

INSTANTIATE_TEST_SUITE_P(Cases, StripDialogPlacement, ::testing::ValuesIn(placement_cases),
                         [](const ::testing::TestParamInfo<PlacementCase> &i) { return std::string(i.param.name); });

TEST(StripDialogTest, AnOpenDialogIsPointedAtTheNextStripWhereItStands) {
    Console c;
    c.right_down(c.control(StripKind::track, 1, 6));
    c.right_down(c.control(StripKind::group, 2, 0));
    c.right_down(c.control(StripKind::track, 0, 0));
    EXPECT_EQ(c.dialogs.strip_dialogs_created, 1);
    const HeadlessDialogs::Dialog &d = c.dialogs.strip_dialog;
    EXPECT_EQ(d.moves.size(), 1u);
    EXPECT_EQ(d.selections, (std::vector<int32_t>{4 + 2, 0}));
    EXPECT_EQ(c.window().dialog_strip, 0);
    // The master opens nothing; nor does the parts panel.
    c.right_down(c.control(StripKind::master, 0, 0));
    c.right_down(Point{2, 2});
    EXPECT_EQ(d.selections.size(), 2u);
    // Closed by the user, the next right-click makes it again.
    c.window().strip_dialog = nullptr;
    c.right_down(c.control(StripKind::track, 3, 6));
    EXPECT_EQ(c.dialogs.strip_dialogs_created, 2);
    EXPECT_EQ(c.dialogs.strip_dialog.moves.size(), 1u);
}

TEST(StripDialogTest, ARightClickHidesTheTooltipFirst) {
    Console c;
    c.move(c.control(StripKind::track, 0, 6));
    c.shell().fire_timer(tooltip_show_timer);
    ASSERT_TRUE(c.window().tooltip_visible);
    c.right_down(c.control(StripKind::track, 0, 6));
    EXPECT_FALSE(c.window().tooltip_visible);
    EXPECT_NE(c.window().redraw_request.load() & redraw_region_pending, 0u);
    EXPECT_TRUE(c.dialogs.strip_dialog.shown);
}

TEST(StripDialogTest, ANewTrackCountRefreshesTheOpenDialogsStripList) {
    Console c;
    c.window().set_track_count(6);
    EXPECT_EQ(c.dialogs.strip_dialog.strip_list_refreshes, 0);
    c.right_down(c.control(StripKind::track, 0, 6));
    c.window().set_track_count(8);
    EXPECT_EQ(c.dialogs.strip_dialog.strip_list_refreshes, 1);
}

TEST(StripDialogTest, NothingOpensWithoutDialogsOrWhenOneCannotBeMade) {
    Console c;
    c.dialogs.refuse_create = true;
    c.right_down(c.control(StripKind::track, 0, 6));
    EXPECT_EQ(c.window().strip_dialog, nullptr);
    EXPECT_EQ(c.window().dialog_strip, 0);
    c.window().dialogs = nullptr;
    c.right_down(c.control(StripKind::track, 1, 6), true);
    c.right_down(c.control(StripKind::track, 1, 6));
    EXPECT_EQ(c.window().bind_popup, nullptr);
    EXPECT_EQ(c.window().dialog_strip, 1);
}

struct BindCase {
    const char *name;
    StripKind kind;
    int32_t index;
    int32_t id;
    int32_t value; // button value, -1 any
    bool opens;
    BindRequest target;
};
void PrintTo(const BindCase &c, std::ostream *os) { *os << c.name; }

// The default skin's mute buttons are the bindable ones: entry 16 of the
// track's controls, entry 11 of the group's.
const BindCase bind_cases[] = {
    {"TrackKnob", StripKind::track, 2, 6, -1, true, {0, 6, 2, 2, 2, 6}},
    {"TrackFader", StripKind::track, 0, 0, -1, true, {0, 0, 0, 2, 0, 0}},
    {"TrackMuteAtEntry16", StripKind::track, 1, 11, 1, true, {0, 11, 1, 2, 1, 11}},
    {"GroupKnob", StripKind::group, 1, 9, -1, true, {0, 9, 1, 1, 0, 1 + 13 + 9}},
    {"GroupMuteAtEntry11", StripKind::group, 3, 12, 1, true, {0, 12, 3, 1, 0, 1 + 39 + 12}},
    {"MasterFader", StripKind::master, 0, 0, -1, true, {0, 0, -1, 1, 0, 0}},
    {"TrackSoloIsNotBindable", StripKind::track, 1, 11, 2, false, {}},
    {"TrackRecordIsNotBindable", StripKind::track, 0, 12, 1, false, {}},
    {"GroupSoloIsNotBindable", StripKind::group, 0, 12, 2, false, {}},
    {"DockButton", StripKind::track, 0, control_dock, -1, false, {}},
    {"Meter", StripKind::track, 0, control_vu, -1, false, {}},
    {"MasterMeter", StripKind::master, 0, control_vu_right, -1, false, {}},
};

class BindPopupOpening : public ::testing::TestWithParam<BindCase> {};

TEST_P(BindPopupOpening, CtrlRightClickPointsThePopupAtTheControl) {
    const BindCase &b = GetParam();
    Console c;
    const Point p = c.control(b.kind, b.index, b.id, b.value);
    c.right_down(p, true);
    EXPECT_EQ(c.dialogs.strip_dialogs_created, 0);
    if (!b.opens) {
        EXPECT_EQ(c.dialogs.bind_popups_created, 0);
        EXPECT_EQ(c.window().bind_popup, nullptr);
        return;
    }
    ASSERT_EQ(c.dialogs.bind_popups_created, 1);
    const HeadlessDialogs::Dialog &d = c.dialogs.bind_popup;
    EXPECT_EQ(d.owner, c.shell().native_handle());
    ASSERT_EQ(d.moves.size(), 1u);
    EXPECT_EQ(d.moves[0].x, screen(c, p.x + 20, p.y).x);
    EXPECT_EQ(d.moves[0].y, screen(c, p.x + 20, p.y).y);
    ASSERT_EQ(d.targets.size(), 1u);
    const BindRequest &t = d.targets[0];
    EXPECT_EQ(t.param, b.target.param);
    EXPECT_EQ(t.strip, b.target.strip);
    EXPECT_EQ(t.host_group, b.target.host_group);
    EXPECT_EQ(t.host_track, b.target.host_track);
    EXPECT_EQ(t.host_param, b.target.host_param);
    EXPECT_TRUE(d.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, BindPopupOpening, ::testing::ValuesIn(bind_cases),
                         [](const ::testing::TestParamInfo<BindCase> &i) { return std::string(i.param.name); });

TEST(BindPopupTest, ASecondControlMovesTheSamePopupAndGivesItTheNewTarget) {
    Console c;
    const Point first = c.control(StripKind::track, 0, 6);
    const Point second = c.control(StripKind::track, 3, 1);
    c.right_down(first, true);
    c.right_down(second, true);
    EXPECT_EQ(c.dialogs.bind_popups_created, 1);
    const HeadlessDialogs::Dialog &d = c.dialogs.bind_popup;
    ASSERT_EQ(d.moves.size(), 2u);
    EXPECT_EQ(d.moves[1].x, screen(c, second.x + 20, second.y).x);
    EXPECT_EQ(d.moves[1].y, screen(c, second.x + 20, second.y).y);
    ASSERT_EQ(d.targets.size(), 2u);
    EXPECT_EQ(d.targets[1].param, 1);
    EXPECT_EQ(d.targets[1].strip, 3);
    EXPECT_EQ(d.targets[1].host_track, 3);
    EXPECT_EQ(d.show_count, 2);
    // The window forgets both dialogs with its window.
    c.window().close();
    EXPECT_EQ(c.window().bind_popup, nullptr);
    EXPECT_EQ(c.window().strip_dialog, nullptr);
}

} // namespace
} // namespace corvane

namespace corvane {
namespace {

// What the open dialog hears besides the window's own requests: a take
// that opened or closed (from the audio thread, posted: one notice however
// many tracks changed before it ran), and the inputs of a track (WM_APP + 13
// before 15 when the track's name followed its input).
TEST(StripDialogNotices, TakesArePostedAndInputsTold) {
    Console c;
    c.window().take_actions_ran(1u << 1); // nobody to tell yet
    platform::run_posted_tasks();
    c.right_down(c.control(StripKind::track, 1, 6));
    const HeadlessDialogs::Dialog &d = c.dialogs.strip_dialog;
    c.window().take_actions_ran(1u << 2);
    c.window().take_actions_ran(uint64_t{1} << 63);
    EXPECT_TRUE(d.notices.empty()); // posted, not yet run
    platform::run_posted_tasks();
    EXPECT_EQ(d.notices, (std::vector<int32_t>{14}));
    platform::run_posted_tasks();
    EXPECT_EQ(d.record_info_refreshes, 1);
    c.window().track_inputs_changed(true);
    EXPECT_EQ(d.notices, (std::vector<int32_t>{14, 15}));
    c.window().track_inputs_changed(false);
    EXPECT_EQ(d.notices, (std::vector<int32_t>{14, 15, 13, 15}));
    // A notice still on its way when the window closes finds no dialog.
    c.window().take_actions_ran(1u);
    c.window().close();
    platform::run_posted_tasks();
    EXPECT_EQ(d.record_info_refreshes, 1);
}

} // namespace
} // namespace corvane
