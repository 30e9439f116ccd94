// The real extra-parameters dialog, rename dialog and bind popup under wine,
// made from the templates over a machine with its window object and
// driven the way the user's clicks and keys drive them: every control sends
// its own notifications, the procedures pass them to the portable models,
// and the effects are read back from the machine.
#include "console/parameters.h"
#include "dialogs/dialog_view.h"
#include "dialogs/win32/dialog_wine_support.h"
#include "resources/resource_ids.h"
#include "window/mixer_window.h"

#include <commctrl.h>

#include <cstring>

namespace corvane::test {
namespace {

using win32_dialogs::create_bind_popup;
using win32_dialogs::create_extra_parameters_dialog;

class ExtraParameters : public MachineDialogs {
protected:
    void SetUp() override {
        MachineDialogs::SetUp();
        if (HasFatalFailure()) return;
        window().dialog_strip = 1;
        dialog_ = create_extra_parameters_dialog(context(), nullptr);
        ASSERT_NE(dialog_, nullptr);
        window().strip_dialog = dialog_;
        ShowWindow(dialog_, SW_SHOWNORMAL);
        SetForegroundWindow(dialog_);
    }
    void TearDown() override {
        if (IsWindow(dialog_)) DestroyWindow(dialog_);
        MachineDialogs::TearDown();
    }
    MixerWindow &window() { return *console_->machine->window; }
    ChannelStrip &track(int t) { return console_->machine->console.tracks[t]; }
    int32_t updown_position(int id) { return int32_t(SendDlgItemMessageA(dialog_, id, UDM_GETPOS32, 0, 0)); }
    RECT updown_rect(int id) {
        RECT r{};
        GetWindowRect(GetDlgItem(dialog_, id), &r);
        return r;
    }

    HWND dialog_ = nullptr;
};

TEST_F(ExtraParameters, OpensOnTheWindowsStripWithTheStripsSettings) {
    EXPECT_EQ(text_of(dialog_), "Mixer extra parameters");
    EXPECT_EQ(combo_lines(GetDlgItem(dialog_, EXTRA_STRIP_LIST)),
              (std::vector<std::string>{"0", "1", "2", "3", "Group 1", "Group 2", "Group 3", "Group 4"}));
    EXPECT_EQ(combo_selection(dialog_, EXTRA_STRIP_LIST), 1);
    EXPECT_EQ(item_text(dialog_, EXTRA_HIGH_FREQ_EDIT), std::to_string(track(1).high_freq.load()));
    EXPECT_EQ(item_text(dialog_, EXTRA_LOOP_LENGTH_EDIT),
              std::to_string(console_->machine->console.loop_length.load()));
    EXPECT_EQ(combo_lines(GetDlgItem(dialog_, EXTRA_MIDI_CHANNEL)).size(), 16u);
    // Each up-down keeps its range, 32 bits wide, and its buddy's number.
    INT low = 0, high = 0;
    SendDlgItemMessageA(dialog_, EXTRA_LATENCY_UPDOWN, UDM_GETRANGE32, WPARAM(&low), LPARAM(&high));
    EXPECT_EQ(low, -15000);
    EXPECT_EQ(high, 15000);
    SendDlgItemMessageA(dialog_, EXTRA_HIGH_FREQ_UPDOWN, UDM_GETRANGE32, WPARAM(&low), LPARAM(&high));
    EXPECT_EQ(low, 100);
    EXPECT_EQ(high, 20000);
    EXPECT_EQ(updown_position(EXTRA_HIGH_FREQ_UPDOWN), track(1).high_freq.load());
    // The record info of an idle track without a wave directory.
    EXPECT_EQ(item_text(dialog_, EXTRA_RECORD_INFO), "Not enabled");
}

TEST_F(ExtraParameters, EditsApplyWhileTypedAndLimitWhenLeft) {
    track(1).design_request.store(0);
    type_text(dialog_, EXTRA_HIGH_FREQ_EDIT, "5000");
    EXPECT_EQ(track(1).high_freq.load(), 5000); // inside the range: applied as typed
    EXPECT_NE(track(1).design_request.load() & design_high, 0u);
    type_text(dialog_, EXTRA_HIGH_FREQ_EDIT, "50");
    EXPECT_EQ(track(1).high_freq.load(), 5000);
    leave_edit(dialog_, EXTRA_HIGH_FREQ_EDIT);
    EXPECT_EQ(item_text(dialog_, EXTRA_HIGH_FREQ_EDIT), "100");
    EXPECT_EQ(track(1).high_freq.load(), 100);
    type_text(dialog_, EXTRA_LATENCY_EDIT, "9999");
    leave_edit(dialog_, EXTRA_LATENCY_EDIT);
    EXPECT_EQ(item_text(dialog_, EXTRA_LATENCY_EDIT), "6000");
    EXPECT_EQ(track(1).latency_adjust.load(), 6000);
    type_text(dialog_, EXTRA_ASYMMETRY_EDIT, "500");
    leave_edit(dialog_, EXTRA_ASYMMETRY_EDIT);
    EXPECT_EQ(track(1).asymmetry.load(), 1500.0f);

    // A group disables what only tracks have (the delay's up-down stays).
    choose_line(dialog_, EXTRA_STRIP_LIST, 4 + 1);
    for (int id : {EXTRA_LATENCY_EDIT, EXTRA_ASYMMETRY_EDIT, EXTRA_DELAY_EDIT, EXTRA_INPUTS, EXTRA_MOVE})
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, id))) << id;
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, EXTRA_DELAY_UPDOWN)));
    EXPECT_EQ(item_text(dialog_, EXTRA_HIGH_FREQ_EDIT),
              std::to_string(console_->machine->console.groups[1].high_freq.load()));
    EXPECT_EQ(item_text(dialog_, EXTRA_RECORD_INFO), "N/A");
}

TEST_F(ExtraParameters, ButtonsListsAndMessages) {
    press(dialog_, EXTRA_VU_CLICK_RESET);
    EXPECT_EQ(window().vu_mode.load(), 2);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, EXTRA_VU_NORMAL), BST_UNCHECKED);
    press(dialog_, EXTRA_PUNCH_IN);
    EXPECT_TRUE(console_->machine->console.punch_in.load());
    press(dialog_, EXTRA_LATENCY_MS);
    EXPECT_EQ(track(1).latency_in_ms.load(), 1);
    choose_line(dialog_, EXTRA_MIDI_CHANNEL, 5);
    EXPECT_EQ(console_->machine->console.midi_channel.load(), 5);

    // WM_APP + 14: the record info follows the take's status.
    track(1).take_status.store(1);
    SendMessageA(dialog_, dialog_message::record_info, 0, 0);
    EXPECT_EQ(item_text(dialog_, EXTRA_RECORD_INFO), "No directory set");
    // WM_APP + 13: the strip list again, its first entry selected.
    std::strcpy(console_->machine->console.tracks[0].name, "Drums");
    window().refresh_names();
    SendMessageA(dialog_, dialog_message::strip_list, 0, 0);
    EXPECT_EQ(combo_lines(GetDlgItem(dialog_, EXTRA_STRIP_LIST))[0], "Drums");
    EXPECT_EQ(combo_selection(dialog_, EXTRA_STRIP_LIST), 0);

    // The close box ends the dialog and the window forgets it.
    SendMessageA(dialog_, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(dialog_));
    EXPECT_EQ(window().strip_dialog, nullptr);
}

// The up-down under the mouse: the press steps it once (the control's own
// click), then the number follows the pointer, 3 pixels a step.
TEST_F(ExtraParameters, DraggingAnUpDownMovesItsNumber) {
    type_text(dialog_, EXTRA_HIGH_FREQ_EDIT, "1000");
    leave_edit(dialog_, EXTRA_HIGH_FREQ_EDIT);
    HWND updown = GetDlgItem(dialog_, EXTRA_HIGH_FREQ_UPDOWN);
    const RECT r = updown_rect(EXTRA_HIGH_FREQ_UPDOWN);
    const POINT press_at{(r.left + r.right) / 2, r.top + 2}; // the upper arrow
    POINT client = press_at;
    ScreenToClient(updown, &client);
    SetCursorPos(press_at.x, press_at.y);
    SendMessageA(updown, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    EXPECT_EQ(track(1).high_freq.load(), 1001);
    SendMessageA(updown, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y)); // the drag starts here
    EXPECT_EQ(GetCapture(), updown);
    SetCursorPos(press_at.x + 30, press_at.y);
    SendMessageA(updown, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x + 30, client.y));
    EXPECT_EQ(item_text(dialog_, EXTRA_HIGH_FREQ_EDIT), "1011");
    EXPECT_EQ(track(1).high_freq.load(), 1011);
    SetCursorPos(press_at.x + 30, press_at.y - 30); // right and up: 20 steps from the start
    SendMessageA(updown, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x + 30, client.y - 30));
    EXPECT_EQ(track(1).high_freq.load(), 1021);
    SendMessageA(updown, WM_LBUTTONUP, 0, MAKELPARAM(client.x + 30, client.y - 30));
    EXPECT_NE(GetCapture(), updown);
    // Moving without the button does nothing.
    SetCursorPos(press_at.x + 90, press_at.y);
    SendMessageA(updown, WM_MOUSEMOVE, 0, MAKELPARAM(client.x + 90, client.y));
    EXPECT_EQ(track(1).high_freq.load(), 1021);
}

TEST_F(ExtraParameters, RenameKeepsNineteenCharacters) {
    std::string shown;
    LRESULT limit = 0;
    at_next_chance([] { return find_window("Rename track") != nullptr; },
                   [&] {
                       HWND rename = find_window("Rename track");
                       shown = item_text(rename, RENAME_EDIT);
                       limit = SendDlgItemMessageA(rename, RENAME_EDIT, EM_GETLIMITTEXT, 0, 0);
                       SetDlgItemTextA(rename, RENAME_EDIT, "A name of 25 characters.");
                       press(rename, IDOK);
                   });
    press(dialog_, EXTRA_RENAME);
    EXPECT_EQ(shown, "1");
    EXPECT_EQ(limit, 19);
    EXPECT_STREQ(track(1).name, "A name of 25 charac");
    EXPECT_EQ(combo_lines(GetDlgItem(dialog_, EXTRA_STRIP_LIST))[1], "A name of 25 charac");
    EXPECT_EQ(combo_selection(dialog_, EXTRA_STRIP_LIST), 1);

    // Cancel, and OK on an emptied edit, keep the name.
    at_next_chance([] { return find_window("Rename track") != nullptr; },
                   [] { press(find_window("Rename track"), IDCANCEL); });
    press(dialog_, EXTRA_RENAME);
    at_next_chance([] { return find_window("Rename track") != nullptr; },
                   [] {
                       HWND rename = find_window("Rename track");
                       SetDlgItemTextA(rename, RENAME_EDIT, "");
                       press(rename, IDOK);
                   });
    press(dialog_, EXTRA_RENAME);
    EXPECT_STREQ(track(1).name, "A name of 25 charac");
}

// The Commands popup opens at the mouse and "&Close" ends the dialog.
TEST_F(ExtraParameters, CommandsCloseEndsTheDialog) {
    SetCursorPos(300, 300);
    bool menu_seen = false;
    at_next_chance([] { return find_window(nullptr, "#32768") != nullptr; },
                   [&] {
                       HWND menu = find_window(nullptr, "#32768");
                       RECT r{};
                       GetWindowRect(menu, &r);
                       menu_seen = r.left == 300 && r.top == 300;
                       // Down to the first entry, "&Close", and Enter.
                       PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
                       PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
                   });
    press(dialog_, EXTRA_COMMANDS);
    EXPECT_TRUE(menu_seen);
    pump(50);
    EXPECT_FALSE(IsWindow(dialog_));
    EXPECT_EQ(window().strip_dialog, nullptr);
}

class BindPopupWindow : public MachineDialogs {
protected:
    void SetUp() override {
        MachineDialogs::SetUp();
        if (HasFatalFailure()) return;
        popup_ = create_bind_popup(context(), nullptr);
        ASSERT_NE(popup_, nullptr);
        window().bind_popup = popup_;
    }
    void TearDown() override {
        if (IsWindow(popup_)) DestroyWindow(popup_);
        MachineDialogs::TearDown();
    }
    MixerWindow &window() { return *console_->machine->window; }
    // WM_APP + 16 for a track's control; the first field is never read.
    void point_at_track(int track, int c) {
        const int32_t record[6] = {int32_t(0xDEADBEEF), c, track, 2, track, c};
        SendMessageA(popup_, dialog_message::bind_target, 0, reinterpret_cast<LPARAM>(record));
        ShowWindow(popup_, SW_SHOWNORMAL);
    }
    const BindingTable::Table &table() { return console_->machine->console.bindings.published(); }

    HWND popup_ = nullptr;
};

TEST_F(BindPopupWindow, ChoosingLearningAndClearing) {
    EXPECT_EQ(text_of(popup_), "Bind...");
    const std::vector<std::string> lines = combo_lines(GetDlgItem(popup_, BIND_LIST));
    ASSERT_EQ(lines.size(), 129u);
    EXPECT_EQ(lines[0], "off");
    EXPECT_EQ(lines[128], "127");

    point_at_track(1, 0);
    EXPECT_EQ(combo_selection(popup_, BIND_LIST), 0);
    choose_line(popup_, BIND_LIST, 8); // controller 7
    ASSERT_EQ(table().count, 1);
    EXPECT_EQ(table().entries[0].controller, 8);
    EXPECT_EQ(table().entries[0].host_track, 1);
    EXPECT_EQ(window().tracks[1].controller[0].load(), 8);

    // Learn: the next controller from the host's MIDI input, handed over to
    // this thread, selects its entry and binds it.
    point_at_track(2, 6);
    press(popup_, BIND_LEARN);
    EXPECT_TRUE(window().learning.load());
    console_->machine->extension.on_midi_control(74, 0, 100);
    EXPECT_TRUE(pump_until([&] { return combo_selection(popup_, BIND_LIST) == 75; }));
    EXPECT_FALSE(window().learning.load());
    ASSERT_EQ(table().count, 2);
    EXPECT_EQ(table().entries[1].controller, 75);
    EXPECT_EQ(window().tracks[2].controller[6].load(), 75);

    press(popup_, BIND_CLEAR);
    EXPECT_EQ(table().count, 1);
    EXPECT_EQ(window().tracks[2].controller[6].load(), 0);
    EXPECT_EQ(combo_selection(popup_, BIND_LIST), 0);
}

TEST_F(BindPopupWindow, TheCloseBoxAndEscapeHideItAndEndLearning) {
    point_at_track(1, 0);
    press(popup_, BIND_LEARN);
    SendMessageA(popup_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(popup_));
    EXPECT_FALSE(IsWindowVisible(popup_));
    EXPECT_FALSE(window().learning.load());
    // A controller after the hide binds nothing.
    console_->machine->extension.on_midi_control(20, 0, 1);
    pump(50);
    EXPECT_EQ(table().count, 0);

    point_at_track(1, 0);
    EXPECT_TRUE(IsWindowVisible(popup_));
    SendMessageA(popup_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); // Escape
    EXPECT_FALSE(IsWindowVisible(popup_));
}

} // namespace
} // namespace corvane::test
