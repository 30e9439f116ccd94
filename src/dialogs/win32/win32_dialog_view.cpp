/*
 * Turns the dialog logic's calls into window messages to the controls of one dialog, found by
 * their ids. The list methods serve both combo boxes and list boxes: they first ask for the
 * control's window class and then pick the CB_ or LB_ form of the same message. Results are
 * normalised on the way back, so a missing line gives an empty string and a missing selection
 * gives -1. A dialog window has to be attached before the calls can reach any control.
 */
#include "dialogs/win32/win32_dialog_view.h"

#include "dialogs/rename_dialog.h"
#include "dialogs/win32/rename_win32.h"

#include <commctrl.h>

#include <cstring>

namespace corvane::win32_dialogs {

// The 16 bytes hold "ComboBox" with its terminator; a longer class name is cut to 15 characters
// and so cannot match by accident. If the control does not exist the name stays empty, and the
// callers take the list box branch.
bool Win32DialogView::is_combo(int id) const {
    char name[16] = {};
    GetClassNameA(item(id), name, sizeof name);
    return lstrcmpiA(name, "ComboBox") == 0;
}

void Win32DialogView::set_text(int id, const std::string &text) { SetDlgItemTextA(dialog_, id, text.c_str()); }

// Reads at most `max_characters` bytes; the extra byte in the buffer is for the terminator that
// Windows writes, and the resize removes it. With a limit of 4 and the text "Drums", the result is
// "Drum".
std::string Win32DialogView::text(int id, int max_characters) const {
    if (max_characters <= 0) return std::string();
    std::string buffer(size_t(max_characters) + 1, '\0');
    const UINT n = GetDlgItemTextA(dialog_, id, &buffer[0], max_characters + 1);
    buffer.resize(n < UINT(max_characters) ? n : UINT(max_characters));
    return buffer;
}

void Win32DialogView::limit_text(int id, int characters) {
    SendDlgItemMessageA(dialog_, id, EM_LIMITTEXT, WPARAM(characters), 0);
}

void Win32DialogView::enable(int id, bool enabled) { EnableWindow(item(id), enabled ? TRUE : FALSE); }

void Win32DialogView::set_checked(int id, bool checked) {
    CheckDlgButton(dialog_, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool Win32DialogView::checked(int id) const { return IsDlgButtonChecked(dialog_, id) == BST_CHECKED; }

void Win32DialogView::set_lines(int id, const std::vector<std::string> &lines) {
    const bool combo = is_combo(id);
    SendDlgItemMessageA(dialog_, id, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
    // Inserted at the end: the lists keep the given order.
    for (const std::string &l : lines)
        SendDlgItemMessageA(dialog_, id, combo ? CB_INSERTSTRING : LB_INSERTSTRING, WPARAM(-1),
                            reinterpret_cast<LPARAM>(l.c_str()));
}

// Neither control has a message that changes a line's text, so the line is deleted and inserted
// again at the same index. The count is checked first: an index outside the list must change
// nothing, and -1 would make the insertion append.
void Win32DialogView::replace_line(int id, int index, const std::string &line) {
    const bool combo = is_combo(id);
    const LRESULT count = SendDlgItemMessageA(dialog_, id, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    if (index < 0 || index >= count) return;
    SendDlgItemMessageA(dialog_, id, combo ? CB_DELETESTRING : LB_DELETESTRING, WPARAM(index), 0);
    SendDlgItemMessageA(dialog_, id, combo ? CB_INSERTSTRING : LB_INSERTSTRING, WPARAM(index),
                        reinterpret_cast<LPARAM>(line.c_str()));
}

std::string Win32DialogView::line(int id, int index) const {
    const bool combo = is_combo(id);
    // Both messages answer -1 for an index the list does not have, which the next check turns into
    // an empty string.
    const LRESULT length = SendDlgItemMessageA(dialog_, id, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, WPARAM(index), 0);
    if (index < 0 || length < 0) return std::string();
    std::string text(size_t(length) + 1, '\0');
    SendDlgItemMessageA(dialog_, id, combo ? CB_GETLBTEXT : LB_GETTEXT, WPARAM(index),
                        reinterpret_cast<LPARAM>(&text[0]));
    // Going through c_str() ends the result at the terminator, because the reported length may be
    // larger than the text really is.
    return text.c_str();
}

void Win32DialogView::select_line(int id, int index) {
    SendDlgItemMessageA(dialog_, id, is_combo(id) ? CB_SETCURSEL : LB_SETCURSEL, WPARAM(index), 0);
}

int Win32DialogView::selected_line(int id) const {
    const LRESULT line = SendDlgItemMessageA(dialog_, id, is_combo(id) ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    return line < 0 ? -1 : int(line);
}

void Win32DialogView::set_range(int id, int minimum, int maximum) {
    SendDlgItemMessageA(dialog_, id, UDM_SETRANGE32, WPARAM(minimum), LPARAM(maximum));
}

// Shows the popup at the mouse and waits for the choice. TPM_RETURNCMD makes the call return the
// chosen command id and TPM_NONOTIFY keeps the menu from notifying the dialog, so the caller must
// act on the result; 0 means that nothing was chosen or there is no menu.
int Win32DialogView::choose_command() {
    HMENU popup = commands_menu_ ? GetSubMenu(commands_menu_, 0) : nullptr;
    if (!popup) return 0;
    POINT at{};
    GetCursorPos(&at);
    // The menu ends when the dialog goes away under it (see menu_open).
    menu_open_ = true;
    // The call runs its own message loop, so the dialog still receives messages before it returns;
    // that is why the flag is set ahead of it.
    const BOOL chosen =
        TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTBUTTON, at.x, at.y,
                       0, dialog_, nullptr);
    menu_open_ = false;
    return int(chosen);
}

bool Win32DialogView::run_rename(char (&name)[strip_name_bytes]) { return run_rename_dialog(module_, dialog_, name); }

} // namespace corvane::win32_dialogs
