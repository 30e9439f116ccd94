/*
 * Builds the fixed artwork of a strip, or of the parts panel, on a fresh canvas and returns it by
 * value. Both public functions lay down one band per section and then paint markings over it; the
 * order matters, because a band covers what lies beneath. Positions come from the shared layout
 * tables (part_top, part_spec, strip_spec, find_placement). Scale marks are placed with the same
 * kind of value-to-row helpers throughout, so numbers line up with fader handles and lit meter
 * rows instead of being placed by hand.
 */
#include "backgrounds.h"

#include "font.h"
#include "scales.h"
#include "shapes.h"
#include "style.h"

#include <string>
#include <utility>
#include <vector>

namespace corvane::skingen {
namespace {

// The master colour is returned after the switch, so a value outside the enum also gets a colour
// and the function cannot run off its end.
Colour panel_of(StripKind kind) {
    switch (kind) {
    case StripKind::track: return style::panel_track();
    case StripKind::group: return style::panel_group();
    case StripKind::master: break;
    }
    return style::panel_master();
}

// One section band: a soft top light, a highlight row above and a dark row
// below, so bands read as separate plates however they are stacked.
void band(Canvas &c, int y0, int h, Colour panel) {
    // The fill must come first: the edge lines below replace or tint its pixels.
    fill_round_box(c, {0.0f, float(y0), float(c.width()), float(y0 + h)}, 0.0f,
                   VerticalGradient{float(y0), float(y0 + h), shade(panel, 1.10f), shade(panel, 0.93f)});
    for (int x = 0; x < c.width(); ++x) {
        c.set(x, y0, style::edge_light());
        c.set(x, y0 + h - 1, style::edge_dark());
    }
    // Running after the rows, this loop also decides the corners: the right column ends dark over
    // its full height, even where the light top row had reached it.
    for (int y = y0; y < y0 + h; ++y) {
        c.blend(0, y, rgb(0xffffff), 0.06f);
        c.set(c.width() - 1, y, style::edge_dark());
    }
}

// Section title with rules on both sides, between x0 and x1.
void title(Canvas &c, int x0, int x1, int y, const std::string &text, Colour accent) {
    // Each rule stops 4 pixels short of the text, and is left out when the text leaves no room, so
    // it never runs backwards. With x0 = 5, x1 = 55 and a text 17 wide, cx is 30 and the rules run
    // from 5 to 18 and from 42 to 55.
    int cx = (x0 + x1) / 2;
    int w = text_width(text);
    draw_engraved(c, cx, y, text, mix(style::label(), accent, 0.55f));
    // The centre of the fourth of the seven glyph rows, so the rules meet the text at mid-height.
    float ry = float(y) + 3.5f;
    Colour rule = fade(accent, 0.35f);
    if (cx - w / 2 - 4 > x0) line(c, float(x0), ry, float(cx - w / 2 - 4), ry, 1.0f, rule);
    if (cx + w / 2 + 4 < x1) line(c, float(cx + w / 2 + 4), ry, float(x1), ry, 1.0f, rule);
}

// Fakes depth with three stacked boxes. The dark one ends a pixel higher than the light one, so
// the light shows undarkened only along the bottom lip, while the top and sides read as shadow.
// The well goes last, over the middle of both.
void recess(Canvas &c, Box b, float radius) {
    fill_round_box(c, {b.x0 - 1, b.y0 - 1, b.x1 + 1, b.y1 + 1}, radius + 1, rgb(0xffffff, 0.07f));
    fill_round_box(c, {b.x0 - 1, b.y0 - 1, b.x1 + 1, b.y1}, radius + 1, rgb(0x000000, 0.6f));
    fill_round_box(c, b, radius, style::well());
}

// Labels are centred under the knob, one pixel below it; a control with an empty label gets none.
// The pan knobs also get end marks: an L is 5 wide, so centring it on p.x - 3 covers p.x - 5 to
// p.x - 1 and stops right beside the knob.
void knob_labels(Canvas &c, const StripSpec &strip) {
    for (const Placement &p : strip.controls) {
        if (!p.label.empty()) draw_engraved(c, p.x + knob_size / 2, p.y + knob_size + 1, p.label, style::label());
        if (p.id == "tpan" || p.id == "gpan") {
            draw_engraved(c, p.x - 3, p.y + 20, "L", style::scale());
            draw_engraved(c, p.x + knob_size + 3, p.y + 20, "R", style::scale());
        }
    }
}

// Ticks across the fader track and numbers left of it, at the handle's
// centre row for each value.
void fader_scale(Canvas &c, const Placement &fader, bool master) {
    // The rows the handle's top edge can move through. It has to agree with the travel used when
    // the handle is drawn, or the ticks drift away from the handle's centre.
    const int travel = fader_height - fader_handle_height - 1;
    std::vector<std::pair<double, std::string>> marks;
    if (master)
        marks = {{24, "+24"}, {12, "+12"}, {6, "+6"},   {0, "0"},    {-5, "5"},
                 {-10, "10"}, {-20, "20"}, {-30, "30"}, {-40, "40"}, {-1000, "~"}};
    else
        marks = {{6.02, "+6"}, {3, "+3"},   {0, "0"},    {-5, "5"},   {-10, "10"},
                 {-20, "20"},  {-30, "30"}, {-40, "40"}, {-1000, "~"}};
    // The -1000 entry stands for silence: it skips the dB conversion and takes value 0, the bottom
    // of the fader. The exact test for 0 dB works because the table holds a literal 0; that mark
    // gets a brighter tick, 3 pixels longer at each end.
    for (auto &[db, text] : marks) {
        int value = db <= -1000 ? 0 : level_for_db(db, master);
        int y = fader.y + fader_offset(value, 15000, travel) + fader_handle_height / 2;
        bool unity = db == 0;
        Colour tick = unity ? style::label() : style::scale();
        float x0 = float(fader.x + (unity ? 1 : 4)), x1 = float(fader.x + fader_width - (unity ? 1 : 4));
        line(c, x0, y + 0.5f, x1, y + 0.5f, 1.0f, fade(tick, unity ? 0.9f : 0.6f));
        // Starting 3 rows above the tick centres the 7-row digits on it.
        draw_text_right(c, fader.x - 1, y - 3, text, unity ? style::label() : style::scale());
    }
}

// Sinks the meter's well and, if asked, numbers it on the left. Of a pair of meters side by side
// only the left one needs numbers.
void meter_scale(Canvas &c, const Placement &meter, int width, bool numbers) {
    recess(c, {float(meter.x), float(meter.y), float(meter.x + width), float(meter.y + meter_height)}, 1.0f);
    if (!numbers) return;
    const std::pair<double, const char *> marks[] = {{0, "0"},    {-3, "3"},   {-6, "6"},   {-10, "10"},
                                                     {-20, "20"}, {-30, "30"}, {-40, "40"}, {-50, "50"}};
    for (auto &[db, text] : marks) {
        // Meters fill from the bottom, so this is the topmost row lit at that level: with 30 rows
        // lit in a meter 100 high, the tick sits 70 rows below its top.
        int y = meter.y + meter_height - meter_lit_rows(meter_level_for_db(db), meter_height);
        Colour ink = db >= -3 ? mix(style::scale(), style::meter_high(), 0.45f) : style::scale();
        line(c, float(meter.x - 3), y + 0.5f, float(meter.x - 1), y + 0.5f, 1.0f, ink);
        // The lower bound keeps the topmost number from rising more than 2 pixels above the meter.
        draw_text_right(c, meter.x - 4, std::max(meter.y - 2, y - 3), text, ink);
    }
}

// Only the empty plate; a text on it must be drawn afterwards, or the well would cover it.
void name_plate(Canvas &c, const StripSpec &strip) {
    const NamePlate &p = strip.plate;
    recess(c, {float(p.x), float(p.y), float(p.x + p.w), float(p.y + p.h)}, 2.0f);
}

// A bus: three lines gathered into one sum.
void bus_symbol(Canvas &c, int cx, int y) {
    // The lines start 18 pixels apart and meet at y + 22, just above a ring centred on y + 29; the
    // two short strokes inside it form the plus sign.
    Colour ink = fade(style::route(), 0.55f);
    for (int i = -1; i <= 1; ++i) line(c, float(cx + i * 18), float(y), float(cx), float(y + 22), 1.5f, ink);
    ring(c, float(cx), float(y + 29), 6.0f, 1.5f, ink);
    line(c, float(cx - 3), float(y + 29), float(cx + 3), float(y + 29), 1.5f, ink);
    line(c, float(cx), float(y + 26), float(cx), float(y + 32), 1.5f, ink);
}

} // namespace

// The strip's layout must contain the meters and the fader named here, since the placements found
// are dereferenced directly.
Canvas strip_background(StripKind kind) {
    const StripSpec &strip = strip_spec(kind);
    const int w = strip.width;
    Canvas c(w, strip_height());
    for (int s = 0; s < section_count; ++s) band(c, part_top(s), part_spec(s).height, panel_of(kind));

    // The master has its own headings in place of section titles, so it is finished and returned
    // here. Its two meters share the numbers of the left one.
    if (kind == StripKind::master) {
        int y = part_top(section_input);
        draw_engraved(c, w / 2, y + 30, "CORVANE", mix(style::label(), style::input(), 0.3f), 1, 2);
        line(c, 14, y + 42.5f, float(w - 14), y + 42.5f, 1.0f, fade(style::input(), 0.4f));
        int m = part_top(section_main);
        draw_engraved(c, w / 2, m + 14, "MASTER", style::label(), 2);
        const Placement *left = find_placement(strip, "vu");
        const Placement *right = find_placement(strip, "vuright");
        draw_engraved(c, left->x + master_meter_width / 2, left->y - 11, "L", style::scale());
        draw_engraved(c, right->x + master_meter_width / 2, right->y - 11, "R", style::scale());
        fader_scale(c, *find_placement(strip, "mlevel"), true);
        meter_scale(c, *left, master_meter_width, true);
        meter_scale(c, *right, master_meter_width, false);
        name_plate(c, strip);
        draw_text_centred(c, strip.plate.x + strip.plate.w / 2, strip.plate.y + 5, "STEREO", style::name_text());
        return c;
    }

    // Sections from section_main on get no title. Groups reuse the track layout but rename the
    // input and route sections, as a group is fed by a bus and leads to the master.
    bool track = kind == StripKind::track;
    for (int s = 0; s < section_main; ++s) {
        const PartSpec &part = part_spec(s);
        int y = part_top(s) + 4;
        if (s == section_aux)
            title(c, 5, 55, y, part.title, part.accent); // the PRE button sits right of it
        else if (!track && s == section_input)
            title(c, 5, w - 5, y, "GROUP BUS", style::route());
        else if (!track && s == section_route)
            title(c, 5, w - 5, y, "TO MASTER", part.accent);
        else
            title(c, 5, w - 5, y, part.title, part.accent);
    }
    if (!track) bus_symbol(c, w / 2, part_top(section_input) + 20);
    knob_labels(c, strip);
    fader_scale(c, *find_placement(strip, track ? "tlevel" : "glevel"), false);
    meter_scale(c, *find_placement(strip, "vu"), meter_width, true);
    name_plate(c, strip);
    return c;
}

// A section without hide_gfx gets its band but no bracket.
Canvas parts_background() {
    Canvas c(parts_width, strip_height());
    for (int s = 0; s < section_count; ++s) {
        const PartSpec &part = part_spec(s);
        int y0 = part_top(s);
        band(c, y0, part.height, style::panel_parts());
        if (!part.hide_gfx) continue;
        // A bracket beside the section, below its hide button.
        Colour ink = fade(part.accent, 0.45f);
        float x = parts_width * 0.5f;
        float top = float(y0 + hide_button_y + hide_button_height + 3), bottom = float(y0 + part.height - 5);
        // A section too short to leave space under its button goes without a bracket.
        if (bottom > top) {
            line(c, x, top, x, bottom, 1.5f, ink);
            line(c, x, bottom, x + 5.0f, bottom, 1.5f, ink);
        }
    }
    return c;
}

} // namespace corvane::skingen
