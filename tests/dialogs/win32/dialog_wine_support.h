// What the wine tests of the real dialogs share: a machine with its window
// object over a host folder holding the default skin, the context the
// dialogs are made with, and small drivers that do to a dialog what the
// user's clicks and keys do (each control sends its own notifications).
#pragma once

#include "dialogs/win32/dialog_windows.h"
#include "platform/win32/windows_include.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvane::test {

// Runs this thread's messages for `milliseconds`.
void pump(DWORD milliseconds);
// Runs this thread's messages until `done` holds or `milliseconds` passed.
bool pump_until(const std::function<bool()> &done, DWORD milliseconds = 5000);

// A visible top-level window of this thread with that title (any class
// when `class_name` is null), or null.
HWND find_window(const char *title, const char *class_name = nullptr);

std::string text_of(HWND window);
std::string item_text(HWND dialog, int id);
std::vector<std::string> combo_lines(HWND combo);
int combo_selection(HWND dialog, int id);

// The user's actions: typing replaces an edit's text (EN_CHANGE follows),
// leaving it moves the focus on (EN_KILLFOCUS); choosing a line of a
// drop-down list; pressing a button (BM_CLICK: the button checks itself
// and tells its dialog).
void type_text(HWND dialog, int id, const std::string &text);
void leave_edit(HWND dialog, int id);
void choose_line(HWND dialog, int id, int line);
void press(HWND dialog, int id);

// Calls `action` once from a timer inside whatever message loop runs next
// (a nested modal loop included); gives up after `tries` turns of 20 ms
// when `ready` never holds.
// An action may set the next chance.
void at_next_chance(std::function<bool()> ready, std::function<void()> action, int tries = 250);
bool chance_pending();

// A console (4 tracks) with its window object, the skin in a host folder of
// its own named by "BuzzPath", and the context its dialogs are made with.
class MachineDialogs : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    win32_dialogs::DialogContext context() const;
    // The machine as the host deletes it (slot 0, flags 1).
    void delete_machine();

    std::filesystem::path root_;
    std::unique_ptr<Console> console_;
    HMENU menu_ = nullptr;
};

} // namespace corvane::test
