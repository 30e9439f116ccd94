#include "window/drag_arithmetic.h"

#include <cmath>

namespace corvane {
namespace {

constexpr int32_t eq_mid_freq_lowest = 40;
constexpr double decades_per_pixel = 0.02; // 50 pixels a decade

int32_t limit(int64_t v, int32_t maximum) {
    if (v < 0) return 0;
    return v > maximum ? maximum : int32_t(v);
}

} // namespace

DragStep drag_step(int32_t slot) {
    if (slot == 0) return DragStep{100, 20, 800}; // Level
    if (slot <= 4) return DragStep{300, 20, 4};   // Aux1-Aux4
    return DragStep{1, 10, 4};
}

int32_t control_drag_value(const ControlDrag &d, int64_t dy) {
    const int32_t maximum = d.maximum > 0 ? d.maximum : 0;
    if (d.eq_mid_freq) {
        if (d.fine) {
            const int64_t v = int64_t(d.start_value) + dy;
            return limit(v < eq_mid_freq_lowest ? eq_mid_freq_lowest : v, maximum);
        }
        // A start of 0 Hz (a mirror never filled) gives no logarithm: the
        // power is 0 and the limit below takes over. The power is limited
        // while still a double, so that no drag, however far, truncates a
        // value an integer cannot hold.
        const double hz = std::pow(10.0, std::log10(double(d.start_value)) + decades_per_pixel * double(dy));
        if (!(hz >= eq_mid_freq_lowest)) return limit(eq_mid_freq_lowest, maximum);
        if (hz >= double(maximum)) return maximum;
        return limit(int64_t(hz), maximum);
    }
    const DragStep step = drag_step(d.slot);
    int64_t movement = dy * step.units;
    if (d.fine) movement /= step.fine_divisor; // truncates toward zero
    const int64_t start = d.start_value, detent = d.detent, zone = step.detent_zone;
    const int64_t t = start + movement;
    int64_t v = t;
    if (start == detent) {
        v = t < detent - zone ? t + zone : t > detent + zone ? t - zone : detent;
    } else if (start < detent && detent < t) {
        v = t <= detent + zone ? detent : t - zone;
    } else if (start > detent && detent > t) {
        v = t >= detent - zone ? detent : t + zone;
    }
    return limit(v, maximum);
}

ScrollbarGeometry scrollbar_geometry(int32_t left, int32_t right, int32_t scroll_right, int32_t scroll_max) {
    ScrollbarGeometry g;
    g.left = left;
    g.right = int64_t(right) - 48 < left ? left + 48 : right;
    const int64_t w = int64_t(g.right) - g.left;
    // Nothing docked and nothing to scroll can leave no divisor.
    int64_t divisor = int64_t(scroll_right) + scroll_max;
    if (divisor == 0) divisor = 1;
    int64_t thumb = (w - 48) * scroll_right / divisor;
    if (thumb < 8) thumb = 8;
    g.thumb = int32_t(thumb);
    // Where the dock border leaves a bar of 40 pixels the edges as given
    // leave the thumb no travel; the widened edges always leave some.
    const int64_t travel = int64_t(g.right) - thumb - g.left - 32;
    g.travel = travel < 1 ? 1 : int32_t(travel);
    return g;
}

int32_t thumb_left(const ScrollbarGeometry &g, int32_t scroll, int32_t scroll_max) {
    const int64_t m = scroll_max < 1 ? 1 : scroll_max;
    return int32_t(int64_t(g.left) + int64_t(g.travel) * scroll / m + 16);
}

int32_t thumb_drag_scroll(const ScrollbarGeometry &g, int64_t dx, int32_t start_scroll, int32_t scroll_max) {
    const int64_t s = dx * scroll_max / g.travel + start_scroll;
    return s < 0 ? 0 : s > scroll_max ? scroll_max : int32_t(s);
}

} // namespace corvane
