// Hover and the value tooltip of knobs and sliders. A tooltip shows one
// second after the pointer came to rest on a new control (timer 123), or at
// once when another one was hidden less than 0.4 s ago (timer 124 ends that
// time). Leaving the control stops the delay, so no tooltip appears over
// nothing; moving back onto the control hovered last shows none until
// another control has been hovered.
#include "window/mixer_window.h"

#include <cstdio>
#include <cstring>

#include "window/render_internal.h"

namespace corvane {

StripKind MixerWindow::hot_strip_kind() const {
    return hot.kind == 2 ? StripKind::track : hot.strip_index < 0 ? StripKind::master : StripKind::group;
}

const ControlBinding *MixerWindow::hot_binding() const {
    const std::vector<ControlBinding> &controls = strip_object(skin, hot_strip_kind()).controls;
    if (hot.position < 0 || size_t(hot.position) >= controls.size()) return nullptr;
    return &controls[size_t(hot.position)];
}

void MixerWindow::describe_hot(int32_t value) {
    const StripKind kind = hot_strip_kind();
    const int32_t index = kind == StripKind::master ? 0 : hot.strip_index;
    char words[16] = {};
    const char *text = host.describe_value(described_parameter(kind, index, hot.slot), value, words);
    if (text)
        std::snprintf(tooltip_text, sizeof tooltip_text, "%s", text);
    else
        std::snprintf(tooltip_text, sizeof tooltip_text, "%d", int(value));
}

void MixerWindow::grow_pending_region(const Rect &rect) {
    Rect &p = pending_region;
    if (p.left == p.right) {
        p.left = rect.left;
        p.right = rect.right;
    } else {
        p.left = rect.left < p.left ? rect.left : p.left;
        p.right = rect.right > p.right ? rect.right : p.right;
    }
    if (p.top == p.bottom) {
        p.top = rect.top;
        p.bottom = rect.bottom;
    } else {
        p.top = rect.top < p.top ? rect.top : p.top;
        p.bottom = rect.bottom > p.bottom ? rect.bottom : p.bottom;
    }
}

void MixerWindow::hide_tooltip(bool recently) {
    tooltip_visible = false;
    if (recently) {
        tooltip_recently_hidden = true;
        if (shell_) shell_->set_timer(tooltip_recent_timer, tooltip_recent_ms);
    }
    request_redraw(tooltip_box);
}

void MixerWindow::hover(const PointerEvent &e) {
    platform::LockGuard hold(lock);
    HotControl hit;
    if (!hit_control(e.client.x, e.client.y, hit)) {
        if (shell_) shell_->kill_timer(tooltip_show_timer);
        if (tooltip_visible) hide_tooltip(true);
        return;
    }
    if (hit.kind == hot.kind && hit.strip == hot.strip && hit.control_id == hot.control_id) return;
    hot = hit;
    // A delay started on the control the pointer left ends here too.
    if (shell_) shell_->kill_timer(tooltip_show_timer);
    const ControlBinding *control = hot_binding();
    const SkinGraphic *g = control ? graphic_at(skin, control->graphic) : nullptr;
    if (hot.slot < 0 || !g || (g->kind != GraphicKind::knob && g->kind != GraphicKind::slider))
        return; // tooltips are for knobs and sliders only
    const StripKind kind = hot_strip_kind();
    const StripView &v = strip(kind, kind == StripKind::master ? 0 : hot.strip_index);
    start_value = v.value[hot.slot].load(std::memory_order_relaxed);
    detent = v.default_value[hot.slot];
    drag_maximum = v.maximum[hot.slot];

    // The old box is redrawn with the next region pass.
    if (tooltip_visible) grow_pending_region(tooltip_box);
    const int32_t left = e.client.x + tooltip_offset_x;
    tooltip_box = Rect{left, e.client.y, left, e.client.y};
    describe_hot(start_value);
    if (tooltip_visible) {
        redraw_request.fetch_or(redraw_region_pending, std::memory_order_relaxed);
    } else if (tooltip_recently_hidden) {
        tooltip_visible = true;
        if (!(redraw_request.load(std::memory_order_relaxed) & redraw_region_pending)) draw_tooltip(tooltip_text);
    } else if (shell_) {
        shell_->set_timer(tooltip_show_timer, tooltip_show_delay_ms);
    }
}

void MixerWindow::on_timer(int32_t id) {
    platform::LockGuard hold(lock);
    if (id == tooltip_show_timer) {
        tooltip_visible = true;
        draw_tooltip(tooltip_text);
        if (shell_) shell_->kill_timer(tooltip_show_timer);
    } else if (id == tooltip_recent_timer) {
        tooltip_recently_hidden = false;
        if (shell_) shell_->kill_timer(tooltip_recent_timer);
    }
}

} // namespace corvane
