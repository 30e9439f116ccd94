// Layout: natural size, the parts pass with the hide buttons, strip
// placement with docking, and the region redraw that lays out and
// recomposes a rectangle of the back buffer.
#include "window/mixer_window.h"

namespace corvane {

int32_t MixerWindow::strip_width(StripKind kind) const {
    const SkinObject &o = kind == StripKind::track   ? skin.track
                          : kind == StripKind::group ? skin.globaltrack
                                                     : skin.mastertrack;
    // A negative width would move strips backwards over each other; it
    // counts as no width.
    return o.width > 0 ? o.width : 0;
}

bool MixerWindow::any_docked() const {
    if (master.docked) return true;
    for (const StripView &g : groups)
        if (g.docked) return true;
    const int32_t n = tracks_in_use();
    for (int32_t t = 0; t < n; ++t)
        if (tracks[t].docked) return true;
    return false;
}

int32_t MixerWindow::dock_border_width() const {
    const SkinGraphic *g = graphic_at(skin, skin.dockborder_graphic);
    if (!g || !graphic_drawable(*g) || !any_docked()) return 0;
    return g->width;
}

int32_t MixerWindow::compute_natural_width() const {
    const int64_t parts = skin.parts_width > 0 ? skin.parts_width : 0;
    const int64_t w = int64_t(dock_border_width()) + int64_t(strip_width(StripKind::track)) * tracks_in_use() +
                      int64_t(window_groups) * strip_width(StripKind::group) + parts + strip_width(StripKind::master);
    return w > skin_coordinate_limit ? skin_coordinate_limit : int32_t(w);
}

int32_t MixerWindow::compute_content_height() const {
    int64_t h = 0;
    for (int32_t k = 0; k < skin.part_count; ++k)
        if (!parts[k].hidden && skin.parts[k].height > 0) h += skin.parts[k].height;
    return h > skin_coordinate_limit ? skin_coordinate_limit : int32_t(h);
}

void MixerWindow::parts_pass() {
    int32_t source_y = 0, client_y = 0;
    int32_t waiting[max_skin_parts];
    int32_t waiting_count = 0;
    // Where the next button of the last visible band would go, for buttons
    // of trailing hidden parts that would otherwise stay below the visible
    // area.
    int32_t last_band_next = -1;
    auto place = [&](int32_t start) {
        int32_t y = start;
        for (int32_t i = 0; i < waiting_count; ++i) {
            parts[waiting[i]].button_y = y;
            const SkinGraphic *g = graphic_at(skin, skin.parts[waiting[i]].graphic);
            y += (g && g->height > 0 ? g->height : 0) + 1;
        }
        waiting_count = 0;
        return y;
    };
    for (int32_t k = 0; k < skin.part_count; ++k) {
        const SkinPart &part = skin.parts[k];
        PartLayout &p = parts[k];
        const int32_t height = part.height > 0 ? part.height : 0;
        bool placed_here = false;
        if (part.hide) {
            waiting[waiting_count++] = k;
        } else if (waiting_count) {
            last_band_next = place(client_y + part.y);
            placed_here = true;
        }
        p.source_y = source_y;
        p.source_height = height;
        p.client_y = client_y;
        if (p.hidden) {
            p.client_height = 0;
        } else {
            if (waiting_count) {
                last_band_next = place(client_y + part.y);
                placed_here = true;
            }
            if (!placed_here) last_band_next = client_y + part.y;
            p.client_height = height;
            client_y += height;
        }
        source_y += height;
    }
    if (waiting_count) place(last_band_next >= 0 ? last_band_next : (skin.part_count > 0 ? skin.parts[0].y : 0));
}

void MixerWindow::redraw_region(const Rect &rect, bool no_invalidate) {
    platform::LockGuard hold(lock);
    // A rectangle that covers the pending region answers its request too;
    // a smaller one leaves the request for the refresh thread.
    if (contains(rect, pending_region)) {
        pending_region = Rect{};
        redraw_request.fetch_and(~uint32_t(redraw_region_pending), std::memory_order_relaxed);
    }
    const int32_t asked_scroll = pending_scroll.exchange(-1, std::memory_order_relaxed);
    if (asked_scroll != -1) scroll = asked_scroll;
    // The layout may move the meters and the region covers them: the next
    // meter refresh draws them whole.
    forget_meter_pixels();
    for (;;) {
        full_redraw = true;
        // Flags stay set for controls this pass does not repaint completely
        // (see draw_controls); they are asked for again below.
        redraw_request.fetch_and(~uint32_t(redraw_controls), std::memory_order_acq_rel);
        if (!scrollbar_shown.load(std::memory_order_relaxed)) scroll = 0;
        scroll_right = client_width;
        scrollbar_left = skin.parts_width;
        parts_pass();
        int64_t undocked = 0;
        int64_t right = client_width;
        auto count = [&](const StripView &v, StripKind kind) {
            if (v.docked)
                right -= strip_width(kind);
            else
                undocked += strip_width(kind);
        };
        const int32_t n = tracks_in_use();
        for (int32_t t = 0; t < n; ++t) count(tracks[t], StripKind::track);
        for (const StripView &g : groups) count(g, StripKind::group);
        count(master, StripKind::master);
        scroll_right = int32_t(right < -skin_coordinate_limit ? -skin_coordinate_limit : right);
        scrollbar_right = scroll_right;
        int64_t max = undocked - scroll_right + dock_border_width() + skin.parts_width;
        scroll_max = max < 1 ? 1 : max > skin_coordinate_limit ? skin_coordinate_limit : int32_t(max);

        const Rect area = intersect(rect, Rect{0, 0, client_width, client_height});
        const DrawClip clip = draw_clip(area, no_invalidate);
        draw_parts_panel(clip);
        draw_strips(clip);
        draw_scrollbar(clip);
        full_redraw = false;
        if (scroll <= scroll_max) break;
        scroll = scroll_max; // scroll_max does not depend on scroll: one more pass settles it
    }
    bool left_dirty = master_dirty.load(std::memory_order_relaxed) != 0;
    for (const auto &g : group_dirty) left_dirty = left_dirty || g.load(std::memory_order_relaxed) != 0;
    for (const auto &t : track_dirty) left_dirty = left_dirty || t.load(std::memory_order_relaxed) != 0;
    if (left_dirty) redraw_request.fetch_or(redraw_controls, std::memory_order_release);
}

void MixerWindow::draw_strips(const DrawClip &clip) {
    const int32_t parts_width = skin.parts_width;
    const int32_t height = skin.track.background.has_image() ? skin.track.background.height : 0;
    DrawClip inner = draw_clip(Rect{parts_width, 0, scroll_right, height}, clip.no_invalidate);
    intersect_clip(inner, clip);
    const int32_t n = tracks_in_use();

    int64_t x = int64_t(parts_width) - scroll;
    auto undocked = [&](StripKind kind, int32_t index) {
        StripView &v = strip(kind, index);
        if (v.docked) return;
        const int32_t w = strip_width(kind);
        v.x = int32_t(x);
        if (x + w > parts_width && x < scroll_right) draw_strip(kind, index, v.x, 0, key_whole_strip, inner);
        x += w;
    };
    for (int32_t t = 0; t < n; ++t) undocked(StripKind::track, t);
    for (int32_t g = 0; g < window_groups; ++g) undocked(StripKind::group, g);
    undocked(StripKind::master, 0);

    // Docked strips wider than the room beside the parts panel (a window
    // at its narrowest) are cut at the panel, as their controls and meters
    // are cut when they are repainted alone and as the hit test sees them.
    DrawClip dock = draw_clip(Rect{parts_width, 0, client_width, client_height}, clip.no_invalidate);
    intersect_clip(dock, clip);
    int64_t dx = scroll_right;
    auto docked = [&](StripKind kind, int32_t index) {
        StripView &v = strip(kind, index);
        if (!v.docked) return;
        const int32_t w = strip_width(kind);
        v.x = int32_t(dx);
        if (dx + w > parts_width) draw_strip(kind, index, v.x, 0, key_whole_strip, dock);
        dx += w;
    };
    for (int32_t t = 0; t < n; ++t) docked(StripKind::track, t);
    for (int32_t g = 0; g < window_groups; ++g) docked(StripKind::group, g);
    docked(StripKind::master, 0);
    draw_overlays(clip_rect(clip));
}

} // namespace corvane
