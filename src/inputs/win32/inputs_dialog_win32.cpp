// The Inputs dialog on Windows: a modal dialog created from the in-memory
// template. The dialog procedure only moves list contents and selections
// between the list boxes and the portable InputsDialog.
#include "inputs/inputs_dialog.h"

#include <windows.h>

namespace corvane {

namespace {

void fill_machines(HWND dialog, const InputsDialog &d) {
    HWND list = GetDlgItem(dialog, inputs_machines_id);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // Inserted at the end: the list keeps record order although its
    // template style sorts (only LB_ADDSTRING sorts).
    for (const std::string &line : d.machine_lines())
        SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(line.c_str()));
}

void open_dialog(HWND dialog, InputsDialog &d) {
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&d));
    SetWindowTextA(dialog, d.title().c_str());
    HWND tracks = GetDlgItem(dialog, inputs_tracks_id);
    for (const std::string &line : d.track_lines())
        SendMessageA(tracks, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    fill_machines(dialog, d);
    SendMessageA(tracks, LB_SETCURSEL, static_cast<WPARAM>(d.selected_track()), 0);
}

INT_PTR CALLBACK inputs_dialog_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    try {
        if (message == WM_INITDIALOG) {
            open_dialog(dialog, *reinterpret_cast<InputsDialog *>(lparam));
            return TRUE;
        }
        InputsDialog *d = reinterpret_cast<InputsDialog *>(GetWindowLongPtrA(dialog, DWLP_USER));
        if (message != WM_COMMAND || !d) return FALSE;
        int id = LOWORD(wparam);
        if (id == inputs_tracks_id && HIWORD(wparam) == LBN_SELCHANGE) {
            LRESULT line = SendDlgItemMessageA(dialog, inputs_tracks_id, LB_GETCURSEL, 0, 0);
            if (line != LB_ERR) {
                d->select(static_cast<int>(line));
                fill_machines(dialog, *d);
            }
            return TRUE;
        }
        if (InputsDialog::ends_dialog(id)) EndDialog(dialog, 1);
        return TRUE; // Escape (IDCANCEL) and the rest do nothing
    } catch (...) {
        return FALSE;
    }
}

} // namespace

int run_inputs_dialog(MultiInputState &state, void *owner) {
    try {
        InputsDialog dialog(state);
        const std::vector<uint8_t> &bytes = inputs_dialog_template();
        HINSTANCE instance = static_cast<HINSTANCE>(state.module);
        if (!instance) instance = GetModuleHandleA(nullptr);
        INT_PTR result =
            DialogBoxIndirectParamA(instance, reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), static_cast<HWND>(owner),
                                    inputs_dialog_procedure, reinterpret_cast<LPARAM>(&dialog));
        return result == 1 ? 1 : -1;
    } catch (...) {
        return -1;
    }
}

} // namespace corvane
