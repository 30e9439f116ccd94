// Window furniture: scrollbar, borders and the sections' hide buttons.
#include "widgets.h"

#include "font.h"
#include "shapes.h"
#include "style.h"

namespace corvane::skingen {
namespace {

constexpr int bar = 16; // scrollbar row height and arrow size

// The scrollbar track, uniform along x so that it tiles.
void track_rows(Canvas &c) {
    for (int y = 0; y < c.height(); ++y) {
        Colour row = y < 3 || y > 12 ? style::window_band() : rgb(0x0d0e10);
        if (y == 3) row = rgb(0x08090a);
        if (y == 12) row = rgb(0x24272b);
        for (int x = 0; x < c.width(); ++x) c.set(x, y, row);
    }
}

Canvas arrow(bool left) {
    Canvas c(bar, bar, style::window_band());
    Box b{1.0f, 1.0f, 15.0f, 15.0f};
    fill_round_box(c, b, 3.0f, VerticalGradient{b.y0, b.y1, rgb(0x42474e), rgb(0x2c3035)});
    stroke_round_box(c, b, 3.0f, 1.0f, rgb(0x0a0b0c));
    Colour ink = rgb(0xb7bec7);
    if (left)
        triangle(c, 5.0f, 8.0f, 10.0f, 4.5f, 10.0f, 11.5f, ink);
    else
        triangle(c, 11.0f, 8.0f, 6.0f, 4.5f, 6.0f, 11.5f, ink);
    return c;
}

} // namespace

Canvas scrollbar_frame(int index) {
    switch (index) {
    case 0: return arrow(true);
    case 1: return arrow(false);
    case 2: {
        Canvas c(bar, bar);
        track_rows(c);
        return c;
    }
    default: break;
    }
    // Thumb, 17 wide: the window takes columns 0..3 as its left end,
    // repeats columns 3..10 for its middle and ends with columns 13..16, so
    // the rounding stays within three columns at either end.
    Canvas c(17, bar);
    track_rows(c);
    Box b{0.5f, 3.0f, 16.5f, 13.0f};
    fill_round_box(c, b, 3.0f, VerticalGradient{b.y0, b.y1, rgb(0x7a828d), rgb(0x4a5058)});
    for (int x = 0; x < 17; ++x) {
        c.blend(x, 3, rgb(0xffffff), 0.18f);
        c.blend(x, 12, rgb(0x000000), 0.35f);
    }
    return c;
}

Canvas dock_border() {
    Canvas c(dock_border_width, strip_height());
    const uint32_t columns[dock_border_width] = {0x08090a, 0x30343a, 0x464b53, 0x2a2d32, 0x0b0c0d};
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < dock_border_width; ++x) c.set(x, y, rgb(columns[x]));
    // Notches where the sections meet, in line with the strips' separators.
    for (int s = 1; s < section_count; ++s) {
        int y = part_top(s);
        for (int x = 1; x < dock_border_width - 1; ++x) {
            c.set(x, y - 1, rgb(0x131416));
            c.set(x, y, rgb(0x555b64));
        }
    }
    return c;
}

Canvas left_border() {
    Canvas c(left_border_width, strip_height());
    const uint32_t columns[left_border_width] = {0x060708, 0x0f1012, 0x181a1d};
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < left_border_width; ++x) c.set(x, y, rgb(columns[x]));
    return c;
}

Canvas hide_button_frame(const PartSpec &part, bool hidden) {
    Canvas c(hide_button_width, hide_button_height);
    Box outer{0.0f, 0.0f, float(hide_button_width), float(hide_button_height)};
    Box body{1.0f, 1.0f, float(hide_button_width) - 1.0f, float(hide_button_height) - 1.0f};
    fill_round_box(c, outer, 3.5f, rgb(0x08090a, 0.85f));
    Colour ink;
    if (hidden) {
        fill_round_box(c, body, 2.5f, VerticalGradient{body.y0, body.y1, rgb(0x2c2f34), rgb(0x222428)});
        ink = rgb(0x6c737c);
    } else {
        fill_round_box(c, body, 2.5f, VerticalGradient{body.y0, body.y1, rgb(0x454a51), rgb(0x33363c)});
        stroke_round_box(c, body, 2.5f, 1.0f, rgb(0xffffff, 0.07f));
        ink = shade(part.accent, 1.1f);
    }
    draw_text_centred(c, hide_button_width / 2 + 1, 3, part.hide_label, ink);
    float cx = hide_button_width * 0.5f;
    if (hidden)
        triangle(c, cx - 1.5f, 11.5f, cx + 2.0f, 13.5f, cx - 1.5f, 15.5f, ink); // collapsed: points right
    else
        triangle(c, cx - 2.5f, 12.0f, cx + 2.5f, 12.0f, cx, 15.0f, ink); // open: points down
    return c;
}

} // namespace corvane::skingen
