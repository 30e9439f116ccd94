// The frames of the default skin's graphics, drawn in code.
//
// Knob frames are blended over the strip background, so they are round
// with transparent corners; a fader track and a meter are copied opaque,
// so they carry their own surroundings (the track is cut from the strip
// background it sits on).
#pragma once

#include "canvas.h"
#include "skin_layout.h"

#include <string>

namespace corvane::skingen {

// Frame `index` (0..knob_frames-1) of a knob: a graphite cap with a white
// pointer and a value arc in `accent`, from the left end or, for bipolar
// knobs, from 12 o'clock.
Canvas knob_frame(Colour accent, bool bipolar, int index);

// A push button with a label; when on its lamp colour fills it.
Canvas button_frame(int width, int height, const std::string &label, Colour lamp, bool on);
// The transport buttons of a track's take: record (a dot), play (a
// triangle) and play-mix (a triangle and a plus), 25 x 15.
enum class TakeIcon { record, play, play_mix };
Canvas take_button_frame(TakeIcon icon, Colour lamp, bool on);
// The dock button: an arrow into a bar, lit when the strip is docked.
Canvas dock_button_frame(bool on);

// Fader frames: the handle, and the track cut from `background` at (x, y).
Canvas fader_handle();
Canvas fader_track(const Canvas &background, int x, int y);

// Meter frames of meter_height rows: unlit (segments dark) and lit.
Canvas meter_frame(int width, bool lit);

// Scrollbar frames: 0 left arrow, 1 right arrow, 2 track tile, 3 thumb.
Canvas scrollbar_frame(int index);
// Borders as tall as the strips: the dock border and the left border.
Canvas dock_border();
Canvas left_border();
// Hide button of a section: frame 0 shown, frame 1 hidden.
Canvas hide_button_frame(const PartSpec &part, bool hidden);

} // namespace corvane::skingen
