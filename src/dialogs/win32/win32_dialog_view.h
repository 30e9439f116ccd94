// The DialogView of a real dialog window: each call is one dialog-item
// message to the control with that id. The modal pieces run here too: the
// "Commands..." popup (TrackPopupMenu at the mouse position) and the rename
// dialog (template 102, modal, owned by this dialog).
//
// Threads: user-interface thread.
#pragma once

#include "dialogs/dialog_view.h"
#include "platform/win32/windows_include.h"

namespace corvane::win32_dialogs {

class Win32DialogView final : public DialogView {
public:
    // `module`: where the templates are; `commands_menu`: menu 107 (its first
    // submenu is the popup), null when it could not be loaded.
    Win32DialogView(HINSTANCE module, HMENU commands_menu) : module_(module), commands_menu_(commands_menu) {}

    void attach(HWND dialog) { dialog_ = dialog; }

    void set_text(int id, const std::string &text) override;
    std::string text(int id, int max_characters) const override;
    void limit_text(int id, int characters) override;
    void enable(int id, bool enabled) override;
    void set_checked(int id, bool checked) override;
    bool checked(int id) const override;
    void set_lines(int id, const std::vector<std::string> &lines) override;
    void replace_line(int id, int index, const std::string &line) override;
    std::string line(int id, int index) const override;
    void select_line(int id, int index) override;
    int selected_line(int id) const override;
    void set_range(int id, int minimum, int maximum) override;
    int choose_command() override;
    bool run_rename(char (&name)[strip_name_bytes]) override;

    // True while the Commands popup tracks (it is ended when the dialog
    // goes away under it).
    bool menu_open() const { return menu_open_; }

private:
    HWND item(int id) const { return GetDlgItem(dialog_, id); }
    bool is_combo(int id) const;

    HWND dialog_ = nullptr;
    HINSTANCE module_;
    HMENU commands_menu_;
    bool menu_open_ = false;
};

} // namespace corvane::win32_dialogs
