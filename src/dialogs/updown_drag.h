// Dragging an up-down control of the extra-parameters dialog: press on it
// and move the mouse, and its number follows the pointer (right or up
// raises it, one step per 3 pixels, 100 steps with Shift). The Win32 shell
// keeps one UpDownDrag per control (from WM_APP + 12 until the control is
// destroyed), passes it the mouse messages with screen positions, and does
// what the answer says; the buddy edit then shows the new number and the
// dialog applies it (ExtraParametersDialog::updown_moved).
//
// Threads: user-interface thread.
#pragma once

#include <cstdint>

namespace corvane {

struct UpDownDrag {
    int32_t mode = 0; // 0 idle, 1 button pressed, 2 dragging
    int32_t start_position = 0;
    int32_t start_x = 0, start_y = 0; // screen coordinates
};

struct UpDownDragStep {
    bool end_click = false;    // pass the control a left-button-up (ends its click and repeat)
    bool capture = false;      // capture the mouse
    bool set_position = false; // move the control to `position` and tell the dialog
    int32_t position = 0;
};

// Left button down: the control also handles the click itself (one step).
void updown_button_down(UpDownDrag &drag);
// Mouse move at screen (x, y). `position` is the control's current
// position, `minimum`..`maximum` its range; the new position stays in it.
UpDownDragStep updown_mouse_move(UpDownDrag &drag, int32_t x, int32_t y, bool shift, int32_t position, int32_t minimum,
                                 int32_t maximum);
// Left button up, or the capture lost to another window: true when the
// capture is to be released.
bool updown_button_up(UpDownDrag &drag);
void updown_capture_lost(UpDownDrag &drag);

} // namespace corvane
