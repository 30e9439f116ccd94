// The window's sizing and roll-up arithmetic as pure functions of numbers,
// so that the shell only forwards what the system asks and tests reach
// every rule directly.
//
// Threads: pure functions, any thread.
#pragma once

#include <cstdint>

#include "window/pixels.h"

namespace corvane {

// Which edge or corner an interactive sizing drags (the system's numbers).
enum class SizingEdge : int32_t {
    left = 1,
    right = 2,
    top = 3,
    top_left = 4,
    top_right = 5,
    bottom = 6,
    bottom_left = 7,
    bottom_right = 8,
};

struct SizingLimits {
    int32_t natural_width = 0;  // client width showing every strip
    int32_t content_height = 0; // client height of the visible parts
    int32_t non_client_width = 0;
    int32_t non_client_height = 0;
    int32_t parts_width = 0;
};

constexpr int32_t scrollbar_row_height = 16;
constexpr int32_t narrowest_strip_area = 128;
constexpr int32_t rolled_up_height_limit = 24;

struct SizingResult {
    Rect outer;
    bool scrollbar_shown = false;
};

// The rectangle being dragged, set back to the window's rules: never wider
// than the natural width, never narrower than the parts panel plus 128
// (either moving side is set back), narrower than natural shows the
// scrollbar row, and the height always the visible parts (plus the row):
// the top moves when a top edge or corner is dragged, else the bottom.
SizingResult apply_sizing_rules(const Rect &outer, SizingEdge edge, const SizingLimits &limits);

// Hit-test codes of the system's frame (the eight sizing borders 10-17 and
// the plain border 18).
constexpr int32_t hit_left = 10;
constexpr int32_t hit_bottom_right = 17;
constexpr int32_t hit_border = 18;
// While rolled up the sizing borders answer as the plain border.
int32_t rolled_up_hit(int32_t code);

// Where rolling up moves the window: at its outer left and top, with the
// width of a window of the saved client width and height 0 (the system
// keeps the caption).
Rect roll_up_rect(const Rect &saved_outer, int32_t adjusted_width);

} // namespace corvane
