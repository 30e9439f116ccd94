// Hit tests: which strip lies under a client x, and which control under a
// client point.
//
// Strips are tried in this order: the master if docked, the docked groups,
// the docked tracks in use, then the master, the groups and the tracks that
// are not docked. A strip is hit only where it shows: never left of the
// parts panel's right edge (docked strips of a narrow window reach under
// it), and an undocked strip not under the dock border or the docked area.
// A point below or between the visible parts hits nothing.
#include "window/mixer_window.h"

#include "window/render_internal.h"

namespace corvane {
StripHit MixerWindow::hit_strip(int32_t x) {
    platform::LockGuard hold(lock);
    const int32_t n = tracks_in_use();
    // Undocked strips show up to the dock border, which is drawn over them
    // whenever the docked area leaves room for it.
    int32_t undocked_right = scroll_right;
    if (scroll_right < client_width) {
        const SkinGraphic *border = graphic_at(skin, skin.dockborder_graphic);
        if (border && graphic_drawable(*border)) undocked_right = scroll_right - border->width;
    }
    auto contains = [&](StripKind kind, int32_t index) {
        const StripView &v = strip(kind, index);
        const int64_t left = v.x, right = int64_t(v.x) + strip_width(kind);
        if (x < left || x >= right || x < skin.parts_width) return false;
        return v.docked || x < undocked_right;
    };
    auto found = [](StripKind kind, int32_t index) {
        return kind == StripKind::track ? StripHit{2, index} : StripHit{1, kind == StripKind::master ? -1 : index};
    };
    for (int32_t pass = 0; pass < 2; ++pass) {
        const bool docked = pass == 0;
        if (bool(master.docked) == docked && contains(StripKind::master, 0)) return found(StripKind::master, 0);
        for (int32_t g = 0; g < window_groups; ++g)
            if (bool(groups[g].docked) == docked && contains(StripKind::group, g)) return found(StripKind::group, g);
        for (int32_t t = 0; t < n; ++t)
            if (bool(tracks[t].docked) == docked && contains(StripKind::track, t)) return found(StripKind::track, t);
    }
    return StripHit{};
}

bool MixerWindow::hit_control(int32_t x, int32_t y, HotControl &hit) {
    platform::LockGuard hold(lock);
    // The point's y in the strip backgrounds: the first visible part whose
    // band holds it. Outside every band nothing shows a control.
    int32_t skin_y = 0;
    bool in_band = false;
    for (int32_t k = 0; k < skin.part_count && !in_band; ++k) {
        const PartLayout &p = parts[k];
        if (y >= p.client_y && y < p.client_y + p.client_height) {
            skin_y = y + p.source_y - p.client_y;
            in_band = true;
        }
    }
    if (!in_band) return false;
    const StripHit s = hit_strip(x);
    if (s.kind == 0) return false;
    const StripKind kind = s.kind == 2 ? StripKind::track : s.strip_index < 0 ? StripKind::master : StripKind::group;
    const int32_t index = kind == StripKind::master ? 0 : s.strip_index;
    const int32_t sx = x - strip(kind, index).x;
    const std::vector<ControlBinding> &controls = strip_object(skin, kind).controls;
    for (size_t i = 0; i < controls.size(); ++i) {
        const ControlBinding &c = controls[i];
        const SkinGraphic *g = graphic_at(skin, c.graphic);
        if (!g || g->width <= 0 || g->height <= 0) continue;
        if (sx < c.x || sx >= int64_t(c.x) + g->width || skin_y < c.y || skin_y >= int64_t(c.y) + g->height) continue;
        hit.position = int32_t(i);
        hit.strip_index = s.strip_index;
        const bool special = c.id >= control_dock;
        hit.slot = special ? -1 : c.id;
        if (kind == StripKind::track) {
            hit.kind = 2;
            hit.strip = index;
            hit.control_id = c.id;
        } else {
            hit.kind = 1;
            // Parameters of the master and the groups are global parameters
            // of strip 0; the special controls keep their strip.
            hit.strip = special ? s.strip_index : 0;
            hit.control_id = special ? c.id : parameter_address(kind, index, c.id).parameter;
        }
        return true;
    }
    return false;
}

} // namespace corvane
