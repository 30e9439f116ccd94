// What the three Win32 dialog procedures share: the per-dialog shell object
// that outlives every message being handled, and the entry guard that
// every procedure runs its messages through.
//
// A handler may run a nested modal loop (the Commands menu, a file dialog,
// a message box, the rename dialog, the Inputs dialog); while it runs, the
// host may delete the machine, which destroys the mixer window and with it
// the dialog. The shell is then only marked destroyed and is freed when the
// outermost message of that dialog returns, so no frame on the stack is
// left holding a freed shell. What the shell reaches beyond itself (the
// machine's links, the mixer window) it touches only while the machine's
// liveness token has not expired.
//
// Threads: user-interface thread (every dialog runs on it).
#pragma once

#include "platform/win32/windows_include.h"

#include <memory>

namespace corvane::win32_dialogs {

enum class ShellKind { extra_parameters, bind_popup };

class DialogShell {
public:
    DialogShell(ShellKind kind, const void *maker, std::weak_ptr<const void> machine_alive);
    virtual ~DialogShell();
    DialogShell(const DialogShell &) = delete;
    DialogShell &operator=(const DialogShell &) = delete;

    // One message, after WM_INITDIALOG has attached the shell.
    virtual INT_PTR handle(UINT message, WPARAM wparam, LPARAM lparam) = 0;

    // The dialog's window was destroyed (WM_NCDESTROY ran): nothing but
    // the shell's own fields may be touched any more.
    bool destroyed() const { return destroyed_; }
    // The machine (its links and its window) still exists.
    bool machine_alive() const { return !machine_alive_.expired(); }

    const ShellKind kind;
    const void *const maker; // the WindowDialogs that made it (an identity only)
    HWND window = nullptr;

    // Attaches a shell to its dialog in WM_INITDIALOG.
    static void attach(HWND dialog, DialogShell *shell);
    // Runs one message of a dialog through its shell: counts it, catches
    // everything, marks the shell destroyed on WM_NCDESTROY and frees it
    // when the last message of a destroyed dialog returns.
    static INT_PTR dispatch(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

    // The live shell of a dialog window of that kind, or null (a window
    // that is gone, or another window).
    static DialogShell *find(HWND window, ShellKind kind);
    // Destroys the windows of every live shell `maker` made (its maker is
    // going away).
    static void destroy_all_of(const void *maker);
    // Whether WM_INITDIALOG attached this shell: a creation that failed
    // before it leaves the shell to its creator.
    static bool attached(const DialogShell *shell) { return shell == last_attached_; }

private:
    static const DialogShell *last_attached_;
    int depth_ = 0;
    bool destroyed_ = false;
    std::weak_ptr<const void> machine_alive_;
};

// The dialog procedure of every shell: WM_INITDIALOG's lParam is the shell.
INT_PTR CALLBACK shell_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

} // namespace corvane::win32_dialogs
