// Where everything sits in the default skin.
//
// One table per strip kind lists its controls (skin control name, graphic,
// position in strip coordinates, button value) in the order they are
// written to "gfxindex.cfg". The same tables drive the engraved markings of
// the backgrounds, so a label can never drift away from its control.
//
// The strips share five stacked sections (parts), top to bottom: input,
// equaliser, aux sends, output routing (the four upper ones can be hidden)
// and the main section with pan, mute/solo, fader, meter and name plate.
// 16 tracks, 4 groups, the master, the parts panel and the dock border make
// 1868 pixels, inside a 1920-pixel screen with the window frame.
#pragma once

#include "canvas.h"

#include <string>
#include <vector>

namespace corvane::skingen {

constexpr int track_width = 88;
constexpr int group_width = 88;
constexpr int master_width = 84;
constexpr int parts_width = 24;

constexpr int knob_size = 30;
constexpr int knob_frames = 65; // odd, so that the centre value has a frame of its own
constexpr int fader_width = 28;
constexpr int fader_height = 253;       // frame 0, the track
constexpr int fader_handle_height = 36; // frame 1; travel = 253 - 36 - 1 = 216
constexpr int meter_height = 240;
constexpr int meter_width = 12;
constexpr int master_meter_width = 8;
constexpr int peak_height = 3;
constexpr int hide_button_width = 22;
constexpr int hide_button_height = 18;
constexpr int hide_button_x = 1; // in the parts panel
constexpr int hide_button_y = 4; // below the top of its section
constexpr int dock_border_width = 5;
constexpr int left_border_width = 3;

enum class StripKind { track, group, master };

enum Section { section_input, section_eq, section_aux, section_route, section_main, section_count };

struct PartSpec {
    const char *title;    // engraved section title (tracks)
    const char *hide_gfx; // graphic of its hide button, null for the main section
    const char *hide_label;
    int height;
    Colour accent;
};

const PartSpec &part_spec(int section);
int part_top(int section);
int strip_height(); // all sections stacked

// Graphic kinds as written in gfxindex.cfg.
enum class Kind { knob, slider, button, scrollbar, vumeter, dockborder, leftborder };
const char *kind_name(Kind kind);

struct Placement {
    std::string id;  // control name ("tlevel", "dock", "vu", ...)
    std::string gfx; // graphic name
    int x, y;
    int value;         // button value, -1 when none is written
    std::string label; // engraved under a knob, empty for none
};

struct NamePlate {
    int x, y, w, h; // recessed plate in the background
    int text_x1, text_y1, text_x2, text_y2;
};

struct StripSpec {
    StripKind kind;
    const char *object_type; // "track", "globaltrack", "mastertrack"
    const char *background;  // file name
    int width;
    std::vector<Placement> controls;
    bool has_name;
    NamePlate plate;
};

const StripSpec &strip_spec(StripKind kind);

// First placement of a strip with the given control name and value (-2: any
// value), or null.
const Placement *find_placement(const StripSpec &strip, const std::string &id, int value = -2);

} // namespace corvane::skingen
