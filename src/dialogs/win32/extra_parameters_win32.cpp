// The extra-parameters dialog's procedure: messages in, model calls out.
#include "dialogs/extra_parameters_dialog.h"
#include "dialogs/win32/dialog_shell.h"
#include "dialogs/win32/dialog_windows.h"
#include "dialogs/win32/updown_subclass_win32.h"
#include "dialogs/win32/win32_dialog_view.h"
#include "resources/resource_ids.h"

#include <commctrl.h>

namespace corvane::win32_dialogs {
namespace {

bool is_number_edit(int id) {
    for (const ExtraParametersDialog::EditRule &rule : ExtraParametersDialog::edit_rules)
        if (rule.edit_id == id) return true;
    return false;
}

class ExtraParametersShell final : public DialogShell {
public:
    explicit ExtraParametersShell(const DialogContext &c)
        : DialogShell(ShellKind::extra_parameters, c.maker, c.machine_alive), view_(c.module, c.commands_menu),
          model_(*c.strip_host, view_) {}

    INT_PTR handle(UINT message, WPARAM wparam, LPARAM lparam) override {
        switch (message) {
        case WM_INITDIALOG: open(); return TRUE;
        case WM_DESTROY:
            // A Commands popup tracking for this dialog ends with it.
            if (view_.menu_open()) EndMenu();
            return FALSE;
        case WM_NCDESTROY: return FALSE;
        default: break;
        }
        // Nothing reaches the model once the machine is gone.
        if (destroyed() || !machine_alive()) return FALSE;
        switch (message) {
        case WM_COMMAND: command(LOWORD(wparam), HIWORD(wparam)); return TRUE;
        case WM_CLOSE: end(); return TRUE;
        case WM_VSCROLL:
            // An up-down step or a drag step (the buddy already shows it).
            if (lparam && LOWORD(wparam) == SB_THUMBPOSITION)
                model_.updown_moved(GetDlgCtrlID(reinterpret_cast<HWND>(lparam)));
            return TRUE;
        case dialog_message::strip_list: model_.refresh_strip_list(); return TRUE;
        case dialog_message::record_info: model_.refresh_record_info(); return TRUE;
        case dialog_message::inputs: model_.refresh_inputs(); return TRUE;
        default: return FALSE;
        }
    }

private:
    void open() {
        view_.attach(window);
        for (const ExtraParametersDialog::EditRule &rule : ExtraParametersDialog::edit_rules) {
            HWND updown = GetDlgItem(window, rule.updown_id);
            if (subclass_updown(updown)) SendMessageA(updown, dialog_message::updown_drag, 0, 0);
        }
        model_.open();
    }

    void command(int id, int code) {
        if (id == EXTRA_STRIP_LIST) {
            if (code == CBN_SELCHANGE) model_.strip_selected(view_.selected_line(EXTRA_STRIP_LIST));
            return;
        }
        if (id == EXTRA_MIDI_CHANNEL) {
            if (code == CBN_SELCHANGE) model_.midi_channel_selected(view_.selected_line(EXTRA_MIDI_CHANNEL));
            return;
        }
        if (is_number_edit(id)) {
            if (code == EN_CHANGE)
                model_.edit_changed(id);
            else if (code == EN_KILLFOCUS)
                model_.edit_finished(id);
            return;
        }
        if (id == IDOK) {
            HWND focus = GetFocus();
            if (model_.enter_pressed(focus ? GetDlgCtrlID(focus) : 0)) destroy();
            return;
        }
        if (id == IDCANCEL) {
            end();
            return;
        }
        // A button; "Commands..." may end the dialog ("&Close"). Its nested
        // loops may have destroyed the dialog (and the machine) meanwhile.
        if (code == BN_CLICKED && model_.clicked(id) && !destroyed()) destroy();
    }

    // OK, Cancel, the close box, "&Close": the window forgets the dialog and
    // the dialog ends.
    void end() {
        model_.close();
        destroy();
    }
    void destroy() {
        if (!destroyed()) DestroyWindow(window);
    }

    Win32DialogView view_;
    ExtraParametersDialog model_;
};

void initialise_common_controls() {
    static const bool done = [] {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_UPDOWN_CLASS};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)done;
}

} // namespace

HWND create_extra_parameters_dialog(const DialogContext &context, HWND owner) {
    if (!context.strip_host) return nullptr;
    initialise_common_controls();
    ExtraParametersShell *shell = new ExtraParametersShell(context);
    HWND dialog = CreateDialogParamA(context.module, MAKEINTRESOURCEA(DIALOG_EXTRA_PARAMETERS), owner, shell_procedure,
                                     reinterpret_cast<LPARAM>(shell));
    // Once attached, the shell goes with its window.
    if (!dialog && !DialogShell::attached(shell)) delete shell;
    return dialog;
}

} // namespace corvane::win32_dialogs
