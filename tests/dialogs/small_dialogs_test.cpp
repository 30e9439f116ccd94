// The rename dialog, the up-down drag and the bind popup.
#include "dialogs/bind_popup.h"
#include "dialogs/dialog_fakes.h"
#include "dialogs/rename_dialog.h"
#include "dialogs/updown_drag.h"
#include "resources/resource_ids.h"

#include <gtest/gtest.h>

#include <cstring>

namespace corvane {
namespace {

// Checks three small pieces of dialog logic through plain calls, with no window. The rename dialog
// edits a fixed-size name buffer in place, the drag turns pointer moves into a number between
// limits, and the popup ties a control to a MIDI controller by updating the host's binding table
// and the mirror kept for that control. In the popup a controller is held as its number plus one,
// so that 0 can mean off; selected() takes that value and learned() the bare number.
TEST(RenameDialog, NineteenCharactersAtMostAndEmptyKeepsTheName) {
    const struct {
        const char *typed;
        const char *name;
    } cases[] = {
        {"Bass", "Bass"},
        {"Twenty-five characters!!!", "Twenty-five charact"},
        {"", "Old name"},
    };
    for (const auto &k : cases) {
        char name[strip_name_bytes];
        // Filling with x first exposes the bytes after the old name: the last one can only read as
        // zero below if ok() wrote to it.
        std::memset(name, 'x', sizeof name);
        std::strcpy(name, "Old name");
        RenameDialog d(name);
        EXPECT_EQ(d.initial_text(), "Old name");
        EXPECT_EQ(d.ok(k.typed), 0);
        EXPECT_STREQ(name, k.name);
        if (*k.typed) {
            EXPECT_EQ(name[strip_name_bytes - 1], '\0'); // the new name fills its 20 bytes
        }
    }
    char name[strip_name_bytes] = "Kept";
    RenameDialog d(name);
    EXPECT_EQ(d.cancel(), 1);
    EXPECT_STREQ(name, "Kept");
    // A name without its zero within 20 bytes shows its first 19.
    char full[strip_name_bytes];
    std::memset(full, 'a', sizeof full);
    EXPECT_EQ(RenameDialog(full).initial_text(), std::string(19, 'a'));
    EXPECT_EQ(RenameDialog(nullptr).initial_text(), "");
    EXPECT_EQ(RenameDialog(nullptr).ok("x"), 0);
}

TEST(UpDownDrag, ThePointerMovesTheNumber) {
    // Three pixels make one step, right and up counting together, cut toward zero: 4 px down is -4
    // / 3 = -1. Shift makes a step 100, so 450 px is 150 * 100 = 15000, and 5500 + 15000 stops at
    // 20000.
    const struct {
        const char *what;
        int dx, dy;
        bool shift;
        int start, minimum, maximum, expected;
    } cases[] = {
        {"30 px right: +10", 30, 0, false, 5500, 100, 20000, 5510},
        {"30 px right with Shift: +1000", 30, 0, true, 5500, 100, 20000, 6500},
        {"30 px up: +10", 0, -30, false, 40, 1, 80, 50},
        {"right and down cancel out", 30, 30, false, 40, 1, 80, 40},
        {"2 px left truncates to 0", -2, 0, false, 40, 1, 80, 40},
        {"4 px down: -1", 0, 4, false, 40, 1, 80, 39},
        {"Shift past the top stays at the maximum", 450, 0, true, 5500, 100, 20000, 20000},
        {"past the bottom stays at the minimum", 0, 6000, false, 0, -1700, 1700, -1700},
        {"beyond 16 bits", 0, -45, true, 14000, -15000, 15000, 15000},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        UpDownDrag drag;
        updown_button_down(drag);
        // The first move ends the control's own click and starts dragging.
        UpDownDragStep first = updown_mouse_move(drag, 500, 400, k.shift, k.start, k.minimum, k.maximum);
        EXPECT_TRUE(first.end_click);
        EXPECT_TRUE(first.capture);
        EXPECT_FALSE(first.set_position);
        // The position passed now is 0, yet the result builds on k.start, so the drag must
        // remember the value and pointer position of its first move.
        UpDownDragStep step = updown_mouse_move(drag, 500 + k.dx, 400 + k.dy, k.shift, 0, k.minimum, k.maximum);
        EXPECT_TRUE(step.set_position);
        EXPECT_FALSE(step.capture);
        EXPECT_EQ(step.position, k.expected);
        // True tells the caller there is a capture to release.
        EXPECT_TRUE(updown_button_up(drag));
    }
    // Moves without a press do nothing; a click without a move ends
    // without a capture to release; a lost capture ends the drag.
    UpDownDrag idle;
    EXPECT_FALSE(updown_mouse_move(idle, 1, 1, false, 5, 0, 10).set_position);
    updown_button_down(idle);
    EXPECT_FALSE(updown_button_up(idle));
    UpDownDrag lost;
    updown_button_down(lost);
    updown_mouse_move(lost, 0, 0, false, 5, 0, 10);
    updown_capture_lost(lost);
    // A drag still running would move 90 px, or +30, and stop at 10.
    EXPECT_FALSE(updown_mouse_move(lost, 90, 0, false, 5, 0, 10).set_position);
}

class Bind : public ::testing::Test {
protected:
    Bind() : popup(host, view) { popup.open(); }

    // The order is control, strip, host group, host track and host parameter; tracks use host
    // group 2.
    static BindTarget track_target(int track, int c) { return {c, track, 2, track, c}; }
    int selection() { return view.controls[BIND_LIST].selection; }

    test::FakeBindHost host;
    test::FakeView view;
    BindPopup popup;
};

TEST_F(Bind, OpeningListsOffAndEveryController) {
    const test::FakeControl &list = view.controls[BIND_LIST];
    // One line for off and 128 for the controllers, so line n is controller n - 1.
    ASSERT_EQ(list.lines.size(), 129u);
    EXPECT_EQ(list.lines[0], "off");
    EXPECT_EQ(list.lines[1], "0");
    EXPECT_EQ(list.lines[128], "127");
    EXPECT_EQ(selection(), 0);
    EXPECT_FALSE(host.learning);
}

TEST_F(Bind, ChoosingAControllerBindsOffUnbindsAndTheSameTwiceReplaces) {
    host.mirror[{int(StripKind::track), 3, 0}] = 12;
    popup.point_at(track_target(3, 0));
    EXPECT_EQ(selection(), 12); // the control's mirror
    popup.selected(8);          // controller 7
    popup.selected(8);
    ASSERT_EQ(host.table.size(), 1u);
    EXPECT_EQ(host.table[0].controller, 8);
    EXPECT_EQ(host.control_controller(track_strip(3), 0), 8);
    // The second choice of the same controller marks the control again but adds no second binding.
    EXPECT_EQ(host.marked, 2);
    popup.selected(20);
    ASSERT_EQ(host.table.size(), 1u);
    EXPECT_EQ(host.table[0].controller, 20);
    popup.selected(0); // "off"
    EXPECT_TRUE(host.table.empty());
    EXPECT_EQ(host.control_controller(track_strip(3), 0), 0);

    // Clear: unbound, the mark gone, "off" shown.
    popup.selected(50);
    popup.clear();
    EXPECT_TRUE(host.table.empty());
    EXPECT_EQ(host.control_controller(track_strip(3), 0), 0);
    EXPECT_EQ(selection(), 0);
}

TEST_F(Bind, GroupAndMasterTargetsUseTheirKeysAndMirrors) {
    // 1 + 26 + 12 is parameter 39. Group and master targets share host group 1 and host track 0,
    // so the parameter and the strip keep their bindings apart.
    popup.point_at({12, 2, 1, 0, 1 + 13 * 2 + 12}); // group 3's Mode
    popup.selected(65);
    popup.point_at({0, -1, 1, 0, 0}); // the master level
    popup.selected(1);
    ASSERT_EQ(host.table.size(), 2u);
    EXPECT_EQ(host.table[0].host_param, 39);
    EXPECT_EQ(host.table[0].strip, 2);
    EXPECT_EQ(host.control_controller(group_strip(2), 12), 65);
    EXPECT_EQ(host.control_controller(master_strip(), 0), 1);
    // Pointing back at the group must bring up its own 65, not the master's 1.
    popup.point_at({12, 2, 1, 0, 39});
    EXPECT_EQ(selection(), 65);
}

TEST_F(Bind, LearnBindsTheNextControllerOnlyWhileArmed) {
    popup.point_at(track_target(1, 6));
    popup.learn();
    EXPECT_TRUE(host.learning);
    popup.learned(74, 100);
    EXPECT_FALSE(host.learning);
    EXPECT_EQ(selection(), 75);
    ASSERT_EQ(host.table.size(), 1u);
    EXPECT_EQ(host.table[0].controller, 75);
    EXPECT_EQ(host.control_controller(track_strip(1), 6), 75);
    // The message that completed the learn moves the new binding.
    ASSERT_EQ(host.moves.size(), 1u);
    EXPECT_TRUE(test::FakeBindHost::same(host.moves[0], host.table[0]));
    EXPECT_EQ(host.moves[0].controller, 100);
    popup.learned(10, 1); // not armed any more
    EXPECT_EQ(host.table[0].controller, 75);
    // Learning the controller the control has already: that message moved
    // it as a bound controller, so the popup does not move it again.
    popup.learn();
    popup.learned(74, 90);
    EXPECT_EQ(host.table[0].controller, 75);
    EXPECT_EQ(host.moves.size(), 1u);

    // Hiding the popup, pointing it elsewhere, or a choice in the list
    // ends learning: a late controller binds nothing.
    popup.learn();
    popup.hidden();
    EXPECT_FALSE(host.learning);
    popup.learned(20, 1);
    popup.learn();
    popup.point_at(track_target(2, 0));
    EXPECT_FALSE(host.learning);
    popup.learned(21, 1);
    ASSERT_EQ(host.table.size(), 1u);
    EXPECT_EQ(host.table[0].controller, 75);
    popup.point_at(track_target(1, 6));
    popup.learn();
    popup.selected(30);
    EXPECT_FALSE(host.learning);
    EXPECT_FALSE(popup.learning());
    popup.learned(22, 1);
    EXPECT_EQ(host.table[0].controller, 30);
    EXPECT_EQ(host.moves.size(), 1u); // late controllers moved nothing
}

TEST_F(Bind, ATargetOfNoStripOrATableWithoutRoomChangesNothing) {
    view.controls[BIND_LIST].selection = 5;
    popup.point_at({0, 0, 3, 0, 0}); // host group 3
    EXPECT_EQ(selection(), 5);
    popup.selected(9);
    popup.clear();
    EXPECT_TRUE(host.table.empty());
    EXPECT_TRUE(host.mirror.empty());

    host.room = 1;
    popup.point_at(track_target(0, 0));
    popup.selected(3);
    popup.point_at(track_target(0, 1));
    popup.selected(4); // no room: the control stays unbound and shows so
    EXPECT_EQ(host.table.size(), 1u);
    EXPECT_EQ(host.control_controller(track_strip(0), 1), 0);
    EXPECT_EQ(selection(), 0);
    // A learn that finds no room moves nothing either.
    popup.learn();
    popup.learned(7, 127);
    EXPECT_EQ(host.table.size(), 1u);
    EXPECT_TRUE(host.moves.empty());
}

} // namespace
} // namespace corvane
