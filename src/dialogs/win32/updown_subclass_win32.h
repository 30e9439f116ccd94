// The drag behaviour of the extra-parameters dialog's up-down controls: the
// dialog replaces each control's window procedure with this one and sends
// it WM_APP + 12, which creates the control's drag state (UpDownDrag, the
// arithmetic in dialogs/updown_drag.h); the state goes when the control is
// destroyed. Every message except WM_APP + 12 is also passed on to the
// control's own procedure.
//
// A drag step moves the control (UDM_SETPOS32: its buddy edit shows the
// number and tells the dialog of the change) and then tells the dialog as
// a step of the control would (WM_VSCROLL, SB_THUMBPOSITION), so that the
// dialog finishes the edit.
//
// Threads: user-interface thread.
#pragma once

#include "platform/win32/windows_include.h"

namespace corvane::win32_dialogs {

// Replaces the control's window procedure (the previous one is kept for
// it); false when the control does not exist.
bool subclass_updown(HWND control);

} // namespace corvane::win32_dialogs
