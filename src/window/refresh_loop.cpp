// One turn of the refresh thread. The thread (mixer_window.cpp) calls it in
// a loop while the window is open and sleeps what it returns; a window
// opened without the thread is stepped by its owner the same way.
#include "window/mixer_window.h"

#include "window/busy_scope.h"

namespace corvane {

int32_t MixerWindow::refresh_step() {
    if (rolled_up.load(std::memory_order_relaxed)) return rolled_up_interval_ms;
    if (redraw_request.load(std::memory_order_acquire) == 0) {
        refresh_client_meters();
        return refresh_interval_ms;
    }
    {
        platform::LockGuard hold(lock);
        if (redraw_request.load(std::memory_order_acquire) == 0) return 0;
        BusyScope busy_now(busy);

        if (redraw_request.load(std::memory_order_acquire) & redraw_region_pending) {
            const int32_t asked_scroll = pending_scroll.exchange(-1, std::memory_order_relaxed);
            if (asked_scroll != -1) scroll = asked_scroll;
            const Rect region = pending_region;
            pending_region = Rect{};
            redraw_request.fetch_and(~uint32_t(redraw_region_pending), std::memory_order_acq_rel);
            redraw_region(region, true);
            if (tooltip_visible) draw_tooltip(tooltip_text);
            const Rect shown = intersect(region, Rect{0, 0, client_width, client_height});
            if (shell() && !shown.empty()) {
                shell()->validate(shown);
                shell()->copy_to_screen(shown);
            }
            if (redraw_request.load(std::memory_order_acquire) == 0) return 0;
        }

        // Controls pass: every dirty control, each clipped to where its strip
        // shows.
        redraw_request.fetch_and(~uint32_t(redraw_controls), std::memory_order_acq_rel);
        auto repaint = [&](StripKind kind, int32_t index, uint32_t flags) {
            StripView &v = strip(kind, index);
            const DrawClip clip =
                draw_clip(Rect{skin.parts_width, 0, v.docked ? client_width : scroll_right, client_height}, false);
            for (int32_t c = 0; c < dirty_flags_per_strip; ++c)
                if (flags & (1u << c)) draw_strip(kind, index, v.x, 0, c, clip);
        };
        // The flags are read here and taken one by one as each control is
        // painted (draw_controls), so a change that comes meanwhile stays
        // flagged.
        if (master_dirty.load(std::memory_order_acquire) & 1u) repaint(StripKind::master, 0, 1u);
        for (int32_t g = 0; g < window_groups; ++g)
            if (uint32_t flags = group_dirty[g].load(std::memory_order_acquire)) repaint(StripKind::group, g, flags);
        const int32_t n = tracks_in_use();
        for (int32_t t = 0; t < n; ++t)
            if (uint32_t flags = track_dirty[t].load(std::memory_order_acquire)) repaint(StripKind::track, t, flags);
        if (tooltip_visible) draw_tooltip(tooltip_text);
    }
    // The meters move after a controls pass too: with ticks faster than the
    // refresh interval a controls pass comes every turn.
    refresh_client_meters();
    return refresh_interval_ms;
}

void MixerWindow::advance_refresh(int32_t milliseconds) {
    refresh_clock_ += milliseconds > 0 ? milliseconds : 0;
    // A turn that returns 0 is followed by another at once; a region pass is
    // always followed by a turn that sleeps.
    for (int32_t turns = 0; refresh_clock_ > 0 && turns < 100000; ++turns) refresh_clock_ -= refresh_step();
}

void MixerWindow::refresh_client_meters() {
    if (busy.load(std::memory_order_acquire) > 0) return;
    // The client size is read under the lock: a size change may be under way.
    platform::LockGuard hold(lock);
    refresh_meters(draw_clip(Rect{skin.parts_width, 0, client_width, client_height}, false));
}

} // namespace corvane
