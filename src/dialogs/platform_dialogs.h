// The dialogs the mixer window opens (window/window_dialogs.h), made for
// this platform over the machine's links: under Windows the real dialogs
// from the templates (dialogs/win32), natively a stand-in that runs the same
// portable models over controls kept in memory (dialogs/posix), so that a
// right-click in the headless window opens a dialog that tests can work.
//
// The machine owns its PlatformDialogs and hands the window a pointer
// (MixerWindow::dialogs); the dialogs it made go when it goes.
//
// Threads: user-interface thread.
#pragma once

#include "dialogs/bind_popup.h"
#include "dialogs/strip_dialog_host.h"
#include "window/window_dialogs.h"

#include <memory>

namespace corvane {

class PlatformDialogs : public WindowDialogs {
public:
    virtual ~PlatformDialogs() = default;
};

// What the dialogs are made from: the module that holds the templates and
// menu 107 (the "Commands..." popup is its first submenu); both null
// natively.
struct DialogResources {
    void *module = nullptr;
    void *commands_menu = nullptr;
};

// `strip_host` and `bind_host` are the machine's links (host/dialog_link.h);
// `machine_alive` expires with the machine.
std::unique_ptr<PlatformDialogs> make_platform_dialogs(StripDialogHost &strip_host, BindHost &bind_host,
                                                       const DialogResources &resources,
                                                       std::weak_ptr<const void> machine_alive);

} // namespace corvane
