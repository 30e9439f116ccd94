// The modeless dialogs of the mixer window as real Win32 dialogs: the
// extra-parameters dialog (template 101) and the "Bind..." popup (template
// 104). Their procedures are thin: each message becomes a call of the
// portable model (dialogs/extra_parameters_dialog.h, dialogs/bind_popup.h)
// and the model's answers become dialog-item calls (Win32DialogView).
//
// Both are owned by the mixer window and go with it. Each keeps what it
// needs in a shell that outlives the messages on the stack (dialog_shell.h):
// the machine may be deleted while a nested modal loop of the dialog runs.
//
// Threads: user-interface thread.
#pragma once

#include "dialogs/bind_popup.h"
#include "dialogs/strip_dialog_host.h"
#include "platform/win32/windows_include.h"

#include <memory>

namespace corvane {
class MixerWindow;
}

namespace corvane::win32_dialogs {

// What a dialog is made with. The creation parameter of each dialog is a
// shell holding this; the mixer window is its first part.
struct DialogContext {
    MixerWindow *window = nullptr;
    StripDialogHost *strip_host = nullptr;
    BindHost *bind_host = nullptr;
    HINSTANCE module = nullptr;    // where the templates are
    HMENU commands_menu = nullptr; // menu 107
    const void *maker = nullptr;   // the WindowDialogs making it (an identity)
    std::weak_ptr<const void> machine_alive;
};

// Creates the dialog, hidden, owned by `owner`; null when it cannot be made.
HWND create_extra_parameters_dialog(const DialogContext &context, HWND owner);
HWND create_bind_popup(const DialogContext &context, HWND owner);

// What the learn hand-over calls on the user-interface thread
// (MixerWindow::learn_sink, context the popup's window): when the popup
// still learns, selects entry controller + 1 of list 1027 and binds it as
// a choice in the list does; the message's `value` then moves the new
// binding.
void deliver_learned_controller(void *popup, int controller, int value);

} // namespace corvane::win32_dialogs
