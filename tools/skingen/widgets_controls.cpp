// Knobs, buttons, faders and meters.
#include "widgets.h"

#include "font.h"
#include "scales.h"
#include "shapes.h"
#include "style.h"

namespace corvane::skingen {
namespace {

constexpr float knob_sweep = 135.0f; // degrees either side of 12 o'clock

// A shadow: the circle's edge spread over `softness` pixels.
void soft_circle(Canvas &c, float cx, float cy, float r, float softness, Colour colour) {
    // The fill area reaches `softness` beyond the radius, so the faded rim outside the circle is
    // not cut off. Dividing the distance by `softness` makes it change that much more slowly per
    // pixel, which widens the edge; `softness` must therefore be above zero.
    float e = r + softness;
    c.fill(
        {cx - e, cy - e, cx + e, cy + e}, [=](float x, float y) { return sd_circle(x, y, cx, cy, r) / softness; },
        Solid{colour});
}

void soft_box(Canvas &c, Box b, float radius, float softness, Colour colour) {
    // Same scheme as soft_circle. The distance is still measured to `b`, not to the grown box, so
    // a larger softness blurs the shadow without enlarging its outline.
    Box grown{b.x0 - softness, b.y0 - softness, b.x1 + softness, b.y1 + softness};
    c.fill(
        grown, [=](float x, float y) { return sd_round_box(x, y, b, radius) / softness; }, Solid{colour});
}

} // namespace

// Painted back to front: groove, value arc, end dot, then the cap and its pointer over them.
// `index` is not clamped here, so it has to stay within 0..64.
Canvas knob_frame(Colour accent, bool bipolar, int index) {
    Canvas c(knob_size, knob_size);
    const float cx = knob_size * 0.5f, cy = knob_size * 0.5f;
    // Dividing by the 64 steps rather than the 65 frames puts both ends on a frame: index 0 gives
    // -135 degrees, 32 exactly 0 and 64 gives +135.
    const float t = float(index) / float(knob_frames - 1);
    const float angle = -knob_sweep + 2.0f * knob_sweep * t;

    // Value ring: a dark groove, the lit part from the rest position.
    const float ring_r = 12.4f, ring_w = 2.6f;
    arc(c, cx, cy, ring_r, ring_w + 1.0f, -knob_sweep, knob_sweep, rgb(0x0b0c0e, 0.9f));
    arc(c, cx, cy, ring_r, ring_w - 0.6f, -knob_sweep, knob_sweep, rgb(0x1e2125));
    float rest = bipolar ? 0.0f : -knob_sweep;
    // Ordering the two ends lets a bipolar arc grow to either side. At index 16 the angle is
    // -67.5: a bipolar knob fills -67.5 to 0, the other kind -135 to -67.5.
    float a0 = std::min(rest, angle), a1 = std::max(rest, angle);
    // Skips the arc in the rest frame, where it has no length. One step is 270 / 64, about 4.2
    // degrees, so no other frame loses its arc.
    if (a1 - a0 > 0.5f) arc(c, cx, cy, ring_r, ring_w - 0.4f, a0, a1, accent);
    if (bipolar) {
        float mx, my;
        polar(cx, cy, ring_r, 0.0f, mx, my);
        fill_circle(c, mx, my, 0.9f, fade(style::label(), 0.8f));
    }
    float ex, ey;
    polar(cx, cy, ring_r, angle, ex, ey);
    // Drawn in every frame, so the ring shows a position even at rest, where the arc is missing.
    fill_circle(c, ex, ey, 1.7f, shade(accent, 1.25f));

    // Cap: shadow, skirt, face, pointer.
    soft_circle(c, cx, cy + 1.3f, 9.6f, 2.0f, rgb(0x000000, 0.55f));
    fill_circle(c, cx, cy, 9.6f, VerticalGradient{cy - 9.6f, cy + 9.6f, rgb(0x5b616a), rgb(0x25282c)});
    ring(c, cx, cy, 9.6f, 0.9f, rgb(0x0c0d0f, 0.9f));
    fill_circle(c, cx, cy, 7.4f, VerticalGradient{cy - 7.4f, cy + 7.4f, rgb(0x34383e), rgb(0x42474e)});
    arc(c, cx, cy, 7.0f, 0.8f, -55.0f, 55.0f, rgb(0xffffff, 0.10f));
    float px0, py0, px1, py1;
    polar(cx, cy, 2.6f, angle, px0, py0);
    polar(cx, cy, 8.6f, angle, px1, py1);
    line(c, px0, py0, px1, py1, 2.0f, rgb(0xf4f4f2));
    return c;
}

Canvas button_frame(int width, int height, const std::string &label, Colour lamp, bool on) {
    Canvas c(width, height);
    Box outer{0.0f, 0.0f, float(width), float(height)};
    Box body{1.0f, 1.0f, float(width) - 1.0f, float(height) - 1.0f};
    // The body is inset by one pixel, so this plate stays visible as a dark rim around it.
    fill_round_box(c, outer, 3.5f, rgb(0x0a0b0c, 0.85f));
    Colour text;
    if (on) {
        fill_round_box(c, body, 2.5f, VerticalGradient{body.y0, body.y1, shade(lamp, 1.12f), shade(lamp, 0.78f)});
        stroke_round_box(c, body, 2.5f, 1.0f, rgb(0xffffff, 0.22f));
        text = rgb(0x15161a);
    } else {
        fill_round_box(c, body, 2.5f, VerticalGradient{body.y0, body.y1, rgb(0x464b53), rgb(0x30343a)});
        stroke_round_box(c, body, 2.5f, 1.0f, rgb(0xffffff, 0.07f));
        // A dim lamp stripe hints at the colour the button lights in.
        fill_round_box(c, {3.0f, 2.0f, float(width) - 3.0f, 3.0f}, 0.5f, fade(lamp, 0.45f));
        text = style::label();
    }
    // An unlit label sits one pixel lower than a lit one, away from the lamp stripe near the top
    // edge. The centre column rounds up for odd widths: 25 gives 13.
    int ty = (height - glyph_height + 1) / 2 + (on ? 0 : 1);
    draw_text_centred(c, (width + 1) / 2, ty, label, text);
    return c;
}

Canvas take_button_frame(TakeIcon icon, Colour lamp, bool on) {
    Canvas c = button_frame(25, 15, "", lamp, on);
    Colour ink = on ? rgb(0x15161a) : mix(style::label(), lamp, 0.35f);
    // 7.5 is the middle of the 15-pixel height; the unlit icon moves down half a pixel, as the
    // stripe takes space above it.
    float cy = on ? 7.5f : 8.0f;
    switch (icon) {
    case TakeIcon::record: fill_circle(c, 12.5f, cy, 3.6f, ink); break;
    case TakeIcon::play: triangle(c, 9.5f, cy - 4.0f, 16.5f, cy, 9.5f, cy + 4.0f, ink); break;
    case TakeIcon::play_mix:
        // The triangle starts 3.5 pixels further left than the plain play icon to make room for
        // the plus, whose strokes cross at x = 17.5.
        triangle(c, 6.0f, cy - 4.0f, 13.0f, cy, 6.0f, cy + 4.0f, ink);
        line(c, 15.0f, cy, 20.0f, cy, 1.4f, ink);
        line(c, 17.5f, cy - 2.5f, 17.5f, cy + 2.5f, 1.4f, ink);
        break;
    }
    return c;
}

Canvas dock_button_frame(bool on) {
    Canvas c = button_frame(14, 14, "", style::dock(), on);
    Colour ink = on ? rgb(0x15161a) : style::label();
    // The shaft runs to x = 8, inside the arrowhead that starts at 7, so no gap can show between
    // them.
    line(c, 3.5f, 7.0f, 8.0f, 7.0f, 1.4f, ink);
    triangle(c, 7.0f, 4.0f, 10.2f, 7.0f, 7.0f, 10.0f, ink);
    line(c, 11.0f, 4.0f, 11.0f, 10.0f, 1.4f, ink);
    return c;
}

Canvas fader_handle() {
    Canvas c(fader_width, fader_handle_height);
    const float w = float(fader_width), h = float(fader_handle_height);
    Box cap{3.0f, 2.0f, w - 3.0f, h - 2.0f};
    soft_box(c, {cap.x0, cap.y0 + 1.5f, cap.x1, cap.y1 + 1.0f}, 3.0f, 2.0f, rgb(0x000000, 0.6f));
    fill_round_box(c, cap, 3.0f, VerticalGradient{cap.y0, cap.y1, rgb(0x6a7079), rgb(0x2f3338)});
    stroke_round_box(c, cap, 3.0f, 1.0f, rgb(0x0b0c0e));
    // Grip ridges above and below the value line.
    for (int i = 0; i < 4; ++i) {
        float y = cap.y0 + 4.5f + 2.0f * i;
        line(c, cap.x0 + 3, y, cap.x1 - 3, y, 0.8f, rgb(0x1a1c1f, 0.8f));
        line(c, cap.x0 + 3, y + 0.9f, cap.x1 - 3, y + 0.9f, 0.6f, rgb(0xffffff, 0.10f));
        float y2 = cap.y1 - 5.5f - 2.0f * i;
        line(c, cap.x0 + 3, y2, cap.x1 - 3, y2, 0.8f, rgb(0x1a1c1f, 0.8f));
        line(c, cap.x0 + 3, y2 + 0.9f, cap.x1 - 3, y2 + 0.9f, 0.6f, rgb(0xffffff, 0.10f));
    }
    // The value line sits exactly at the handle's centre row.
    float mid = float(fader_handle_height / 2) + 0.5f;
    line(c, cap.x0 + 1.5f, mid, cap.x1 - 1.5f, mid, 1.6f, rgb(0xf6f6f2));
    return c;
}

Canvas fader_track(const Canvas &background, int x, int y) {
    // `x` and `y` must be the place where the fader sits on this background, or the markings
    // around the slot would jump when the frame is drawn there.
    Canvas c = background.crop(x, y, fader_width, fader_height);
    const float cx = fader_width * 0.5f;
    // The slot runs 3 pixels past half a handle's height from either end, so it still shows under
    // the handle's centre at full travel: 18 - 3 = 15 at the top, 253 - 18 + 3 = 238 at the
    // bottom.
    const float top = fader_handle_height * 0.5f - 3.0f;
    const float bottom = fader_height - fader_handle_height * 0.5f + 3.0f;
    // Ends one pixel lower than the black slot painted over it, which leaves a pale lip at the
    // bottom.
    fill_round_box(c, {cx - 3.0f, top - 1.0f, cx + 3.0f, bottom + 1.0f}, 3.0f, rgb(0x3a3e45, 0.9f));
    fill_round_box(c, {cx - 3.0f, top - 1.0f, cx + 3.0f, bottom}, 3.0f, rgb(0x050506));
    fill_round_box(c, {cx - 1.0f, top + 1.0f, cx + 1.0f, bottom - 2.0f}, 1.0f, rgb(0x17191c));
    return c;
}

Canvas meter_frame(int width, bool lit) {
    Canvas c(width, meter_height, style::well());
    const int h = meter_height;
    // Both thresholds are row counts taken from the level mapping, so a colour starts at the first
    // row above those lit at -3 or -10 dB. They compare with rows counted from the bottom, not
    // with y.
    const int red_from = meter_lit_rows(meter_level_for_db(-3.0), h);
    const int yellow_from = meter_lit_rows(meter_level_for_db(-10.0), h);
    for (int y = 0; y < h; ++y) {
        int row_from_bottom = h - 1 - y;
        Colour lamp = row_from_bottom >= red_from      ? style::meter_high()
                      : row_from_bottom >= yellow_from ? style::meter_mid()
                                                       : style::meter_low();
        // Three-row segments: two lamp rows and one dark row.
        bool gap = row_from_bottom % 3 == 2;
        // Lit and unlit frames share the same gaps and colour limits, so parts of one can replace
        // the same rows of the other without a seam.
        for (int x = 1; x < width - 1; ++x) {
            Colour px;
            if (gap)
                px = rgb(0x08090a);
            else if (lit)
                px = shade(lamp, x == 1 ? 1.15f : (x == width - 2 ? 0.8f : 1.0f));
            else
                px = mix(style::well(), lamp, 0.13f);
            c.set(x, y, px);
        }
    }
    for (int y = 0; y < h; ++y) {
        c.set(0, y, rgb(0x050506));
        c.set(width - 1, y, rgb(0x050506));
    }
    // The outline comes last because the segment loop also paints the first and last rows. At the
    // bottom it covers one of the lowest segment's two lamp rows; at the top it falls on a gap, as
    // 239 % 3 is 2.
    for (int x = 0; x < width; ++x) {
        c.set(x, 0, rgb(0x050506));
        c.set(x, h - 1, rgb(0x050506));
    }
    return c;
}

} // namespace corvane::skingen
