/*
 * Holds the geometry of the skin: the section heights and, for each strip kind, the position,
 * graphic and value of every control. The make functions turn offsets within a section into y
 * positions of the unfolded strip through at and part_top, so changing a section's height moves
 * everything below it. strip_spec builds each strip once and hands out references to it. The
 * drawing code, the index writer and the preview all read these tables, which keeps pictures and
 * control positions together.
 */
#include "skin_layout.h"

#include "style.h"

namespace corvane::skingen {
namespace {

// Vertical positions inside a section.
int at(int section, int dy) { return part_top(section) + dy; }

// Two knob columns, centred at x = 23 and x = 65 of an 88-pixel strip.
constexpr int knob_left = 8;
constexpr int knob_right = 50;

// Rows of three buttons 25 wide (x = 5, 32, 59) and of five 14 wide.
constexpr int row3_x[3] = {5, 32, 59};
// The five buttons step by 16, leaving 2 pixels between them, and end at x = 83, 5 short of the
// strip's right edge.
constexpr int row5_x[5] = {5, 21, 37, 53, 69};

// Main section, common to tracks and groups.
constexpr int main_pan_y = 6;
constexpr int main_mode_y = 40;
// These offsets count from the top of the main section, which starts at 309, so the fader stands
// at y = 371.
constexpr int main_fader_y = 62;
constexpr int main_meter_y = main_fader_y + 7;
constexpr int main_plate_y = 320;

StripSpec make_track() {
    StripSpec s{StripKind::track, "track", "track.png", track_width, {}, true, {}};
    auto &c = s.controls;
    // Knobs and the fader first: they are bindable wherever they stand. The
    // mute button must be entry 16 of the list: the window lets the user bind
    // a MIDI controller to the track control at that position.
    c.push_back({"tgain", "knob_gain", knob_left, at(section_input, 12), -1, "GAIN"});
    c.push_back({"tdist", "knob_drive", knob_right, at(section_input, 12), -1, "DRIVE"});
    c.push_back({"teqhi", "knob_eq", knob_left, at(section_eq, 12), -1, "HI"});
    c.push_back({"teqmid", "knob_eq", knob_right, at(section_eq, 12), -1, "MID"});
    c.push_back({"teqlo", "knob_eq", knob_left, at(section_eq, 54), -1, "LO"});
    c.push_back({"teqmidfreq", "knob_freq", knob_right, at(section_eq, 54), -1, "FREQ"});
    c.push_back({"taux1", "knob_aux", knob_left, at(section_aux, 14), -1, "AUX 1"});
    c.push_back({"taux2", "knob_aux", knob_right, at(section_aux, 14), -1, "AUX 2"});
    c.push_back({"taux3", "knob_aux", knob_left, at(section_aux, 56), -1, "AUX 3"});
    c.push_back({"taux4", "knob_aux", knob_right, at(section_aux, 56), -1, "AUX 4"});
    c.push_back({"tpan", "knob_pan", 29, at(section_main, main_pan_y), -1, ""});
    c.push_back({"tlevel", "fader_track", 21, at(section_main, main_fader_y), -1, ""});
    c.push_back({"tauxmode", "btn_pre", 59, at(section_aux, 1), 1, ""});
    // The three take buttons share one id and differ by value: trec = 2 lights the play button,
    // and 0 lights none.
    c.push_back({"trec", "btn_rec", row3_x[0], at(section_input, 58), 1, ""});
    c.push_back({"trec", "btn_play", row3_x[1], at(section_input, 58), 2, ""});
    c.push_back({"trec", "btn_playmix", row3_x[2], at(section_input, 58), 3, ""});
    // Entry 16 counts from zero: ten knobs, pan and fader are 0 to 11, PRE is 12 and the take
    // buttons are 13 to 15. A control inserted above this line would shift the binding to another
    // button.
    c.push_back({"tmode", "btn_mute", 5, at(section_main, main_mode_y), 1, ""});
    c.push_back({"tmode", "btn_solo", 45, at(section_main, main_mode_y), 2, ""});
    // Output 0 is the master, so a track with no stored output still lights M.
    c.push_back({"toutput", "btn_out_master", row5_x[0], at(section_route, 14), 0, ""});
    c.push_back({"toutput", "btn_out_1", row5_x[1], at(section_route, 14), 1, ""});
    c.push_back({"toutput", "btn_out_2", row5_x[2], at(section_route, 14), 2, ""});
    c.push_back({"toutput", "btn_out_3", row5_x[3], at(section_route, 14), 3, ""});
    c.push_back({"toutput", "btn_out_4", row5_x[4], at(section_route, 14), 4, ""});
    c.push_back({"dock", "btn_dock", 70, at(section_main, main_plate_y + 1), -1, ""});
    c.push_back({"vu", "meter_strip", 68, at(section_main, main_meter_y), -1, ""});
    int py = at(section_main, main_plate_y);
    // The last four numbers are the text rectangle's corners, 2 pixels inside the plate at left
    // and right; the preview centres the name between them.
    s.plate = {4, py, 63, 16, 6, py + 2, 65, py + 15};
    return s;
}

StripSpec make_group() {
    StripSpec s{StripKind::group, "globaltrack", "group.png", group_width, {}, true, {}};
    auto &c = s.controls;
    // As for tracks, but the bindable button is entry 11: group mute.
    c.push_back({"geqhi", "knob_eq", knob_left, at(section_eq, 12), -1, "HI"});
    c.push_back({"geqmid", "knob_eq", knob_right, at(section_eq, 12), -1, "MID"});
    c.push_back({"geqlo", "knob_eq", knob_left, at(section_eq, 54), -1, "LO"});
    c.push_back({"geqmidfreq", "knob_freq", knob_right, at(section_eq, 54), -1, "FREQ"});
    c.push_back({"gaux1", "knob_aux", knob_left, at(section_aux, 14), -1, "AUX 1"});
    c.push_back({"gaux2", "knob_aux", knob_right, at(section_aux, 14), -1, "AUX 2"});
    c.push_back({"gaux3", "knob_aux", knob_left, at(section_aux, 56), -1, "AUX 3"});
    c.push_back({"gaux4", "knob_aux", knob_right, at(section_aux, 56), -1, "AUX 4"});
    c.push_back({"gpan", "knob_pan", 29, at(section_main, main_pan_y), -1, ""});
    c.push_back({"glevel", "fader_group", 21, at(section_main, main_fader_y), -1, ""});
    c.push_back({"gauxmode", "btn_pre", 59, at(section_aux, 1), 1, ""});
    // Counted from zero this is entry 11, after eight knobs, pan, fader and PRE, so new controls
    // belong further down.
    c.push_back({"gmode", "btn_mute", 5, at(section_main, main_mode_y), 1, ""});
    c.push_back({"gmode", "btn_solo", 45, at(section_main, main_mode_y), 2, ""});
    c.push_back({"gmix", "btn_mix_no", 5, at(section_route, 14), 0, ""});
    c.push_back({"gmix", "btn_mix_mix", 27, at(section_route, 14), 1, ""});
    c.push_back({"gmix", "btn_mix_thru", 54, at(section_route, 14), 2, ""});
    c.push_back({"dock", "btn_dock", 70, at(section_main, main_plate_y + 1), -1, ""});
    c.push_back({"vu", "meter_strip", 68, at(section_main, main_meter_y), -1, ""});
    int py = at(section_main, main_plate_y);
    s.plate = {4, py, 63, 16, 6, py + 2, 65, py + 15};
    return s;
}

StripSpec make_master() {
    StripSpec s{StripKind::master, "mastertrack", "master.png", master_width, {}, false, {}};
    auto &c = s.controls;
    c.push_back({"mlevel", "fader_master", 18, at(section_main, main_fader_y), -1, ""});
    c.push_back({"dock", "btn_dock", 66, at(section_main, main_plate_y + 1), -1, ""});
    c.push_back({"vu", "meter_master", 62, at(section_main, main_meter_y), -1, ""});
    c.push_back({"vuright", "meter_master", 72, at(section_main, main_meter_y), -1, ""});
    int py = at(section_main, main_plate_y);
    // The text rectangle stays zero because has_name is false, and the index writer and the
    // preview test that before reading it.
    s.plate = {4, py, 59, 16, 0, 0, 0, 0};
    return s;
}

} // namespace

// The rows must stand in the order of the section numbers, since callers index by them. The
// heights add up to 650. A null hide_gfx marks the section that can't be hidden. The index is not
// checked and must lie in 0 to section_count - 1.
const PartSpec &part_spec(int section) {
    static const PartSpec parts[section_count] = {
        {"INPUT", "hide_input", "IN", 80, style::input()},
        {"EQ", "hide_eq", "EQ", 95, style::eq()},
        {"SENDS", "hide_aux", "AUX", 98, style::aux()},
        {"OUTPUT", "hide_route", "OUT", 36, style::route()},
        {"", nullptr, "", 341, style::main()},
    };
    return parts[section];
}

// Sums the heights above the section, so section_count is a valid argument too and gives the full
// 650, which strip_height uses.
int part_top(int section) {
    int y = 0;
    for (int i = 0; i < section; ++i) y += part_spec(i).height;
    return y;
}

int strip_height() { return part_top(section_count); }

const char *kind_name(Kind kind) {
    switch (kind) {
    case Kind::knob: return "knob";
    case Kind::slider: return "slider";
    case Kind::button: return "button";
    case Kind::scrollbar: return "scrollbar";
    case Kind::vumeter: return "vumeter";
    case Kind::dockborder: return "dockborder";
    case Kind::leftborder: return "leftborder";
    }
    // Reached only by a value outside the enum; the names above go into the index as its type
    // words.
    return "";
}

const StripSpec &strip_spec(StripKind kind) {
    // The static objects live until the program ends, so references to them and the pointers from
    // find_placement stay valid. The make functions must not call strip_spec, which would enter
    // this initialisation again.
    static const StripSpec track = make_track();
    static const StripSpec group = make_group();
    static const StripSpec master = make_master();
    switch (kind) {
    case StripKind::track: return track;
    case StripKind::group: return group;
    case StripKind::master: break;
    }
    return master;
}

// A value of -2 accepts any control with the id and gives the first in list order; -1 can't serve
// for that because it marks controls without a value. For example, toutput with 3 finds btn_out_3,
// and with -2 finds btn_out_master.
const Placement *find_placement(const StripSpec &strip, const std::string &id, int value) {
    for (const Placement &p : strip.controls)
        if (p.id == id && (value == -2 || p.value == value)) return &p;
    return nullptr;
}

} // namespace corvane::skingen
