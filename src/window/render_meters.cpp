// Level meters: drawing a meter into the back buffer and copying it to the
// screen, peak hold, and the periodic two-pass meter refresh. With the
// window lock held; the audio thread writes level, interval_max and fresh
// meanwhile (atomics), which the next refresh catches up with.
#include "window/mixer_window.h"

#include <cmath>

#include "window/render_internal.h"

namespace corvane {

int32_t meter_rows(int32_t level, int32_t height) {
    if (height <= 0) return 0;
    const int64_t h = height;
    const int64_t l = level < 0 ? 0 : level > 32768 ? 32768 : level;
    const int64_t rows = (l + (32768 / h) / 2) * h / 32768;
    return int32_t(rows > h ? h : rows);
}

const MeterComposite *MixerWindow::meter_composite(int32_t graphic) {
    const SkinGraphic &g = skin.graphics[size_t(graphic)];
    const SkinImage &unlit = g.frames[0], &lit = g.frames[1];
    // Only where the lit frame lies exactly over the unlit one: a taller lit
    // frame lets the peak mark reach below the meter, which only the blends
    // themselves draw.
    if (lit.width != unlit.width || lit.height != unlit.height) return nullptr;
    if (meter_composites_.size() <= size_t(graphic)) meter_composites_.resize(size_t(graphic) + 1);
    std::unique_ptr<MeterComposite> &c = meter_composites_[size_t(graphic)];
    if (!c) {
        c = std::make_unique<MeterComposite>();
        const size_t n = size_t(unlit.width) * size_t(unlit.height);
        for (SkinImage *image : {&c->lit_on_unlit, &c->lit_twice}) {
            image->width = unlit.width;
            image->height = unlit.height;
            image->pixels = std::shared_ptr<uint32_t[]>(new uint32_t[n]);
        }
        for (size_t i = 0; i < n; ++i) {
            c->lit_on_unlit.pixels[i] = blend_pixel(lit.pixels[i], unlit.pixels[i]);
            c->lit_twice.pixels[i] = blend_pixel(lit.pixels[i], c->lit_on_unlit.pixels[i]);
        }
    }
    return c.get();
}

namespace {

Rect bounding(const Rect &a, const Rect &b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return Rect{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top, a.right > b.right ? a.right : b.right,
                a.bottom > b.bottom ? a.bottom : b.bottom};
}

bool same_rect(const Rect &a, const Rect &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

void MixerWindow::forget_meter_pixels() {
    auto forget = [](StripView &v) {
        for (MeterChannel &m : v.meters) m.painted = Rect{};
    };
    for (StripView &t : tracks) forget(t);
    for (StripView &g : groups) forget(g);
    forget(master);
}

void MixerWindow::draw_meter(StripKind kind, int32_t index, int32_t channel, const ControlBinding &control, int32_t x,
                             int32_t y, const DrawClip &clip) {
    StripView &view = strip(kind, index);
    MeterChannel &m = view.meters[channel];
    if (!m.fresh.load(std::memory_order_relaxed) && !full_redraw) return;
    const SkinGraphic &g = skin.graphics[size_t(control.graphic)];
    const SkinImage &unlit = g.frames[0], &lit = g.frames[1];
    const int32_t height = unlit.height;
    int64_t width = unlit.width;
    if (!view.docked && int64_t(scroll_right) - x < width) width = int64_t(scroll_right) - x;
    if (width <= 0) return;
    const int32_t w = int32_t(width);
    const Rect meter{x, y, x + w, y + height};
    if (meter_pass == MeterPass::to_screen) {
        // A channel's rows go once per pass (a second meter of the same
        // channel finds them taken): one place per channel is enough.
        const int32_t places = int32_t(sizeof meter_copies_ / sizeof meter_copies_[0]);
        if (!m.unshown.empty() && meter_copy_count_ < places) meter_copies_[meter_copy_count_++] = m.unshown;
        m.unshown = Rect{};
        m.fresh.store(0, std::memory_order_relaxed);
        return;
    }
    m.drawn = m.interval_max.exchange(0, std::memory_order_relaxed);
    const int32_t rows = meter_rows(m.level.load(std::memory_order_relaxed), height);
    const int32_t mark = meter_rows(m.peak, height);
    const int32_t lit_top = height - rows, mark_top = height - mark;
    const int32_t mark_rows = skin.vupeakheight > 0 ? skin.vupeakheight : 0;
    const Rect shows = intersect(meter, clip_rect(clip));
    const MeterComposite *c = meter_composite(control.graphic);
    // The rows of the meter to draw: all of them, or in a meter refresh over
    // the meter it drew last, only those whose pixels change (where the lit
    // rows begin or end, where the peak mark was and is).
    int32_t from = 0, to = height;
    if (c && meter_pass == MeterPass::refresh && !shows.empty() && same_rect(m.painted, shows)) {
        from = height;
        to = 0;
        auto take = [&](int32_t top, int32_t bottom) {
            if (top >= bottom) return;
            from = top < from ? top : from;
            to = bottom > to ? bottom : to;
        };
        const int32_t was_lit = m.painted_lit_top, was_mark = m.painted_mark_top;
        take(was_lit < lit_top ? was_lit : lit_top, was_lit < lit_top ? lit_top : was_lit);
        if (was_mark != mark_top) {
            take(was_mark, was_mark + mark_rows);
            take(mark_top, mark_top + mark_rows);
        }
        from = from < 0 ? 0 : from;
        to = to > height ? height : to;
        if (from >= to) return; // the same pixels
    }
    // In a meter refresh from the composed frames the meter's pixels are
    // known afterwards; any other drawing leaves them unknown.
    const bool known = c && meter_pass == MeterPass::refresh;
    m.painted = known ? shows : Rect{};
    m.painted_lit_top = lit_top;
    m.painted_mark_top = mark_top;
    DrawClip band = clip;
    intersect_clip(band, draw_clip(Rect{x, y + from, x + w, y + to}, clip.no_invalidate));
    if (c) {
        // The same pixels as the blends below, from the frames composed once:
        // unlit rows, lit rows over unlit, and the peak mark's rows over
        // whichever of the two they fall on.
        const int32_t mark_end = mark_top + mark_rows;
        blit(back_buffer, x, y, w, lit_top, unlit, 0, 0, BlitMode::copy, band);
        blit(back_buffer, x, y + lit_top, w, rows, c->lit_on_unlit, 0, lit_top, BlitMode::copy, band);
        const int32_t over_unlit_end = mark_end < lit_top ? mark_end : lit_top;
        blit(back_buffer, x, y + mark_top, w, over_unlit_end - mark_top, c->lit_on_unlit, 0, mark_top, BlitMode::copy,
             band);
        const int32_t over_lit_top = mark_top > lit_top ? mark_top : lit_top;
        blit(back_buffer, x, y + over_lit_top, w, mark_end - over_lit_top, c->lit_twice, 0, over_lit_top,
             BlitMode::copy, band);
    } else {
        blit(back_buffer, x, y, w, height, unlit, 0, 0, BlitMode::copy, clip);
        blit(back_buffer, x, y + lit_top, w, rows, lit, 0, lit_top, BlitMode::blend, clip);
        blit(back_buffer, x, y + mark_top, w, skin.vupeakheight, lit, 0, mark_top, BlitMode::blend, clip);
    }
    const Rect drawn = intersect(clip_rect(band), meter);
    draw_overlays(drawn);
    if (meter_pass == MeterPass::back_buffer) invalidate(meter, clip);
    if (meter_pass == MeterPass::refresh)
        m.unshown = bounding(m.unshown, intersect(drawn, Rect{0, 0, client_width, client_height}));
}

void MixerWindow::peak_hold(MeterChannel &m) {
    const int32_t highest = m.interval_max.load(std::memory_order_relaxed);
    if (highest > m.peak) {
        m.peak = highest;
        m.peak_age = 0;
    }
    if (vu_mode.load(std::memory_order_relaxed) == int32_t(VuMode::normal)) ++m.peak_age;
    // Nothing falls for 29 refreshes, then 256 level units growing with the
    // cube of the age (1/30 as a double).
    const double age = m.peak_age * 0.03333333333333333;
    const double next = double(m.peak) - std::floor(age * age * age) * 256.0;
    if (next < 0) {
        m.peak = 0;
        m.peak_age = 0;
        m.shown = meter_force_redraw;
        m.fresh.store(1, std::memory_order_relaxed);
    } else {
        m.peak = int32_t(next);
        if (m.peak > 0) {
            m.shown = meter_force_redraw;
            m.fresh.store(1, std::memory_order_relaxed);
        }
    }
}

void MixerWindow::draw_meters_of(StripKind kind, int32_t index, const DrawClip &clip) {
    StripView &v = strip(kind, index);
    draw_controls(kind, index, v.x, 0, control_vu, clip, false);
    if (kind == StripKind::master) draw_controls(kind, index, v.x, 0, control_vu_right, clip, false);
}

void MixerWindow::refresh_meters(const DrawClip &clip) {
    if (busy.load(std::memory_order_acquire) > 0) return;
    platform::LockGuard hold(lock);
    meter_pass = MeterPass::refresh;
    DrawClip inner = draw_clip(Rect{skin.parts_width, 0, scroll_right, client_height}, clip.no_invalidate);
    intersect_clip(inner, clip);
    const int32_t n = tracks_in_use();

    peak_hold(master.meters[0]);
    peak_hold(master.meters[1]);
    for (StripView &g : groups) peak_hold(g.meters[0]);
    for (int32_t t = 0; t < n; ++t) peak_hold(tracks[t].meters[0]);

    auto unchanged = [](StripKind kind, StripView &v) {
        bool same = v.meters[0].interval_max.load(std::memory_order_relaxed) == v.meters[0].shown;
        if (kind == StripKind::master)
            same = same && v.meters[1].interval_max.load(std::memory_order_relaxed) == v.meters[1].shown;
        return same;
    };
    auto draw_pass = [&](StripKind kind, int32_t index) {
        StripView &v = strip(kind, index);
        if (unchanged(kind, v)) {
            v.meters[0].fresh.store(0, std::memory_order_relaxed);
            if (kind == StripKind::master) v.meters[1].fresh.store(0, std::memory_order_relaxed);
        } else {
            draw_meters_of(kind, index, v.docked ? clip : inner);
        }
    };
    draw_pass(StripKind::master, 0);
    for (int32_t g = 0; g < window_groups; ++g) draw_pass(StripKind::group, g);
    for (int32_t t = 0; t < n; ++t) draw_pass(StripKind::track, t);

    if (drag_mode.load(std::memory_order_relaxed) == int32_t(DragMode::control) || tooltip_visible)
        draw_tooltip(tooltip_text);

    meter_pass = MeterPass::to_screen;
    meter_copy_count_ = 0;
    auto copy_pass = [&](StripKind kind, int32_t index) {
        StripView &v = strip(kind, index);
        bool differs = v.meters[0].drawn != v.meters[0].shown || !v.meters[0].unshown.empty();
        if (kind == StripKind::master)
            differs = differs || v.meters[1].drawn != v.meters[1].shown || !v.meters[1].unshown.empty();
        if (!differs) return;
        v.meters[0].shown = v.meters[0].drawn;
        v.meters[1].shown = v.meters[1].drawn;
        draw_meters_of(kind, index, v.docked ? clip : inner);
    };
    copy_pass(StripKind::master, 0);
    for (int32_t g = 0; g < window_groups; ++g) copy_pass(StripKind::group, g);
    for (int32_t t = 0; t < n; ++t) copy_pass(StripKind::track, t);
    if (shell_ && meter_copy_count_ > 0) shell_->copy_rects_to_screen(meter_copies_, meter_copy_count_);
    meter_copy_count_ = 0;
    meter_pass = MeterPass::back_buffer;
}

} // namespace corvane
