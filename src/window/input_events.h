// The plain events the window's interaction takes: a mouse event with its
// position in client and in screen coordinates and the modifier keys held,
// the window's two timers and a key. A shell translates
// the system's messages into these and calls the MixerWindow's handlers on
// the window thread; under Windows:
//
//   WM_MOUSEMOVE                  on_mouse_move
//   WM_LBUTTONDOWN / WM_LBUTTONUP on_left_button_down / on_left_button_up
//   WM_RBUTTONDOWN                on_right_button_down
//   WM_CAPTURECHANGED             on_capture_lost
//   WM_TIMER                      on_timer (wParam, the timer's id)
//   WM_KEYDOWN                    on_key_down (wParam, the virtual key);
//                                 false: DefWindowProc
//   WM_NCLBUTTONDBLCLK, HTCAPTION on_caption_double_click, then DefWindowProc
//
// The client point is the message's signed coordinates (negative left of
// or above the window while the mouse is captured), the screen point the
// same point through ClientToScreen, Shift and Ctrl the message's
// MK_SHIFT and MK_CONTROL.
//
// Threads: plain data, any thread.
#pragma once

#include <cstdint>

#include "window/window_shell.h"

namespace corvane {

struct PointerEvent {
    Point client; // where the mouse is, client coordinates (may lie outside while captured)
    Point screen; // the same point in screen coordinates (drags measure here)
    bool shift = false;
    bool ctrl = false;
};

// The window's timers: the tooltip's show delay and the short time after a
// tooltip was hidden in which the next one shows at once.
constexpr int32_t tooltip_show_timer = 123;
constexpr int32_t tooltip_show_delay_ms = 1000;
constexpr int32_t tooltip_recent_timer = 124;
constexpr int32_t tooltip_recent_ms = 400;

// How far right of the mouse the tooltip and the bind popup open.
constexpr int32_t tooltip_offset_x = 10;
constexpr int32_t bind_popup_offset_x = 20;

} // namespace corvane
