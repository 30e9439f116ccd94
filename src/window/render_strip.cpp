// Painting strips: the background bands, knobs, sliders, buttons, the red
// outline of bound controls and the strip names. Meters are in
// render_meters.cpp. Every routine runs with the window lock held.
#include "window/mixer_window.h"

#include <cmath>

#include "platform/text.h"
#include "window/render_internal.h"

namespace corvane {

// Turns strip state into back-buffer pixels: pure arithmetic picks a knob frame or slider
// position, and draw_controls paints the skin bindings that carry a given key. draw_strip either
// passes a single key on or rebuilds everything, background first and name last. Dirty flags are
// shared with threads that change values, so each is taken before the value is read and returned
// if the clip hid part of the result. Skin coordinates refer to the full artwork, and each part's
// `client_y - source_y` moves them to where that part now shows.
Rect strip_area(const MixerWindow &w, bool docked) {
    return Rect{w.skin.parts_width, 0, docked ? w.client_width : w.scroll_right, w.client_height};
}

const SkinObject &strip_object(const SkinDescription &skin, StripKind kind) {
    switch (kind) {
    case StripKind::track: return skin.track;
    case StripKind::group: return skin.globaltrack;
    case StripKind::master: break;
    }
    return skin.mastertrack;
}

// Adds half a frame step before dividing, so the result rounds to the nearest frame: 64 of 127
// with 32 frames gives 31 * (64 + 2) / 127 = 16. Fewer than two frames or a maximum below 1 gives
// frame 0, which also keeps the divisions off zero.
int32_t knob_frame(int32_t value, int32_t maximum, int32_t frames, bool eq_mid_freq) {
    const int64_t n = frames - 1;
    if (n < 1 || maximum < 1) return 0;
    int64_t v = value, m = maximum;
    if (eq_mid_freq) {
        // log10 of 0 is no number: the mapping starts at 20 Hz.
        const double hz = value < 20 ? 20.0 : value > maximum ? double(maximum) : double(value);
        // 200 Hz is ten times 20 Hz, so it maps to 88; with 33 frames that is 32 * (88 + 4) / 256
        // = frame 11. 16000 Hz comes to about 256, the top of the range.
        v = int64_t(88.18190273122775 * std::log10(hz / 20.0));
        m = 256;
    }
    v = v < 0 ? 0 : v > m ? m : v;
    int64_t frame = n * (v + (m / n) / 2) / m;
    return int32_t(frame < 0 ? 0 : frame > n ? n : frame);
}

// Measures down from the maximum and rounds by half a step: with maximum 100 and travel 50, value
// 75 gives 50 * (1 + 25) / 100 = 13. The half step adds less than one pixel, so value 0 gives 50
// and not 51. A travel below 1 leaves the handle at the top.
int32_t slider_offset(int32_t value, int32_t maximum, int32_t travel) {
    if (travel < 1 || maximum < 1) return 0;
    const int64_t m = maximum, t = travel;
    const int64_t v = value < 0 ? 0 : value > maximum ? maximum : value;
    return int32_t(t * ((m / t) / 2 + m - v) / m);
}

void MixerWindow::draw_track_strip(int32_t track, int32_t x, int32_t y, int32_t key, const DrawClip &clip) {
    if (track >= 0 && track < window_tracks) draw_strip(StripKind::track, track, x, y, key, clip);
}

void MixerWindow::draw_group_strip(int32_t group, int32_t x, int32_t y, int32_t key, const DrawClip &clip) {
    if (group >= 0 && group < window_groups) draw_strip(StripKind::group, group, x, y, key, clip);
}

void MixerWindow::draw_master_strip(int32_t x, int32_t y, int32_t key, const DrawClip &clip) {
    draw_strip(StripKind::master, 0, x, y, key, clip);
}

// Tells the shell which pixels changed, cut to the clip because nothing outside it was painted. It
// does nothing when the clip forbids it or there is no shell.
void MixerWindow::invalidate(const Rect &rect, const DrawClip &clip) {
    if (clip.no_invalidate || !shell_) return;
    const Rect r = intersect(rect, clip_rect(clip));
    if (!r.empty()) shell_->invalidate(r);
}

// With a single key only that control is painted, and it invalidates its own frame. With
// `key_whole_strip` the background is copied first, wiping the old pixels, so every control and
// the name must follow it.
void MixerWindow::draw_strip(StripKind kind, int32_t index, int32_t x, int32_t y, int32_t key, const DrawClip &clip) {
    if (key != key_whole_strip) {
        draw_controls(kind, index, x, y, key, clip, false);
        return;
    }
    const SkinObject &object = strip_object(skin, kind);
    const int32_t width = strip_width(kind);
    for (int32_t k = 0; k < skin.part_count; ++k) {
        const PartLayout &p = parts[k];
        if (p.hidden) continue;
        blit(back_buffer, x, y + p.client_y, width, p.client_height, object.background, 0, p.source_y, BlitMode::copy,
             clip);
    }
    const int32_t slots = control_slot_count(kind);
    for (int32_t c = 0; c < slots; ++c) draw_controls(kind, index, x, y, c, clip, true);
    draw_controls(kind, index, x, y, control_dock, clip, true);
    draw_controls(kind, index, x, y, control_vu, clip, true);
    if (kind == StripKind::master)
        draw_controls(kind, index, x, y, control_vu_right, clip, true);
    else
        draw_strip_name(kind, index, x, y, clip);
    // One invalidation of the whole clip stands for all the controls, which were told by
    // `whole_strip` to skip their own.
    invalidate(clip_rect(clip), clip);
}

// Paints every binding whose id is `key`; several may share one, such as a row of buttons for
// different values of the same slot.
void MixerWindow::draw_controls(StripKind kind, int32_t index, int32_t x, int32_t y, int32_t key, const DrawClip &clip,
                                bool whole_strip) {
    const SkinObject &object = strip_object(skin, kind);
    StripView &view = strip(kind, index);
    const bool slot_key = key >= 0 && key < control_slot_count(kind);
    // A control's flag is taken before its value is read; it is given back
    // when part of the control that shows on screen lay outside the clip,
    // so a change is never lost.
    const uint32_t bit = key >= 0 && key < dirty_flags_per_strip ? 1u << key : 0;
    // A key without a flag has `bit` 0, so the atomic is left alone and nothing is given back at
    // the end.
    const bool was_dirty = bit && (dirty(kind, index).fetch_and(~bit, std::memory_order_acq_rel) & bit);
    bool complete = true;
    const Rect visible = strip_area(*this, view.docked != 0);
    const Rect clip_area = clip_rect(clip);

    bool offset_known = false;
    int32_t offset = 0;
    for (const ControlBinding &control : object.controls) {
        if (control.id != key) continue;
        const bool in_part = control.part >= 0 && control.part < skin.part_count;
        if (!offset_known) {
            // The shift comes from the first binding with this key and serves the rest. A part at
            // `source_y` 100 shown at `client_y` 60 gives -40, so a control at y 130 lands at 90
            // below the strip's `y`.
            offset = in_part ? parts[control.part].client_y - parts[control.part].source_y : 0;
            offset_known = true;
        }
        // Nothing of a hidden control is on screen, so `complete` stays true and its flag stays
        // cleared.
        if (in_part && parts[control.part].hidden) break;
        const SkinGraphic *g = graphic_at(skin, control.graphic);
        if (!g || !graphic_drawable(*g)) continue;
        const int32_t dx = x + control.x, dy = y + control.y + offset;
        Rect frame{};
        switch (g->kind) {
        case GraphicKind::knob: {
            if (!slot_key) continue;
            const int32_t f =
                knob_frame(view.value[key].load(std::memory_order_relaxed), view.maximum[key],
                           int32_t(g->frames.size()), key == eq_mid_freq_slot && kind != StripKind::master);
            const SkinImage &image = g->frames[size_t(f)];
            // The frame is blended, so the strip's background goes down first; otherwise the
            // previous frame would show through its transparent pixels.
            blit(back_buffer, dx, dy, image.width, image.height, object.background, control.x, control.y,
                 BlitMode::blend, clip);
            blit(back_buffer, dx, dy, image.width, image.height, image, 0, 0, BlitMode::blend, clip);
            frame = Rect{dx, dy, dx + image.width, dy + image.height};
            break;
        }
        case GraphicKind::slider: {
            if (!slot_key) continue;
            const SkinImage &track = g->frames[0], &handle = g->frames[1];
            // The travel stops one row short of the track's end: a track of 100 rows and a handle
            // of 20 give 79, so at value 0 the handle covers rows 79 to 98.
            const int32_t down = slider_offset(view.value[key].load(std::memory_order_relaxed), view.maximum[key],
                                               track.height - handle.height - 1);
            blit(back_buffer, dx, dy, track.width, track.height, track, 0, 0, BlitMode::copy, clip);
            blit(back_buffer, dx, dy + down, handle.width, handle.height, handle, 0, 0, BlitMode::blend, clip);
            frame = Rect{dx, dy, dx + track.width, dy + track.height};
            break;
        }
        case GraphicKind::button: {
            if (!slot_key && key != control_dock) continue;
            // The dock button has no slot value and follows `docked`. Any other button is lit when
            // the slot equals its own value, so of several with different values at most one is
            // lit.
            const bool on = key == control_dock ? view.docked != 0
                                                : view.value[key].load(std::memory_order_relaxed) == control.value;
            const SkinImage &image = g->frames[on ? 1 : 0];
            blit(back_buffer, dx, dy, image.width, image.height, object.background, control.x, control.y,
                 BlitMode::blend, clip);
            blit(back_buffer, dx, dy, image.width, image.height, image, 0, 0, BlitMode::blend, clip);
            frame = Rect{dx, dy, dx + image.width, dy + image.height};
            break;
        }
        case GraphicKind::vumeter:
            if (key == control_vu || (key == control_vu_right && kind == StripKind::master))
                draw_meter(kind, index, key == control_vu_right ? 1 : 0, control, dx, dy, clip);
            // draw_meter handles its own overlays and invalidation, so the steps after the switch
            // are skipped.
            continue;
        default: continue;
        }
        // The control may overlap a meter of the strip: the next meter
        // refresh draws the meters whole.
        for (MeterChannel &m : view.meters) m.painted = Rect{};
        // Buttons sharing a slot share its controller too, so only those with value 1 get the
        // outline.
        if (slot_key && view.controller[key].load(std::memory_order_relaxed) != 0 &&
            (g->kind != GraphicKind::button || control.value == 1))
            draw_binding_frame(frame, clip);
        const Rect drawn = intersect(frame, clip_area);
        draw_overlays(drawn);
        if (!whole_strip) invalidate(frame, clip);
        // Only the part that can show counts. With 10 to 40 visible and a clip from 20, the
        // control is incomplete; one scrolled wholly out of sight has an empty visible part and
        // counts as complete.
        if (!contains(clip_area, intersect(frame, visible))) complete = false;
    }
    // The flag goes back only if this call took it, so a partial repaint does not mark an
    // unchanged control. A later refresh turn then paints it with a clip spanning the strip's
    // area.
    if (was_dirty && !complete) dirty(kind, index).fetch_or(bit, std::memory_order_release);
}

// `right` and `bottom` are exclusive, so the outline uses the last column and row inside the frame
// but the second ones at left and top: 10 to 30 gives columns 11 and 29. Frames under two pixels
// wide or high get none.
void MixerWindow::draw_binding_frame(const Rect &frame, const DrawClip &clip) {
    if (back_buffer.empty()) return;
    const Rect area = intersect(clip_rect(clip), Rect{0, 0, back_buffer.width, back_buffer.height});
    const uint32_t red = 0xff0000u;
    const int32_t x1 = frame.left + 1, y1 = frame.top + 1, x2 = frame.right - 1, y2 = frame.bottom - 1;
    if (x2 < x1 || y2 < y1) return;
    auto put = [&](int32_t x, int32_t y) {
        // These pixels are written directly instead of through blit, so each one is tested against
        // the clip and the buffer here.
        if (x >= area.left && x < area.right && y >= area.top && y < area.bottom)
            back_buffer.pixels[size_t(y) * size_t(back_buffer.width) + size_t(x)] = red;
    };
    for (int32_t x = x1; x <= x2; ++x) {
        put(x, y1);
        put(x, y2);
    }
    for (int32_t y = y1; y <= y2; ++y) {
        put(x1, y);
        put(x2, y);
    }
}

// Finds the part whose source rows contain the label's top edge and moves the label with it. An
// empty name, or a label in no part, draws nothing.
void MixerWindow::draw_strip_name(StripKind kind, int32_t index, int32_t x, int32_t y, const DrawClip &clip) {
    const NameLabel &label = strip_object(skin, kind).label;
    const char *name = strip(kind, index).name;
    if (!name[0] || back_buffer.empty()) return;
    for (int32_t k = 0; k < skin.part_count; ++k) {
        const PartLayout &p = parts[k];
        if (label.y1 < p.source_y || label.y1 >= p.source_y + p.source_height) continue;
        // A name in a hidden part would land in the band below it.
        if (p.hidden) return;
        const int32_t shift = p.client_y - p.source_y;
        const Rect box{x + label.x1, y + label.y1 + shift, x + label.x2, y + label.y2 + shift};
        const Rect area = intersect(intersect(box, clip_rect(clip)), Rect{0, 0, back_buffer.width, back_buffer.height});
        if (area.empty()) return;
        const platform::TextFont font{label.font.c_str(), label.size, false};
        const platform::TextSize size = platform::text_measure(font, name);
        const platform::TextTarget target{back_buffer.pixels, back_buffer.width, back_buffer.height, area.left,
                                          area.top,           area.right,        area.bottom};
        // Centred in the full box, not the clipped area, so a partial repaint puts the letters in
        // the same place. Text 50 wide in a box of 80 starts 15 in; text 100 wide starts 10 before
        // the box and `area` cuts both ends.
        platform::text_draw(target, font, box.left + (box.width() - size.width) / 2, box.top,
                            colour_reference_pixel(label.rgb), name);
        return;
    }
}

} // namespace corvane
