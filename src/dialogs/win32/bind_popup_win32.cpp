// The "Bind..." popup's procedure: messages in, model calls out. The popup
// is hidden, never closed, by its close box and Escape; it lives as long as
// the mixer window.
#include "dialogs/bind_popup.h"
#include "dialogs/win32/dialog_shell.h"
#include "dialogs/win32/dialog_windows.h"
#include "dialogs/win32/win32_dialog_view.h"
#include "resources/resource_ids.h"
#include "window/mixer_window.h"

#include <cstring>

namespace corvane::win32_dialogs {
namespace {

class BindPopupShell final : public DialogShell {
public:
    explicit BindPopupShell(const DialogContext &c)
        : DialogShell(ShellKind::bind_popup, c.maker, c.machine_alive), mixer_(c.window),
          view_(c.module, c.commands_menu), model_(*c.bind_host, view_) {}

    INT_PTR handle(UINT message, WPARAM wparam, LPARAM lparam) override {
        if (message == WM_INITDIALOG) {
            open();
            return TRUE;
        }
        // After the window or the machine is gone, messages get FALSE and don't reach the model.
        if (destroyed() || !machine_alive() || message == WM_NCDESTROY) return FALSE;
        switch (message) {
        case WM_COMMAND: command(LOWORD(wparam), HIWORD(wparam)); return TRUE;
        case WM_CLOSE: hide(); return TRUE;
        case dialog_message::bind_target:
            if (lparam) point_at(reinterpret_cast<const unsigned char *>(lparam));
            return TRUE;
        default: return FALSE;
        }
    }

    // A completed learn: the model selects the entry in list 1027 and binds
    // it as a choice in the list would, then the message moves it.
    void learned(int controller, int value) { model_.learned(controller, value); }

private:
    void open() {
        view_.attach(window);
        model_.open();
        // A learned controller comes back here on this thread.
        if (mixer_) {
            // The sink gets this window handle back as its popup argument and looks the shell up
            // by it, so no shell pointer is handed out.
            mixer_->learn_context = window;
            mixer_->learn_sink = deliver_learned_controller;
        }
    }

    // The 24-byte record: a field that is not read, then the key of a
    // MidiBinding in its order.
    void point_at(const unsigned char *record) {
        // Six 4-byte fields make up the 24 bytes. Copying them asks no alignment of the record;
        // fields[0] is the one left unread.
        int32_t fields[6];
        std::memcpy(fields, record, sizeof fields);
        BindTarget target;
        target.param = fields[1];
        target.strip = fields[2];
        target.host_group = fields[3];
        target.host_track = fields[4];
        target.host_param = fields[5];
        model_.point_at(target);
    }

    void command(int id, int code) {
        switch (id) {
        case BIND_LIST:
            // A learned controller arrives through this same notification, so it takes the same
            // path as a choice by hand.
            if (code == CBN_SELCHANGE) model_.selected(view_.selected_line(BIND_LIST));
            break;
        case BIND_LEARN:
            if (code == BN_CLICKED) model_.learn();
            break;
        case BIND_CLEAR:
            if (code == BN_CLICKED) model_.clear();
            break;
        case IDCANCEL: hide(); break; // Escape
        default: break;
        }
    }

    void hide() {
        ShowWindow(window, SW_HIDE);
        model_.hidden();
    }

    MixerWindow *mixer_;
    Win32DialogView view_;
    BindPopup model_;
};

} // namespace

HWND create_bind_popup(const DialogContext &context, HWND owner) {
    if (!context.bind_host) return nullptr;
    BindPopupShell *shell = new BindPopupShell(context);
    HWND popup = CreateDialogParamA(context.module, MAKEINTRESOURCEA(DIALOG_BIND), owner, shell_procedure,
                                    reinterpret_cast<LPARAM>(shell));
    // Once attached, a shell is freed by dispatch when its window goes; deleting it here as well
    // would free it twice.
    if (!popup && !DialogShell::attached(shell)) delete shell;
    return popup;
}

void deliver_learned_controller(void *popup, int controller, int value) {
    try {
        BindPopupShell *shell =
            static_cast<BindPopupShell *>(DialogShell::find(static_cast<HWND>(popup), ShellKind::bind_popup));
        if (shell && shell->machine_alive()) shell->learned(controller, value);
    } catch (...) {}
}

} // namespace corvane::win32_dialogs
