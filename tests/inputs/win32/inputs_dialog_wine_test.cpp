// The real Inputs dialog: a connection to a console with several tracks
// returns at once; the message loop then opens the dialog from the
// in-memory template. A timer inside the dialog's modal loop finds it,
// reads both list boxes, selects tracks like the user would and presses
// "Connect".
#include "host/mixer_machine.h"
#include "inputs/inputs_dialog.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace corvane::test {
namespace {

struct Seen {
    int tries = 0;
    bool found = false;
    std::string title;
    LONG style = 0, ex_style = 0, machines_style = 0;
    std::vector<std::string> tracks;
    int selected_at_open = -1;
    std::vector<std::string> machines_at_open;
    bool open_after_escape = false;
    std::vector<std::string> machines_of_line_2;
    int32_t track_after_selecting = -1;
    bool connected = false;
};

Seen *seen = nullptr;
MultiInputState *watched = nullptr;

BOOL CALLBACK find_dialog_window(HWND window, LPARAM found) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) == "#32770" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND *>(found) = window;
        return FALSE;
    }
    return TRUE;
}

HWND open_dialog() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), find_dialog_window, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::vector<std::string> lines_of(HWND list) {
    std::vector<std::string> lines;
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::string text(static_cast<size_t>(SendMessageA(list, LB_GETTEXTLEN, i, 0)) + 1, '\0');
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&text[0]));
        lines.push_back(text.c_str());
    }
    return lines;
}

void select_line(HWND dialog, int line) {
    HWND tracks = GetDlgItem(dialog, inputs_tracks_id);
    SendMessageA(tracks, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(inputs_tracks_id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(tracks));
}

void CALLBACK drive_dialog(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = open_dialog();
    if (!dialog) {
        if (++seen->tries > 200) KillTimer(nullptr, timer); // not coming: the test fails below
        return;
    }
    KillTimer(nullptr, timer);
    seen->found = true;
    char title[128] = {};
    GetWindowTextA(dialog, title, sizeof title);
    seen->title = title;
    seen->style = GetWindowLongA(dialog, GWL_STYLE);
    seen->ex_style = GetWindowLongA(dialog, GWL_EXSTYLE);
    seen->machines_style = GetWindowLongA(GetDlgItem(dialog, inputs_machines_id), GWL_STYLE);
    seen->tracks = lines_of(GetDlgItem(dialog, inputs_tracks_id));
    seen->selected_at_open = static_cast<int>(SendDlgItemMessageA(dialog, inputs_tracks_id, LB_GETCURSEL, 0, 0));
    seen->machines_at_open = lines_of(GetDlgItem(dialog, inputs_machines_id));
    // Escape does nothing.
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    seen->open_after_escape = IsWindow(dialog) && IsWindowVisible(dialog);
    select_line(dialog, 2);
    seen->machines_of_line_2 = lines_of(GetDlgItem(dialog, inputs_machines_id));
    select_line(dialog, 3);
    seen->track_after_selecting = record_track(watched->records[watched->record_count - 1]);
    SendMessageA(GetDlgItem(dialog, inputs_connect_id), BM_CLICK, 0, 0);
    seen->connected = true;
}

// Runs this thread's messages until `done` or about ten seconds passed.
template <typename Done> void pump_until(Done done) {
    for (int i = 0; i < 10000 && !done(); ++i) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(1);
    }
}

TEST(InputsDialogUnderWine, OpensAfterAddInputAndAssignsTheChosenTrack) {
    // Four tracks: "Other" alone on track 1, "Zeta" and "Alpha" on track 2,
    // restored from song data so that no question is asked for them.
    std::vector<uint8_t> song;
    for (uint32_t v : {1000u, 3u})
        for (int i = 0; i < 4; ++i) song.push_back(static_cast<uint8_t>(v >> (8 * i)));
    for (auto [name, track] : {std::pair<const char *, uint8_t>{"Other", 1}, {"Zeta", 2}, {"Alpha", 2}}) {
        std::vector<uint8_t> record(76, 0);
        std::memcpy(record.data() + 4, name, std::strlen(name));
        record[72] = track;
        song.insert(song.end(), record.begin(), record.end());
    }
    {
        // The rest of the song: a new console's own state, after its empty list.
        std::vector<uint8_t> state = Console(4).save();
        song.insert(song.end(), state.begin() + 8, state.end());
    }
    Console c(4, &song);
    for (const char *n : {"Other", "Zeta", "Alpha", "New"}) c.host.add_machine(n);
    for (const char *n : {"Other", "Zeta", "Alpha"}) c.machine->extension.add_input(n, false);
    MultiInputState &s = *c.machine->input_state;
    ASSERT_EQ(s.record_count, 3);
    for (int t = 0; t < 4; ++t) c.machine->track_inputs_changed(t);
    ASSERT_STREQ(c.machine->console.tracks[1].name, "Other");

    c.machine->extension.add_input("New", true);
    // add_input has returned: the question waits in a hidden window.
    EXPECT_EQ(open_dialog(), nullptr);
    HWND deferral = FindWindowA("ConnectMachineHack", "tmp");
    ASSERT_NE(deferral, nullptr);
    EXPECT_FALSE(IsWindowVisible(deferral));

    Seen observed;
    seen = &observed;
    watched = &s;
    ASSERT_NE(SetTimer(nullptr, 0, 20, drive_dialog), 0u);
    pump_until(
        [&] { return observed.tries > 200 || (observed.connected && !FindWindowA("ConnectMachineHack", "tmp")); });

    ASSERT_TRUE(observed.found);
    EXPECT_EQ(observed.title, "Inputs Mixer");
    EXPECT_EQ(observed.style & WS_SYSMENU, 0);
    EXPECT_NE(observed.style & WS_CAPTION, 0);
    EXPECT_NE(observed.ex_style & WS_EX_TOOLWINDOW, 0);
    EXPECT_EQ(observed.machines_style & (LBS_SORT | LBS_NOSEL), LBS_SORT | LBS_NOSEL);
    EXPECT_EQ(observed.tracks, (std::vector<std::string>{"0", "->Other", "->2", "3"}));
    EXPECT_EQ(observed.selected_at_open, 0);
    EXPECT_TRUE(observed.machines_at_open.empty());
    EXPECT_TRUE(observed.open_after_escape);
    // Record order, not the sorted order the list box style would give.
    EXPECT_EQ(observed.machines_of_line_2, (std::vector<std::string>{"Zeta", "Alpha"}));
    EXPECT_EQ(observed.track_after_selecting, 3); // assigned at selection, before "Connect"
    EXPECT_TRUE(observed.connected);
    EXPECT_EQ(record_track(s.records[3]), 3);
    EXPECT_STREQ(c.machine->console.tracks[3].name, "New"); // the track's only input names it
    EXPECT_EQ(FindWindowA("ConnectMachineHack", "tmp"), nullptr);
}

} // namespace
} // namespace corvane::test
