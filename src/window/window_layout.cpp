/*
 * Corrects the outer rectangle of a window during a drag, settling the width first because the
 * scrollbar row it may call for adds to the height. The side being dragged is the one corrected,
 * so the opposite edge stays put. The roll-up helpers are separate arithmetic and share no state
 * with it.
 */
#include "window/window_layout.h"

namespace corvane {
namespace {

bool moves_left(SizingEdge e) {
    return e == SizingEdge::left || e == SizingEdge::top_left || e == SizingEdge::bottom_left;
}

bool moves_top(SizingEdge e) { return e == SizingEdge::top || e == SizingEdge::top_left || e == SizingEdge::top_right; }

} // namespace

SizingResult apply_sizing_rules(const Rect &outer, SizingEdge edge, const SizingLimits &limits) {
    SizingResult r{outer, false};
    const int64_t widest = int64_t(limits.natural_width) + limits.non_client_width;
    const int64_t narrowest = int64_t(limits.parts_width) + limits.non_client_width + narrowest_strip_area;
    const int64_t width = int64_t(outer.right) - outer.left;
    int64_t wanted = width;
    // With natural width 600, parts 200 and frame 16 the limits are 616 and 344: dragged to 300,
    // the width becomes 344 with the scrollbar shown; at exactly 616 neither branch runs.
    if (width > widest) {
        wanted = widest;
    } else if (width < widest) {
        r.scrollbar_shown = true;
        if (width < narrowest) wanted = narrowest;
    }
    if (wanted != width) {
        if (moves_left(edge))
            r.outer.left = int32_t(int64_t(r.outer.right) - wanted);
        else
            r.outer.right = int32_t(int64_t(r.outer.left) + wanted);
    }
    const int64_t height =
        int64_t(limits.content_height) + limits.non_client_height + (r.scrollbar_shown ? scrollbar_row_height : 0);
    if (moves_top(edge))
        r.outer.top = int32_t(int64_t(r.outer.bottom) - height);
    else
        r.outer.bottom = int32_t(int64_t(r.outer.top) + height);
    return r;
}

int32_t rolled_up_hit(int32_t code) { return code >= hit_left && code <= hit_bottom_right ? hit_border : code; }

Rect roll_up_rect(const Rect &saved_outer, int32_t adjusted_width) {
    return Rect{saved_outer.left, saved_outer.top, saved_outer.left + adjusted_width, saved_outer.top};
}

} // namespace corvane
