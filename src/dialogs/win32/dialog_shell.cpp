/*
 * Routes a dialog's messages to the shell kept in its DWLP_USER slot and decides when that shell
 * is deleted. WM_INITDIALOG attaches the shell and lists it as live, later messages reach it
 * through dispatch, and WM_NCDESTROY takes it off the list. Lookups by window or maker go through
 * the list, so they never touch a freed shell.
 */
#include "dialogs/win32/dialog_shell.h"

#include <algorithm>
#include <vector>

namespace corvane::win32_dialogs {
namespace {

// Every shell whose window exists (user-interface thread only).
std::vector<DialogShell *> &live_shells() {
    static std::vector<DialogShell *> shells;
    return shells;
}

void forget(DialogShell *shell) {
    std::vector<DialogShell *> &live = live_shells();
    live.erase(std::remove(live.begin(), live.end(), shell), live.end());
}

} // namespace

// Compared as an address only, never dereferenced: the shell it names may already be deleted.
const DialogShell *DialogShell::last_attached_ = nullptr;

DialogShell::DialogShell(ShellKind k, const void *m, std::weak_ptr<const void> alive)
    : kind(k), maker(m), machine_alive_(std::move(alive)) {}

DialogShell::~DialogShell() { forget(this); }

void DialogShell::attach(HWND dialog, DialogShell *shell) {
    shell->window = dialog;
    last_attached_ = shell;
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(shell));
    live_shells().push_back(shell);
}

DialogShell *DialogShell::find(HWND window, ShellKind kind) {
    if (!window) return nullptr;
    for (DialogShell *shell : live_shells())
        if (shell->window == window && shell->kind == kind && !shell->destroyed_) return shell;
    return nullptr;
}

void DialogShell::destroy_all_of(const void *maker) {
    // DestroyWindow changes the list (WM_NCDESTROY): work on a copy.
    std::vector<HWND> windows;
    for (DialogShell *shell : live_shells())
        if (shell->maker == maker && !shell->destroyed_) windows.push_back(shell->window);
    for (HWND w : windows) DestroyWindow(w);
}

INT_PTR DialogShell::dispatch(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    DialogShell *shell = reinterpret_cast<DialogShell *>(GetWindowLongPtrA(dialog, DWLP_USER));
    // Messages sent before WM_INITDIALOG, such as WM_SETFONT, and those after WM_NCDESTROY find no
    // shell and get the default handling.
    if (!shell) return FALSE;
    ++shell->depth_;
    INT_PTR result = FALSE;
    try {
        result = shell->handle(message, wparam, lparam);
    } catch (...) {
        result = FALSE;
    }
    if (message == WM_NCDESTROY) {
        shell->destroyed_ = true;
        SetWindowLongPtrA(dialog, DWLP_USER, 0);
        forget(shell);
    }
    // Example: a WM_COMMAND at depth 1 destroys the window, and WM_NCDESTROY runs at depth 2. The
    // count drops to 1 there, so the shell lives on until the WM_COMMAND returns.
    if (--shell->depth_ == 0 && shell->destroyed_) delete shell;
    return result;
}

__attribute__((force_align_arg_pointer)) INT_PTR CALLBACK shell_procedure(HWND dialog, UINT message, WPARAM wparam,
                                                                          LPARAM lparam) {
    try {
        if (message == WM_INITDIALOG) {
            DialogShell *shell = reinterpret_cast<DialogShell *>(lparam);
            if (!shell) return FALSE;
            DialogShell::attach(dialog, shell);
        }
        return DialogShell::dispatch(dialog, message, wparam, lparam);
    } catch (...) {
        return FALSE;
    }
}

} // namespace corvane::win32_dialogs
