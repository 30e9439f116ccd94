// The arithmetic of the window's drags as pure functions of numbers: where a
// dragged knob or slider goes (units per pixel, fine mode, the detent zone
// around the default, the EqMidFreq decade rule, the limits), and the
// scrollbar row's geometry that both the drawing of the thumb and the thumb
// drag use.
//
// Threads: pure functions, any thread.
#pragma once

#include <cstdint>

namespace corvane {

struct ControlDrag {
    int32_t slot = 0;         // control slot c
    bool eq_mid_freq = false; // the EqMidFreq knob of a track or group (c = 9)
    bool fine = false;        // fine mode (Shift)
    int32_t start_value = 0;  // at the start of the drag or the last fine-mode switch
    int32_t detent = 0;       // the control's default
    int32_t maximum = 0;
};

// The value of a control dragged `dy` pixels up (negative: down) from where
// the drag started. Level moves 100 units a pixel (5 in fine mode), the aux
// sends 300 (15), everything else 1 (a tenth); a value that starts at, or
// crosses, the default stays there while the pointer is within the detent
// zone (800 units for Level, 4 otherwise) and then follows the pointer that
// far behind. EqMidFreq moves a decade per 50 pixels (1 Hz a pixel in fine
// mode) and never below 40 Hz. The result lies in 0..maximum.
int32_t control_drag_value(const ControlDrag &drag, int64_t dy);

// Units a pixel of drag moves a slot, its fine-mode divisor and its detent
// zone.
struct DragStep {
    int32_t units;
    int32_t fine_divisor;
    int32_t detent_zone;
};
DragStep drag_step(int32_t slot);

// The scrollbar row between its left edge (the parts panel's width) and its
// right edge (where the docked strips begin): never narrower than 48 pixels
// (the right edge moves out), arrows of 16 pixels at both ends, a thumb of
// at least 8 whose length shows the visible share, and the travel of the
// thumb's left end (at least 1).
struct ScrollbarGeometry {
    int32_t left = 0;
    int32_t right = 0; // after widening
    int32_t thumb = 8;
    int32_t travel = 1;
};
ScrollbarGeometry scrollbar_geometry(int32_t left, int32_t right, int32_t scroll_right, int32_t scroll_max);
// Left end of the thumb at a scroll offset (scroll_max at least 1).
int32_t thumb_left(const ScrollbarGeometry &g, int32_t scroll, int32_t scroll_max);
// The scroll offset after dragging the thumb `dx` pixels from where it was
// at `start_scroll`, limited to 0..scroll_max.
int32_t thumb_drag_scroll(const ScrollbarGeometry &g, int64_t dx, int32_t start_scroll, int32_t scroll_max);

} // namespace corvane
