/*
 * Subclasses an up-down control so that dragging it changes its number, leaving the arithmetic to
 * updown_mouse_move. The previous procedure and the DragState hang on the window as properties;
 * until the updown_drag message creates the state, messages simply pass through. During a drag, a
 * move reads the control's position and range, carries out the step it is given and tells the
 * parent through WM_VSCROLL.
 */
#include "dialogs/win32/updown_subclass_win32.h"

#include "dialogs/dialog_view.h"
#include "dialogs/updown_drag.h"

#include <commctrl.h>

namespace corvane::win32_dialogs {
namespace {

// Window properties of a subclassed control: its previous procedure, and
// its drag state once WM_APP + 12 arrived.
constexpr const char *previous_property = "corvane.updown.previous";
constexpr const char *drag_property = "corvane.updown.drag";

struct DragState {
    UpDownDrag drag;
    // Set while the control itself ends its click: the capture it gives up
    // then is not the drag's.
    bool ending_click = false;
};

WNDPROC previous_of(HWND control) { return reinterpret_cast<WNDPROC>(GetPropA(control, previous_property)); }

LRESULT pass_on(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
    const WNDPROC previous = previous_of(control);
    return previous ? CallWindowProcA(previous, control, message, wparam, lparam)
                    : DefWindowProcA(control, message, wparam, lparam);
}

void drag_move(HWND control, DragState &state, LPARAM lparam) {
    // WM_MOUSEMOVE carries client coordinates, while the drag is kept in screen coordinates, so
    // the cursor is read here.
    POINT cursor{};
    GetCursorPos(&cursor);
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    BOOL failed = FALSE;
    const int32_t position = int32_t(SendMessageA(control, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed)));
    INT minimum = 0, maximum = 0;
    SendMessageA(control, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&minimum), reinterpret_cast<LPARAM>(&maximum));
    // An up-down control may have its minimum above its maximum, which reverses its arrows. The
    // clamp needs them in order, so a range of 100 to 0 goes in as 0 to 100.
    const UpDownDragStep step =
        updown_mouse_move(state.drag, cursor.x, cursor.y, shift, position, minimum < maximum ? minimum : maximum,
                          minimum < maximum ? maximum : minimum);
    // The click ends before SetCapture, because the control gives up its capture on the button-up
    // and would take the drag's with it.
    if (step.end_click) {
        state.ending_click = true;
        pass_on(control, WM_LBUTTONUP, 0, lparam);
        state.ending_click = false;
    }
    if (step.capture) SetCapture(control);
    if (step.set_position) {
        SendMessageA(control, UDM_SETPOS32, 0, LPARAM(step.position));
        HWND dialog = GetParent(control);
        // The message has room for 16 bits only: position 70000 would arrive as 4464. The full
        // number has to be read from the control or its buddy.
        if (dialog)
            SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, WORD(step.position)),
                         reinterpret_cast<LPARAM>(control));
    }
}

__attribute__((force_align_arg_pointer)) LRESULT CALLBACK updown_procedure(HWND control, UINT message, WPARAM wparam,
                                                                           LPARAM lparam) {
    try {
        DragState *state = static_cast<DragState *>(GetPropA(control, drag_property));
        switch (message) {
        case dialog_message::updown_drag:
            if (!state) SetPropA(control, drag_property, new DragState);
            return 0; // the control's own procedure never sees it
        case WM_LBUTTONDOWN:
            if (state) updown_button_down(state->drag);
            break;
        case WM_MOUSEMOVE:
            if (state && state->drag.mode != 0) drag_move(control, *state, lparam);
            break;
        case WM_LBUTTONUP:
            if (state && updown_button_up(state->drag)) ReleaseCapture();
            break;
        case WM_CAPTURECHANGED:
            if (state && !state->ending_click && reinterpret_cast<HWND>(lparam) != control)
                updown_capture_lost(state->drag);
            break;
        case WM_NCDESTROY: {
            // The previous procedure runs first, while the property that pass_on looks it up by
            // still exists.
            const LRESULT result = pass_on(control, message, wparam, lparam);
            delete state;
            RemovePropA(control, drag_property);
            RemovePropA(control, previous_property);
            return result;
        }
        default: break;
        }
        return pass_on(control, message, wparam, lparam);
    } catch (...) {
        return 0;
    }
}

} // namespace

bool subclass_updown(HWND control) {
    // Subclassing twice would store updown_procedure as its own previous procedure, and pass_on
    // would then call itself without end.
    if (!control || previous_of(control)) return false;
    const LONG_PTR previous = GetWindowLongPtrA(control, GWLP_WNDPROC);
    if (!previous) return false;
    SetPropA(control, previous_property, reinterpret_cast<HANDLE>(previous));
    SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(updown_procedure));
    return true;
}

} // namespace corvane::win32_dialogs
