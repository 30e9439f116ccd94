/*
 * Composes a still picture of the default skin from the frames held in SkinImages. layout first
 * works out where each section lies in the unfolded artwork and where it lands once hidden
 * sections are closed up; the later copies shift their y by that difference. preview then paints
 * from left to right: parts panel, hide buttons, three tracks, the group, the dock border and the
 * master. draw_strip lays down a strip's background and picks the frame of each control from a map
 * of sample values, with the same integer arithmetic as scales.cpp for faders and meters.
 */
#include "preview.h"

#include "font.h"
#include "style.h"

#include <cmath>
#include <map>
#include <string>

namespace corvane::skingen {
namespace {

// source_y runs down the full artwork, client_y down the shown picture; total is the height of the
// shown sections.
struct Bands {
    int source_y[section_count], client_y[section_count], height[section_count];
    bool hidden[section_count];
    int total = 0;
};

Bands layout(unsigned hidden) {
    Bands b{};
    int source = 0, client = 0;
    for (int s = 0; s < section_count; ++s) {
        // A section without a hide button stays shown even if its bit is set. With the first three
        // sections hidden, source_y of the fourth is 273 but its client_y is 0, and total falls
        // from 650 to 377.
        b.hidden[s] = part_spec(s).hide_gfx && (hidden >> s & 1);
        b.source_y[s] = source;
        b.client_y[s] = client;
        b.height[s] = part_spec(s).height;
        source += b.height[s];
        if (!b.hidden[s]) client += b.height[s];
    }
    b.total = client;
    return b;
}

// The ranges are half-open: y = 80 belongs to the second section, not the first. A y outside the
// strip gives -1.
int section_of(int y) {
    for (int s = 0; s < section_count; ++s)
        if (y >= part_top(s) && y < part_top(s) + part_spec(s).height) return s;
    return -1;
}

void copy(Canvas &dst, const Canvas &src, int sx, int sy, int w, int h, int dx, int dy, bool blend) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Colour c = src.get(sx + x, sy + y);
            if (blend)
                dst.blend(dx + x, dy + y, c, 1.0f);
            else
                dst.set(dx + x, dy + y, c);
        }
}

// The values a strip shows, by control name; meters by "vu"/"vuright" in dB.
using Values = std::map<std::string, int>;

int maximum_of(const std::string &id) {
    static const std::map<std::string, int> maxima = {
        {"level", 15000}, {"aux1", 32768}, {"aux2", 32768}, {"aux3", 32768},      {"aux4", 32768}, {"auxmode", 1},
        {"pan", 128},     {"eqlo", 128},   {"eqmid", 128},  {"eqmidfreq", 16000}, {"eqhi", 128},   {"mode", 2},
        {"rec", 3},       {"output", 4},   {"gain", 128},   {"dist", 128},        {"mix", 2}};
    // The first letter tells only the strip kind, so tpan and gpan share one range. An unlisted
    // name gets 1, which keeps the knob's division defined.
    auto it = maxima.find(id.substr(1));
    return it == maxima.end() ? 1 : it->second;
}

int meter_rows(double db) {
    if (db <= -60) return 0;
    double x = db / 20.0;
    // The curve falls below zero near -58.4 dB, so the early return at -60 agrees with the clamp.
    // db must stay at or below 2, where the root's argument reaches zero; the loudest call here
    // passes -3 + 3 = 0.
    double level = (128.0 - (std::sqrt(0.1 - x) - 0.3162277660168) * 90.0) * 256.0;
    int l = level < 0 ? 0 : level > 32768 ? 32768 : int(level);
    return (l + (32768 / meter_height) / 2) * meter_height / 32768;
}

void draw_strip(Canvas &out, const SkinImages &skin, StripKind kind, const Canvas &background, int x0, const Bands &b,
                const Values &v, const std::string &name) {
    const StripSpec &strip = strip_spec(kind);
    for (int s = 0; s < section_count; ++s)
        if (!b.hidden[s]) copy(out, background, 0, b.source_y[s], strip.width, b.height[s], x0, b.client_y[s], false);
    for (const Placement &p : strip.controls) {
        int s = section_of(p.y);
        // The section is judged by the control's top edge alone, so a control has to lie wholly
        // inside one section to fold away with it.
        if (s < 0 || b.hidden[s]) continue;
        int x = x0 + p.x, y = p.y + b.client_y[s] - b.source_y[s];
        const Graphic *g = find_graphic(skin, p.gfx);
        auto it = v.find(p.id);
        int value = it == v.end() ? 0 : it->second;
        switch (g->kind) {
        case Kind::knob: {
            int m = maximum_of(p.id);
            if (p.id == "teqmidfreq" || p.id == "geqmidfreq") {
                // Frequencies are spread by logarithm: 20 gives 0, 180 gives 84 and 16000 gives
                // 256. The value must be positive, so a strip with this knob has to list its
                // frequency in the map instead of relying on the default 0.
                value = int(256.0 * std::log10(value / 20.0) / std::log10(800.0));
                m = 256;
            }
            int n = int(g->frames.size()) - 1;
            // Adding half a step rounds to the nearest frame. With 33 frames, for instance, n is
            // 32 and a step of 128 is 4 wide, so 70 gives 32 * 72 / 128 = frame 18.
            copy(out, g->frames[size_t(n * (value + (m / n) / 2) / m)], 0, 0, knob_size, knob_size, x, y, true);
            break;
        }
        case Kind::slider: {
            int m = 15000;
            int travel = g->frames[0].height() - g->frames[1].height() - 1;
            // The top of the track is full value: 15000 gives offset 0, and 0 gives the whole
            // travel.
            int offset = travel * ((m / travel) / 2 + m - value) / m;
            copy(out, g->frames[0], 0, 0, g->frames[0].width(), g->frames[0].height(), x, y, false);
            copy(out, g->frames[1], 0, 0, g->frames[1].width(), g->frames[1].height(), x, y + offset, true);
            break;
        }
        case Kind::button: {
            // Buttons sharing an id act as a radio group, since just the one whose own value
            // equals the current value is lit. The dock button has no value and is lit by strip
            // kind.
            bool on = p.id == "dock" ? kind == StripKind::master : value == p.value;
            const Canvas &f = g->frames[on ? 1 : 0];
            copy(out, f, 0, 0, f.width(), f.height(), x, y, true);
            break;
        }
        case Kind::vumeter: {
            const Canvas &unlit = g->frames[0], &lit = g->frames[1];
            int rows = meter_rows(value), mark = meter_rows(value + 3);
            copy(out, unlit, 0, 0, unlit.width(), meter_height, x, y, false);
            copy(out, lit, 0, meter_height - rows, lit.width(), rows, x, y + meter_height - rows, true);
            // The peak mark sits 3 dB above the lit column. Near the bottom it is cut to the rows
            // available, so it can't run past the meter's lower edge.
            int peak = std::min(peak_height, mark);
            copy(out, lit, 0, meter_height - mark, lit.width(), peak, x, y + meter_height - mark, true);
            break;
        }
        default: break;
        }
    }
    if (strip.has_name) {
        int s = section_of(strip.plate.text_y1);
        int y = strip.plate.text_y1 + b.client_y[s] - b.source_y[s];
        draw_text_centred(out, x0 + (strip.plate.text_x1 + strip.plate.text_x2) / 2, y + 2, name, style::name_text());
    }
}

} // namespace

Canvas preview(const SkinImages &skin, unsigned hidden) {
    Bands b = layout(hidden);
    const int tracks = 3;
    // This sum must match the steps x takes below; another strip needs its width added here too.
    int width = parts_width + tracks * track_width + group_width + dock_border_width + master_width;
    Canvas out(width, b.total, style::window_band());

    for (int s = 0; s < section_count; ++s)
        if (!b.hidden[s]) copy(out, skin.parts, 0, b.source_y[s], parts_width, b.height[s], 0, b.client_y[s], false);
    // Hide buttons, stacked at the next shown section when hidden.
    std::vector<int> pending;
    for (int s = 0; s < section_count; ++s) {
        bool hideable = part_spec(s).hide_gfx != nullptr;
        if (hideable) pending.push_back(s);
        if (!b.hidden[s]) {
            int y = b.client_y[s] + hide_button_y;
            // With the first three sections hidden, their buttons and that of the fourth are
            // stacked here in section order. The last section can't be hidden, so no button is
            // left pending after the loop.
            for (int p : pending) {
                const Graphic *g = find_graphic(skin, part_spec(p).hide_gfx);
                const Canvas &f = g->frames[b.hidden[p] ? 1 : 0];
                copy(out, f, 0, 0, f.width(), f.height(), hide_button_x, y, true);
                y += f.height() + 1;
            }
            pending.clear();
        }
    }

    const Values demo[tracks] = {
        {{"tgain", 70},
         {"tdist", 0},
         {"teqhi", 78},
         {"teqmid", 52},
         {"teqlo", 80},
         {"teqmidfreq", 180},
         {"taux1", 24576},
         {"taux2", 9000},
         {"tpan", 64},
         {"tlevel", 10000},
         {"trec", 1},
         {"tmode", 0},
         {"toutput", 0},
         {"vu", -4}},
        {{"tgain", 64},
         {"tdist", 40},
         {"teqhi", 64},
         {"teqmid", 30},
         {"teqlo", 96},
         {"teqmidfreq", 700},
         {"taux3", 16000},
         {"tauxmode", 1},
         {"tpan", 36},
         {"tlevel", 7600},
         {"trec", 2},
         {"tmode", 2},
         {"toutput", 1},
         {"vu", -14}},
        {{"tgain", 58},
         {"tdist", 0},
         {"teqhi", 90},
         {"teqmid", 70},
         {"teqlo", 50},
         {"teqmidfreq", 3200},
         {"taux1", 30000},
         {"taux4", 20000},
         {"tpan", 100},
         {"tlevel", 12800},
         {"trec", 3},
         {"tmode", 1},
         {"toutput", 1},
         {"vu", -30}},
    };
    const char *names[tracks] = {"KICK", "BASS", "VOX"};
    int x = parts_width;
    for (int t = 0; t < tracks; ++t, x += track_width)
        draw_strip(out, skin, StripKind::track, skin.track, x, b, demo[t], names[t]);
    Values group = {{"geqhi", 70}, {"geqmid", 64},   {"geqlo", 60}, {"geqmidfreq", 2400}, {"gaux2", 12000},
                    {"gpan", 64},  {"glevel", 9000}, {"gmix", 1},   {"vu", -12}};
    // gmode is not listed and reads as 0, which leaves both MUTE and SOLO dark.
    draw_strip(out, skin, StripKind::group, skin.group, x, b, group, "DRUMS");
    x += group_width;
    const Graphic *dock = find_graphic(skin, "dockborder");
    // The border is cut into the same bands as the backgrounds, so it shortens along with the
    // strips.
    for (int s = 0; s < section_count; ++s)
        if (!b.hidden[s])
            copy(out, dock->frames[0], 0, b.source_y[s], dock_border_width, b.height[s], x, b.client_y[s], false);
    x += dock_border_width;
    Values master = {{"mlevel", 10000}, {"vu", -3}, {"vuright", -5}};
    draw_strip(out, skin, StripKind::master, skin.master, x, b, master, "");
    return out;
}

Canvas zoom(const Canvas &picture, int x, int y, int w, int h, int factor) {
    Canvas out(w * factor, h * factor);
    // Integer division repeats each source pixel factor times both ways: at factor 3, output (7,
    // 4) reads (x + 2, y + 1).
    for (int oy = 0; oy < out.height(); ++oy)
        for (int ox = 0; ox < out.width(); ++ox) out.set(ox, oy, picture.get(x + ox / factor, y + oy / factor));
    return out;
}

} // namespace corvane::skingen
