/*
 * Draws every picture of the skin into memory and names the files they become. draw_skin paints
 * the strip backgrounds first, because the fader tracks are made from them, then appends the
 * graphics in the order in which the index will declare them. The helpers build one Graphic each,
 * with its frames in the order the readers of the skin index them. find_graphic and frame_file
 * later serve the preview and the index writer.
 */
#include "skin_images.h"

#include "backgrounds.h"
#include "style.h"
#include "widgets.h"

#include <cstdio>

namespace corvane::skingen {
namespace {

Graphic knob(const std::string &name, Colour accent, bool bipolar) {
    Graphic g{name, Kind::knob, {}, false};
    for (int i = 0; i < knob_frames; ++i) g.frames.push_back(knob_frame(accent, bipolar, i));
    return g;
}

// Frame 0 is the dark button and frame 1 the lit one; preview picks by these positions, so the
// order must hold for every button.
Graphic button(const std::string &name, int w, int h, const std::string &label, Colour lamp) {
    return {name, Kind::button, {button_frame(w, h, label, lamp, false), button_frame(w, h, label, lamp, true)}, false};
}

Graphic fader(const std::string &name, const Canvas &background, StripKind kind, const std::string &id) {
    // The id must name a control of that strip, because the result is used without a null test.
    // Frame 0 is the track and frame 1 the handle, the order draw_strip expects.
    const Placement *p = find_placement(strip_spec(kind), id);
    return {name, Kind::slider, {fader_track(background, p->x, p->y), fader_handle()}, true};
}

} // namespace

SkinImages draw_skin() {
    SkinImages s;
    s.track = strip_background(StripKind::track);
    s.group = strip_background(StripKind::group);
    s.master = strip_background(StripKind::master);
    s.parts = parts_background();

    auto &g = s.graphics;
    g.push_back(knob("knob_gain", style::input(), true));
    g.push_back(knob("knob_drive", style::drive(), false));
    g.push_back(knob("knob_eq", style::eq(), true));
    g.push_back(knob("knob_freq", style::freq(), false));
    g.push_back(knob("knob_aux", style::aux(), false));
    g.push_back(knob("knob_pan", style::pan(), true));

    // These take the finished backgrounds, so they can't move above the strip_background calls.
    g.push_back(fader("fader_track", s.track, StripKind::track, "tlevel"));
    g.push_back(fader("fader_group", s.group, StripKind::group, "glevel"));
    g.push_back(fader("fader_master", s.master, StripKind::master, "mlevel"));

    auto take = [&](const char *name, TakeIcon icon, Colour lamp) {
        g.push_back(
            {name, Kind::button, {take_button_frame(icon, lamp, false), take_button_frame(icon, lamp, true)}, false});
    };
    take("btn_rec", TakeIcon::record, style::rec());
    take("btn_play", TakeIcon::play, style::play());
    take("btn_playmix", TakeIcon::play_mix, style::playmix());
    g.push_back(button("btn_pre", 24, 12, "PRE", style::pre()));
    g.push_back(button("btn_mute", 38, 16, "MUTE", style::mute()));
    g.push_back(button("btn_solo", 38, 16, "SOLO", style::solo()));
    g.push_back(button("btn_out_master", 14, 15, "M", style::route()));
    for (int i = 1; i <= 4; ++i)
        g.push_back(button("btn_out_" + std::to_string(i), 14, 15, std::to_string(i), style::route()));
    g.push_back(button("btn_mix_no", 20, 15, "NO", style::main()));
    g.push_back(button("btn_mix_mix", 25, 15, "MIX", style::route()));
    g.push_back(button("btn_mix_thru", 29, 15, "THRU", style::input()));
    g.push_back({"btn_dock", Kind::button, {dock_button_frame(false), dock_button_frame(true)}, false});
    for (int sct = 0; sct < section_count; ++sct) {
        const PartSpec &part = part_spec(sct);
        // The last section has a null name here, which must not reach the std::string in Graphic.
        if (part.hide_gfx)
            g.push_back(
                {part.hide_gfx, Kind::button, {hide_button_frame(part, false), hide_button_frame(part, true)}, true});
    }

    g.push_back(
        {"meter_strip", Kind::vumeter, {meter_frame(meter_width, false), meter_frame(meter_width, true)}, true});
    g.push_back({"meter_master",
                 Kind::vumeter,
                 {meter_frame(master_meter_width, false), meter_frame(master_meter_width, true)},
                 true});

    Graphic scroll{"scrollbar", Kind::scrollbar, {}, true};
    for (int i = 0; i < 4; ++i) scroll.frames.push_back(scrollbar_frame(i));
    g.push_back(std::move(scroll));
    g.push_back({"dockborder", Kind::dockborder, {dock_border()}, true});
    g.push_back({"leftborder", Kind::leftborder, {left_border()}, true});
    return s;
}

std::string frame_file(const Graphic &graphic, size_t index) {
    char suffix[16];
    // Two digits with a leading zero are used from 11 frames up, so frame 7 ends in _07; a
    // two-frame button gives btn_mute_1.png. The index and the file list both call this, which
    // keeps their names equal.
    std::snprintf(suffix, sizeof suffix, graphic.frames.size() > 10 ? "_%02u" : "_%u", unsigned(index));
    return graphic.name + suffix + (graphic.tga ? ".tga" : ".png");
}

// The pointer leads into skin.graphics and is valid only while that vector is unchanged. An
// unknown name gives null.
const Graphic *find_graphic(const SkinImages &skin, const std::string &name) {
    for (const Graphic &g : skin.graphics)
        if (g.name == name) return &g;
    return nullptr;
}

} // namespace corvane::skingen
