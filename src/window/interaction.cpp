// The mouse and the keyboard on the window: clicks on the scrollbar row,
// the part hide buttons, the dock buttons, the meters and the buttons,
// Ctrl+click resets, control and thumb drags, the right button (drag
// cancel, bind popup, extra-parameters dialog).
//
// A control is changed and repainted under the window lock; the host hears
// of knob and slider moves, resets and cancels (set_parameter) only after
// the lock is released, and of button presses (queue_parameter_change,
// which holds them for the loop point while punch-in is on) under it.
#include "window/mixer_window.h"

#include "window/busy_scope.h"
#include "window/drag_arithmetic.h"
#include "window/render_internal.h"

namespace corvane {
namespace {

// Button slots whose active button switches the parameter back to 0: track
// AuxMode, Mode, RecMode and Output; group AuxMode, Mix and Mode.
bool toggles_to_zero(int32_t c) { return c == 5 || c == 11 || c == 12 || c == 13; }

// Positions in a strip kind's controls of the one button each kind lets the
// user bind besides knobs and sliders (the default skin's mute buttons).
constexpr int32_t bindable_global_position = 11;
constexpr int32_t bindable_track_position = 16;

} // namespace

void MixerWindow::repaint_control(StripKind kind, int32_t index, int32_t c) {
    StripView &v = strip(kind, index);
    draw_strip(kind, index, v.x, 0, c, draw_clip(strip_area(*this, v.docked != 0), false));
}

void MixerWindow::on_mouse_move(const PointerEvent &e) {
    switch (DragMode(drag_mode.load(std::memory_order_relaxed))) {
    case DragMode::control: drag_control(e); return;
    case DragMode::thumb: drag_thumb(e); return;
    case DragMode::none: break;
    }
    hover(e);
}

void MixerWindow::on_left_button_down(const PointerEvent &e) {
    // Fine mode follows Shift from the press on: a flag left on by an
    // earlier fine drag would make the first move of a plain one fine.
    fine_mode = e.shift ? 1 : 0;
    {
        platform::LockGuard hold(lock);
        if (!tooltip_visible) {
            const int32_t left = e.client.x + tooltip_offset_x;
            tooltip_box = Rect{left, e.client.y, left, e.client.y};
        }
    }
    // The row is drawn from content_height down: its first row belongs to it.
    if (scrollbar_shown.load(std::memory_order_relaxed) &&
        e.client.y >= content_height.load(std::memory_order_relaxed)) {
        click_scrollbar_row(e);
        return;
    }
    if (e.client.x < skin.parts_width) {
        click_hide_button(e.client.x, e.client.y);
        return;
    }
    click_control(e);
}

void MixerWindow::click_scrollbar_row(const PointerEvent &e) {
    BusyScope busy_now(busy);
    platform::LockGuard hold(lock);
    drag_start = e.screen;
    const ScrollbarGeometry g = scrollbar_geometry(scrollbar_left, scrollbar_right, scroll_right, scroll_max);
    const int32_t x = e.client.x;
    if (x >= g.left && x < g.left + 16) {
        scroll = scroll - 10 < 0 ? 0 : scroll - 10;
    } else if (x >= g.right - 16 && x < g.right) {
        scroll = scroll + 10 > scroll_max ? scroll_max : scroll + 10;
    } else if (x >= g.left + 16 && x < g.right - 16) {
        // Anywhere on the track drags from the current offset.
        drag_kind = 0;
        start_value = scroll;
        drag_mode.store(int32_t(DragMode::thumb), std::memory_order_relaxed);
        if (shell_) shell_->capture_mouse();
        return;
    } else {
        return;
    }
    request_redraw(Rect{skin.parts_width, 0, scroll_right, client_height});
}

void MixerWindow::click_hide_button(int32_t x, int32_t y) {
    int32_t part = -1;
    bool hidden = false;
    {
        platform::LockGuard hold(lock);
        for (int32_t k = 0; k < skin.part_count && part < 0; ++k) {
            const SkinPart &p = skin.parts[k];
            const SkinGraphic *g = p.hide ? graphic_at(skin, p.graphic) : nullptr;
            // Only a button that is drawn can be clicked.
            if (!g || !hide_button_drawable(*g)) continue;
            if (x >= p.x && x < int64_t(p.x) + g->width && y >= parts[k].button_y &&
                y < int64_t(parts[k].button_y) + g->height) {
                part = k;
                hidden = parts[k].hidden != 0;
            }
        }
    }
    if (part >= 0) set_part_hidden(part, !hidden);
}

void MixerWindow::click_control(const PointerEvent &e) {
    HotControl hit;
    if (!hit_control(e.client.x, e.client.y, hit)) return;
    // What is left to do once the lock is released.
    enum class After { nothing, dock, tell_host } after = After::nothing;
    StripKind kind;
    int32_t index = 0, reset = 0;
    bool docked = false;
    {
        platform::LockGuard hold(lock);
        hot = hit;
        kind = hot_strip_kind();
        index = kind == StripKind::master ? 0 : hot.strip_index;
        StripView &v = strip(kind, index);
        const ControlBinding *control = hot_binding();
        const SkinGraphic *g = control ? graphic_at(skin, control->graphic) : nullptr;
        const int32_t c = hot.slot;
        if (hot.control_id == control_dock) {
            docked = v.docked != 0;
            after = After::dock;
        } else if (hot.control_id == control_vu || hot.control_id == control_vu_right) {
            if (vu_mode.load(std::memory_order_relaxed) == int32_t(VuMode::click_reset))
                for (int32_t ch = 0; ch < (kind == StripKind::master ? 2 : 1); ++ch) {
                    v.meters[ch].peak = 0;
                    v.meters[ch].peak_age = 0;
                    v.meters[ch].shown = meter_force_redraw;
                }
        } else if (g && c >= 0 && c < control_slot_count(kind) && g->kind != GraphicKind::vumeter &&
                   g->kind != GraphicKind::none) {
            start_value = v.value[c].load(std::memory_order_relaxed);
            detent = v.default_value[c];
            drag_maximum = v.maximum[c];
            if (e.ctrl) {
                reset = v.default_value[c];
                v.value[c].store(reset, std::memory_order_relaxed);
                repaint_control(kind, index, c);
                start_value = reset;
                after = After::tell_host;
            } else {
                drag_kind = int32_t(g->kind);
                drag_start = e.screen;
                if (g->kind == GraphicKind::button)
                    press_button(kind, index, c, control->value);
                else
                    start_control_drag();
            }
        }
    }
    if (after == After::dock)
        set_docked(kind, index, !docked);
    else if (after == After::tell_host)
        host.set_parameter(hot.kind, hot.strip, hot.control_id, reset);
}

void MixerWindow::press_button(StripKind kind, int32_t index, int32_t c, int32_t button_value) {
    StripView &v = strip(kind, index);
    drag_mode.store(int32_t(DragMode::none), std::memory_order_relaxed);
    // A skin may give a button any number: the parameter gets one of its own
    // values.
    const int32_t value = button_value < 0 ? 0 : button_value > v.maximum[c] ? v.maximum[c] : button_value;
    const int32_t now = v.value[c].load(std::memory_order_relaxed);
    const int32_t next = toggles_to_zero(c) && now == value ? 0 : value;
    host.queue_parameter_change(hot.kind, hot.strip, hot.control_id, next);
    v.value[c].store(next, std::memory_order_relaxed);
    repaint_control(kind, index, c);
}

void MixerWindow::start_control_drag() {
    // Knobs, sliders and controls of the remaining kinds are dragged, with
    // the tooltip showing from the start.
    describe_hot(start_value);
    draw_tooltip(tooltip_text);
    drag_mode.store(int32_t(DragMode::control), std::memory_order_relaxed);
    tooltip_visible = true;
    if (shell_) shell_->capture_mouse();
}

void MixerWindow::drag_control(const PointerEvent &e) {
    int32_t v = 0;
    {
        platform::LockGuard hold(lock);
        const StripKind kind = hot_strip_kind();
        const int32_t index = kind == StripKind::master ? 0 : hot.strip_index;
        const int32_t c = hot.slot;
        if (c < 0 || c >= control_slot_count(kind)) return;
        ControlDrag d;
        d.slot = c;
        d.eq_mid_freq = c == eq_mid_freq_slot && kind != StripKind::master;
        d.fine = fine_mode != 0;
        d.start_value = start_value;
        d.detent = detent;
        d.maximum = drag_maximum;
        v = control_drag_value(d, int64_t(drag_start.y) - e.screen.y);
        // Pressing or releasing Shift continues from here, without a jump.
        if (e.shift != (fine_mode != 0)) {
            fine_mode = e.shift ? 1 : 0;
            drag_start.y = e.screen.y;
            start_value = v;
        }
        strip(kind, index).value[c].store(v, std::memory_order_relaxed);
        repaint_control(kind, index, c);
        describe_hot(v);
        draw_tooltip(tooltip_text);
    }
    // Every move tells the host, changed or not.
    host.set_parameter(hot.kind, hot.strip, hot.control_id, v);
}

void MixerWindow::drag_thumb(const PointerEvent &e) {
    Rect strips;
    {
        platform::LockGuard hold(lock);
        const ScrollbarGeometry g = scrollbar_geometry(scrollbar_left, scrollbar_right, scroll_right, scroll_max);
        const int32_t s = thumb_drag_scroll(g, int64_t(e.screen.x) - drag_start.x, start_value, scroll_max);
        if (s != scroll) pending_scroll.store(s, std::memory_order_relaxed);
        strips = Rect{skin.parts_width, 0, scroll_right, client_height};
    }
    request_redraw(strips);
}

void MixerWindow::end_drag() {
    drag_mode.store(int32_t(DragMode::none), std::memory_order_relaxed);
    platform::LockGuard hold(lock);
    if (tooltip_visible) request_redraw(tooltip_box);
}

void MixerWindow::on_left_button_up(const PointerEvent &) {
    if (drag_mode.load(std::memory_order_relaxed) == int32_t(DragMode::none)) return;
    end_drag();
    // The drag has ended already: the capture-lost report that follows
    // finds nothing to do.
    if (shell_) shell_->release_mouse();
}

void MixerWindow::on_capture_lost() {
    if (drag_mode.load(std::memory_order_relaxed) != int32_t(DragMode::none)) end_drag();
}

void MixerWindow::on_right_button_down(const PointerEvent &e) {
    if (drag_mode.load(std::memory_order_relaxed) == int32_t(DragMode::control)) {
        int32_t restored = 0;
        {
            BusyScope busy_now(busy);
            platform::LockGuard hold(lock);
            const StripKind kind = hot_strip_kind();
            const int32_t index = kind == StripKind::master ? 0 : hot.strip_index;
            const int32_t c = hot.slot;
            restored = start_value;
            strip(kind, index).value[c].store(restored, std::memory_order_relaxed);
            dirty(kind, index).fetch_or(1u << c, std::memory_order_release);
            drag_mode.store(int32_t(DragMode::none), std::memory_order_relaxed);
            if (shell_) shell_->release_mouse();
            // The tooltip stays; it shows the value put back.
            describe_hot(restored);
            grow_pending_region(tooltip_box);
            redraw_request.fetch_or(redraw_controls | redraw_region_pending, std::memory_order_release);
        }
        host.set_parameter(hot.kind, hot.strip, hot.control_id, restored);
        return;
    }
    {
        platform::LockGuard hold(lock);
        if (tooltip_visible) hide_tooltip(false);
    }
    if (e.ctrl) {
        HotControl hit;
        if (!hit_control(e.client.x, e.client.y, hit) || hit.control_id >= control_dock) return;
        const StripKind kind = hit.kind == 2         ? StripKind::track
                               : hit.strip_index < 0 ? StripKind::master
                                                     : StripKind::group;
        const ControlBinding &control = strip_object(skin, kind).controls[size_t(hit.position)];
        const SkinGraphic *g = graphic_at(skin, control.graphic);
        const bool knob_or_slider = g && (g->kind == GraphicKind::knob || g->kind == GraphicKind::slider);
        const int32_t bindable = kind == StripKind::track ? bindable_track_position : bindable_global_position;
        if (knob_or_slider || hit.position == bindable)
            open_bind_popup(e.client.x + bind_popup_offset_x, e.client.y, hit.kind, hit.strip, hit.control_id,
                            hit.strip_index, hit.slot);
        return;
    }
    const StripHit s = hit_strip(e.client.x);
    if (s.kind == 2)
        open_strip_dialog(s.strip_index);
    else if (s.kind == 1 && s.strip_index >= 0)
        open_strip_dialog(tracks_in_use() + s.strip_index);
}

} // namespace corvane
