/*
 * Drives real dialogs from the thread that owns them, so a test can act as the user and read back
 * the result. The drivers send control messages synchronously, while the pump functions dispatch
 * whatever was posted. A press that opens a modal loop doesn't return until that loop ends, so the
 * test first arms a chance, whose timer fires inside the loop. The fixture builds the folder,
 * registry value, console and menu that the dialogs depend on, and takes them down again.
 */
#include "dialogs/win32/dialog_wine_support.h"

#include "host/host_paths.h"
#include "platform/platform.h"
#include "resources/resource_ids.h"
#include "skin/skin_description.h"

namespace corvane::test {

void pump(DWORD milliseconds) {
    pump_until([] { return false; }, milliseconds);
}

// The queue is drained before each test of `done`, so even a wait of 0 ms dispatches what is
// already queued and asks once.
bool pump_until(const std::function<bool()> &done, DWORD milliseconds) {
    const DWORD end = GetTickCount() + milliseconds;
    for (;;) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        if (done()) return true;
        // The signed difference survives the tick counter's wrap: with `end` at 0x10 and the
        // counter at 0xFFFFFFF0 it is -32, so the wait goes on.
        if (int32_t(GetTickCount() - end) >= 0) return false;
        // Wakes after 10 ms even without input, because `done` may come true without a message.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

namespace {

struct Search {
    const char *title;
    const char *class_name;
    HWND found;
};

// TRUE continues the enumeration and FALSE ends it, so the first visible match wins. A null title
// or class matches anything.
BOOL CALLBACK match_window(HWND window, LPARAM argument) {
    Search &s = *reinterpret_cast<Search *>(argument);
    if (!IsWindowVisible(window)) return TRUE;
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (s.class_name && lstrcmpiA(name, s.class_name) != 0) return TRUE;
    if (s.title && text_of(window) != s.title) return TRUE;
    s.found = window;
    return FALSE;
}

} // namespace

HWND find_window(const char *title, const char *class_name) {
    Search s{title, class_name, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), match_window, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

std::string text_of(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string item_text(HWND dialog, int id) { return text_of(GetDlgItem(dialog, id)); }

std::vector<std::string> combo_lines(HWND combo) {
    std::vector<std::string> lines;
    const LRESULT n = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        char line[64] = {};
        // CB_GETLBTEXT takes no buffer size, so the length is checked first: 63 characters and the
        // terminator fit, and a longer line is returned empty.
        if (SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(i), 0) < LRESULT(sizeof line))
            SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(line));
        lines.push_back(line);
    }
    return lines;
}

int combo_selection(HWND dialog, int id) { return int(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0)); }

void type_text(HWND dialog, int id, const std::string &text) {
    SetFocus(GetDlgItem(dialog, id));
    SetDlgItemTextA(dialog, id, text.c_str());
}

void leave_edit(HWND dialog, int id) {
    HWND edit = GetDlgItem(dialog, id);
    // Without the focus there would be no EN_KILLFOCUS to send when it moves on.
    if (GetFocus() != edit) SetFocus(edit);
    SetFocus(GetDlgItem(dialog, id == EXTRA_RENAME ? EXTRA_COMMANDS : EXTRA_RENAME));
}

void choose_line(HWND dialog, int id, int line) {
    HWND combo = GetDlgItem(dialog, id);
    SendMessageA(combo, CB_SETCURSEL, WPARAM(line), 0);
    // CB_SETCURSEL doesn't notify the parent, so the notification a user's choice would cause is
    // sent by hand.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

void press(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

namespace {

struct Chance {
    std::function<bool()> ready;
    std::function<void()> action;
    int tries;
};
Chance *pending_chance = nullptr;

void CALLBACK take_chance(HWND, UINT, UINT_PTR timer, DWORD) {
    Chance *c = pending_chance;
    if (!c) {
        KillTimer(nullptr, timer);
        return;
    }
    // A ready chance keeps its count above zero. With one try left, a failed test brings it to 0
    // and falls through, so the chance is dropped without its action.
    if (!c->ready() && --c->tries > 0) return;
    KillTimer(nullptr, timer);
    // Cleared before the action runs, so the action can arm the next chance without it being
    // overwritten or `c` being deleted under it.
    pending_chance = nullptr;
    if (c->tries > 0) c->action();
    delete c;
}

} // namespace

bool chance_pending() { return pending_chance != nullptr; }

void at_next_chance(std::function<bool()> ready, std::function<void()> action, int tries) {
    delete pending_chance;
    pending_chance = new Chance{std::move(ready), std::move(action), tries};
    // A timer without a window is dispatched by any message loop of this thread, including one run
    // by a modal dialog.
    SetTimer(nullptr, 0, 20, take_chance);
}

void MachineDialogs::SetUp() {
    if (current_skin()) free_skin();
    root_ = std::filesystem::temp_directory_path() /
            ("corvane-dialogs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "Gear" / "Effects");
    std::filesystem::copy_file(CORVANE_SKIN_ARCHIVE, root_ / "Gear" / "Effects" / "corvane.gfx");
    platform::registry_write_text(host_settings_key, "BuzzPath", root_.string().c_str());
    // Posted tasks (a learned controller) run on this thread, as on the
    // host's user-interface thread.
    platform::bind_task_thread();
    console_ = std::make_unique<Console>(4);
    ASSERT_NE(console_->machine->window, nullptr);
    menu_ = static_cast<HMENU>(platform::menu_load(GetModuleHandleA(nullptr), MENU_COMMANDS));
    ASSERT_NE(menu_, nullptr);
}

void MachineDialogs::TearDown() {
    // The console goes before the menu and skin that its dialogs may still be using.
    console_.reset();
    if (menu_) platform::menu_destroy(menu_);
    if (current_skin()) free_skin();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

// Needs a live machine: the window and host pointers are borrowed from it, so this can't be called
// after delete_machine().
win32_dialogs::DialogContext MachineDialogs::context() const {
    win32_dialogs::DialogContext c;
    MixerMachine &m = *console_->machine;
    c.window = m.window.get();
    c.strip_host = &m.dialog_link;
    c.bind_host = &m.dialog_link;
    c.module = GetModuleHandleA(nullptr);
    c.commands_menu = menu_;
    c.maker = this;
    c.machine_alive = m.dialog_link.lifetime();
    return c;
}

void MachineDialogs::delete_machine() {
    MixerMachine *m = console_->machine;
    // Cleared first, so the console no longer points at the machine while it is being destroyed.
    console_->machine = nullptr;
    m->destroy(1);
}

} // namespace corvane::test
