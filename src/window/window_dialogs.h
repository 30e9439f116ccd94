// The dialogs the mixer window opens, as the window sees them: the
// extra-parameters dialog (template 101) and the "Bind..." popup (template
// 104), both modeless and owned by the window. The window decides when they
// open, where they go and at what they point (dialog_placement.cpp); an
// implementation only creates, moves, shows and tells them. Under Windows
// the dialogs' procedures implement it (dialog handles are HWNDs); tests
// use the headless stand-in (headless_dialogs.h).
//
// Threads: window thread.
#pragma once

#include <cstdint>

#include "window/window_shell.h"

namespace corvane {

class MixerWindow;

// The record the bind popup receives with WM_APP + 16 (lParam points at
// it): a field that is not read, then the key of a MidiBinding in its
// order.
struct BindRequest {
    int32_t unread = 0;
    int32_t param = 0;      // the control slot c
    int32_t strip = 0;      // strip index: -1 master, group 0-3, or track
    int32_t host_group = 0; // kind: 1 global, 2 track
    int32_t host_track = 0; // strip toward the host
    int32_t host_param = 0; // control id toward the host
};
static_assert(sizeof(BindRequest) == 24, "the popup reads six 32-bit fields");

class WindowDialogs {
public:
    // Creates the dialog from its template, modeless and hidden, owned by
    // `owner` (the mixer window's native handle), with `window` as its
    // creation parameter. Its handle, or null when it cannot be made.
    virtual void *create_strip_dialog(MixerWindow &window, void *owner) = 0;
    virtual void *create_bind_popup(MixerWindow &window, void *owner) = 0;
    // A dialog's outer size in pixels.
    virtual Size dialog_size(void *dialog) = 0;
    // Moves a dialog's top-left corner to a screen point, keeping its size
    // and its place in the Z order.
    virtual void move_dialog(void *dialog, Point screen) = 0;
    // Shows a dialog normally (SW_SHOWNORMAL).
    virtual void show_dialog(void *dialog) = 0;
    // Selects entry `entry` of the extra-parameters dialog's strip list
    // (combo box 1000) and tells the dialog as if the user had chosen it
    // (CBN_SELCHANGE from control 1000).
    virtual void select_strip(void *dialog, int32_t entry) = 0;
    // Sends the bind popup its new target (WM_APP + 16, wParam 0).
    virtual void point_bind_popup(void *popup, const BindRequest &request) = 0;
    // Tells the extra-parameters dialog that the track count or the strip
    // names changed (WM_APP + 13).
    virtual void refresh_strip_list(void *dialog) = 0;
    // Tells it that a take opened or closed (WM_APP + 14: the record info),
    // and that the inputs of a track changed (WM_APP + 15: the inputs list).
    virtual void refresh_record_info(void *dialog) = 0;
    virtual void refresh_inputs(void *dialog) = 0;

protected:
    ~WindowDialogs() = default;
};

} // namespace corvane
