// The mixer window's dialogs under Windows: each request of the window
// becomes one call on the dialog's window (a move, a show, one of its
// private messages).
#include "dialogs/dialog_view.h"
#include "dialogs/platform_dialogs.h"
#include "dialogs/win32/dialog_shell.h"
#include "dialogs/win32/dialog_windows.h"
#include "resources/resource_ids.h"

namespace corvane {
namespace {

using win32_dialogs::DialogContext;
using win32_dialogs::DialogShell;

// The dialogs travel through this interface as opaque pointers that are really window handles.
// They are created with `this` as their maker, which is the key the destructor uses to find those
// still open.
class Win32Dialogs final : public PlatformDialogs {
public:
    Win32Dialogs(StripDialogHost &strip_host, BindHost &bind_host, const DialogResources &resources,
                 std::weak_ptr<const void> alive)
        : strip_host_(strip_host), bind_host_(bind_host), resources_(resources), alive_(std::move(alive)) {}
    // Dialogs that outlived their owner window (there was none) go now.
    ~Win32Dialogs() override { DialogShell::destroy_all_of(this); }

    void *create_strip_dialog(MixerWindow &window, void *owner) override {
        return win32_dialogs::create_extra_parameters_dialog(context(window), static_cast<HWND>(owner));
    }
    void *create_bind_popup(MixerWindow &window, void *owner) override {
        return win32_dialogs::create_bind_popup(context(window), static_cast<HWND>(owner));
    }
    // Measures the outer window, frame and title bar included: edges at 100 and 420 give a width
    // of 320. A handle that is no longer a window gives an empty size.
    Size dialog_size(void *dialog) override {
        RECT r{};
        if (!GetWindowRect(static_cast<HWND>(dialog), &r)) return Size{};
        return Size{r.right - r.left, r.bottom - r.top};
    }
    // The flags make Windows ignore the zero size and the null insert-after handle, so only the
    // position changes and the focus stays where it was.
    void move_dialog(void *dialog, Point screen) override {
        SetWindowPos(static_cast<HWND>(dialog), nullptr, screen.x, screen.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void show_dialog(void *dialog) override { ShowWindow(static_cast<HWND>(dialog), SW_SHOWNORMAL); }
    // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's choice would cause is
    // sent by hand. The selection must be set first, so that it is already in place when the
    // dialog handles the notification.
    void select_strip(void *dialog, int32_t entry) override {
        HWND d = static_cast<HWND>(dialog);
        HWND list = GetDlgItem(d, EXTRA_STRIP_LIST);
        SendMessageA(list, CB_SETCURSEL, WPARAM(entry), 0);
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(EXTRA_STRIP_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    }
    // Only the address of `request` is passed. SendMessage returns after the popup has handled the
    // message, so the caller's object is alive throughout the handling.
    void point_bind_popup(void *popup, const BindRequest &request) override {
        SendMessageA(static_cast<HWND>(popup), dialog_message::bind_target, 0, reinterpret_cast<LPARAM>(&request));
    }
    void refresh_strip_list(void *dialog) override { notify(dialog, dialog_message::strip_list); }
    void refresh_record_info(void *dialog) override { notify(dialog, dialog_message::record_info); }
    void refresh_inputs(void *dialog) override { notify(dialog, dialog_message::inputs); }

private:
    // Collects what a new dialog needs to reach its surroundings. The window and the hosts go in
    // as plain pointers, so they must outlive the dialog's use of them; `machine_alive` is a weak
    // reference and does not prolong the machine's life.
    DialogContext context(MixerWindow &window) const {
        DialogContext c;
        c.window = &window;
        c.strip_host = &strip_host_;
        c.bind_host = &bind_host_;
        c.module = static_cast<HINSTANCE>(resources_.module);
        c.commands_menu = static_cast<HMENU>(resources_.commands_menu);
        c.maker = this;
        c.machine_alive = alive_;
        return c;
    }
    static void notify(void *dialog, unsigned message) { SendMessageA(static_cast<HWND>(dialog), message, 0, 0); }

    // Held by reference and not owned: both hosts must live at least as long as this object.
    StripDialogHost &strip_host_;
    BindHost &bind_host_;
    DialogResources resources_;
    std::weak_ptr<const void> alive_;
};

} // namespace

std::unique_ptr<PlatformDialogs> make_platform_dialogs(StripDialogHost &strip_host, BindHost &bind_host,
                                                       const DialogResources &resources,
                                                       std::weak_ptr<const void> machine_alive) {
    return std::make_unique<Win32Dialogs>(strip_host, bind_host, resources, std::move(machine_alive));
}

} // namespace corvane
