// A quick picture of the default skin in use: the parts panel, three
// tracks, a group and the docked master with controls at sample values,
// composed the way the window places frames (knob frame nearest to the
// value, fader handle offset, lit buttons, meter rows). For looking at
// the skin while designing it; the window has its own renderer.
#pragma once

#include "canvas.h"
#include "skin_images.h"

namespace corvane::skingen {

// `hidden` has one bit per section (bit s hides section s).
Canvas preview(const SkinImages &skin, unsigned hidden);

// The rectangle (x, y, w, h) of `picture` enlarged `factor` times, pixel by
// pixel, to look at details.
Canvas zoom(const Canvas &picture, int x, int y, int w, int h, int factor);

} // namespace corvane::skingen
