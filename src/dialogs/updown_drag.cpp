/*
 * Turns a press and the mouse moves after it into steps for the caller to carry out, keeping no
 * state but the caller's UpDownDrag. The first move after a press only records the start; later
 * moves compute from that start, so rounding never builds up.
 */
#include "dialogs/updown_drag.h"

namespace corvane {

void updown_button_down(UpDownDrag &drag) { drag.mode = 1; }

UpDownDragStep updown_mouse_move(UpDownDrag &drag, int32_t x, int32_t y, bool shift, int32_t position, int32_t minimum,
                                 int32_t maximum) {
    UpDownDragStep step;
    if (drag.mode == 1) {
        step.end_click = true;
        step.capture = true;
        drag.mode = 2;
        drag.start_position = position;
        drag.start_x = x;
        drag.start_y = y;
        return step;
    }
    if (drag.mode != 2) return step;
    // Right and up raise the number; truncated towards zero.
    int64_t d = ((int64_t(x) - drag.start_x) + (int64_t(drag.start_y) - y)) / 3;
    // Scaled after the division: 10 pixels give 3 steps, or 300 with Shift.
    if (shift) d *= 100;
    int64_t p = drag.start_position + d;
    if (p < minimum) p = minimum;
    if (p > maximum) p = maximum;
    step.set_position = true;
    step.position = static_cast<int32_t>(p);
    return step;
}

bool updown_button_up(UpDownDrag &drag) {
    const bool dragging = drag.mode == 2;
    drag.mode = 0;
    return dragging;
}

void updown_capture_lost(UpDownDrag &drag) { drag.mode = 0; }

} // namespace corvane
