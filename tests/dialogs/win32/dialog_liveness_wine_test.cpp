// The host deletes the machine while the extra-parameters dialog runs a
// nested modal loop: the Commands popup, the rename dialog, a file dialog
// of the settings files, a message box of an import, the Inputs dialog of
// "Move". The machine's window (the real one) goes, and with it the dialog
// and whatever it runs; the loop returns into the dialog's handler, which
// must touch nothing that was freed. Freed memory is poisoned meanwhile, so
// a handler that does crashes the test.
#include "dialogs/win32/dialog_wine_support.h"
#include "dialogs/win32/poisoned_heap.h"
#include "host/library_state.h"
#include "resources/resource_ids.h"
#include "window/mixer_window.h"

#include <cstdio>
#include <fstream>

namespace corvane::test {
namespace {

// Controls of the file dialogs: the file name box (explorer style).
constexpr int file_name_box = 0x47c;

class DeletedUnderALoop : public MachineDialogs {
protected:
    void SetUp() override {
        // The machine's dialogs take their templates and menu from the
        // library's module: here the test executable.
        library_attach(GetModuleHandleA(nullptr));
        MachineDialogs::SetUp();
        if (HasFatalFailure()) return;
        MixerMachine &m = *console_->machine;
        ASSERT_TRUE(m.open_window());
        m.window->open_strip_dialog(1);
        dialog_ = static_cast<HWND>(m.window->strip_dialog);
        ASSERT_NE(dialog_, nullptr);
        SetForegroundWindow(dialog_);
    }
    void TearDown() override {
        poison_freed_memory(false);
        MachineDialogs::TearDown();
        library_detach();
    }
    // What the host does from inside the loop.
    std::function<void()> delete_the_machine() {
        return [this] {
            poison_freed_memory(true);
            delete_machine();
        };
    }
    // After the loop: the machine, its window and the dialog are gone, and
    // nothing crashed on the way back.
    void expect_all_gone() {
        pump(100);
        EXPECT_EQ(console_->machine, nullptr);
        EXPECT_FALSE(IsWindow(dialog_));
        EXPECT_EQ(FindWindowA("corvanewnd", nullptr), nullptr);
    }
    static std::function<bool()> shown(const char *title, const char *class_name = nullptr) {
        return [=] { return find_window(title, class_name) != nullptr; };
    }
    // Keys for the open Commands popup: down to "&This track", into it, up
    // to its last entry ("Export &both...") or down to "&Import...".
    static void choose_this_track(bool export_both) {
        HWND menu = find_window(nullptr, "#32768");
        for (WPARAM key : {VK_DOWN, VK_DOWN, VK_RIGHT}) PostMessageA(menu, WM_KEYDOWN, key, 0);
        if (export_both) PostMessageA(menu, WM_KEYDOWN, VK_UP, 0);
        PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
    }

    HWND dialog_ = nullptr;
};

TEST_F(DeletedUnderALoop, TheCommandsPopup) {
    at_next_chance(shown(nullptr, "#32768"), delete_the_machine());
    press(dialog_, EXTRA_COMMANDS);
    expect_all_gone();
    EXPECT_EQ(find_window(nullptr, "#32768"), nullptr);
}

TEST_F(DeletedUnderALoop, TheRenameDialog) {
    at_next_chance(shown("Rename track"), delete_the_machine());
    press(dialog_, EXTRA_RENAME);
    expect_all_gone();
    EXPECT_EQ(find_window("Rename track"), nullptr);
}

TEST_F(DeletedUnderALoop, TheSaveFileDialogOfAnExport) {
    at_next_chance(shown(nullptr, "#32768"), [this] {
        choose_this_track(true);
        at_next_chance(shown("Save As"), delete_the_machine());
    });
    press(dialog_, EXTRA_COMMANDS);
    expect_all_gone();
    EXPECT_EQ(find_window("Save As"), nullptr);
}

TEST_F(DeletedUnderALoop, TheMessageBoxOfAnImport) {
    // A whole-console file imported into one track: the import says so in
    // a message box.
    const std::filesystem::path file = root_ / "console.mix";
    std::ofstream(file) << "(setup type=multi numtracks=4\n)\n";
    const std::string path = file.string();
    at_next_chance(shown(nullptr, "#32768"), [path, this] {
        choose_this_track(false);
        at_next_chance(shown("Open"), [path, this] {
            HWND open = find_window("Open");
            SetDlgItemTextA(open, file_name_box, path.c_str());
            at_next_chance(shown("Import error"), delete_the_machine());
            PostMessageA(open, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
    });
    press(dialog_, EXTRA_COMMANDS);
    expect_all_gone();
    EXPECT_EQ(find_window("Import error"), nullptr);
}

TEST_F(DeletedUnderALoop, TheInputsDialogOfMove) {
    // An input on track 1: its track question is answered first.
    console_->host.add_machine("Drums");
    at_next_chance(shown("Inputs Mixer"), [] {
        HWND inputs = find_window("Inputs Mixer");
        SendDlgItemMessageA(inputs, 1001, LB_SETCURSEL, 1, 0);
        SendMessageA(inputs, WM_COMMAND, MAKEWPARAM(1001, LBN_SELCHANGE), LPARAM(GetDlgItem(inputs, 1001)));
        press(inputs, 1);
    });
    console_->machine->extension.add_input("Drums", true);
    ASSERT_TRUE(pump_until([&] { return !chance_pending() && find_window("Inputs Mixer") == nullptr; }));
    choose_line(dialog_, EXTRA_STRIP_LIST, 1);
    SendDlgItemMessageA(dialog_, EXTRA_INPUTS, LB_SETCURSEL, 0, 0);
    ASSERT_EQ(SendDlgItemMessageA(dialog_, EXTRA_INPUTS, LB_GETCOUNT, 0, 0), 1);
    SetForegroundWindow(dialog_);
    at_next_chance(shown("Inputs Mixer"), delete_the_machine());
    press(dialog_, EXTRA_MOVE);
    expect_all_gone();
    EXPECT_EQ(find_window("Inputs Mixer"), nullptr);
}

} // namespace
} // namespace corvane::test
