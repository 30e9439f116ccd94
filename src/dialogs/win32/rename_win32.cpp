/*
 * Runs the rename dialog modally over a RenameRun on the caller's stack. Its address travels
 * through the creation parameter into DWLP_USER, where later messages find it, and it stays valid
 * because DialogBoxParamA returns only once the dialog has ended. OK hands the edit's text to the
 * model, which holds the caller's name buffer.
 */
#include "dialogs/win32/rename_win32.h"

#include "dialogs/rename_dialog.h"
#include "resources/resource_ids.h"

#include <string>

namespace corvane::win32_dialogs {
namespace {

// One run of the dialog. `ended_with_ok` is set only by the OK button: a
// dialog destroyed under its loop (its owner went) also ends with 0.
struct RenameRun {
    RenameDialog model;
    bool ended_with_ok = false;
};

void open(HWND dialog, RenameRun &run) {
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&run));
    // The limit counts characters without the terminator.
    SendDlgItemMessageA(dialog, RENAME_EDIT, EM_LIMITTEXT, RenameDialog::max_characters, 0);
    SetDlgItemTextA(dialog, RENAME_EDIT, run.model.initial_text().c_str());
}

__attribute__((force_align_arg_pointer)) INT_PTR CALLBACK rename_procedure(HWND dialog, UINT message, WPARAM wparam,
                                                                           LPARAM lparam) {
    try {
        if (message == WM_INITDIALOG) {
            open(dialog, *reinterpret_cast<RenameRun *>(lparam));
            return TRUE;
        }
        RenameRun *run = reinterpret_cast<RenameRun *>(GetWindowLongPtrA(dialog, DWLP_USER));
        if (!run || message != WM_COMMAND) return FALSE;
        switch (LOWORD(wparam)) {
        case IDOK: {
            // One byte beyond the limit, for the terminator: 19 characters fill 20 bytes.
            char text[RenameDialog::max_characters + 1] = {};
            GetDlgItemTextA(dialog, RENAME_EDIT, text, sizeof text);
            run->ended_with_ok = true;
            EndDialog(dialog, run->model.ok(text));
            return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, run->model.cancel()); return TRUE;
        default: return FALSE;
        }
    } catch (...) {
        return FALSE;
    }
}

} // namespace

bool run_rename_dialog(HINSTANCE module, HWND owner, char (&name)[strip_name_bytes]) {
    RenameRun run{RenameDialog(name)};
    const INT_PTR result = DialogBoxParamA(module, MAKEINTRESOURCEA(DIALOG_RENAME), owner, rename_procedure,
                                           reinterpret_cast<LPARAM>(&run));
    // Cancel gives 1, and a failed creation gives 0 or -1 with the flag still clear, so both
    // return false.
    return result == 0 && run.ended_with_ok;
}

} // namespace corvane::win32_dialogs
