// Pieces the renderers share: the strip kind's skin object, the frame and
// offset arithmetic of knobs, sliders and meters, colour conversion.
// Pure functions (the arithmetic is what the pixel tests check).
#pragma once

#include <cstdint>

#include "skin/skin_description.h"
#include "window/pixels.h"
#include "window/strip_view.h"

namespace corvane {

class MixerWindow;

const SkinObject &strip_object(const SkinDescription &skin, StripKind kind);

// Where a strip's controls can show on screen: from the parts panel to
// the docked area (undocked strips) or the client's right edge (docked).
Rect strip_area(const MixerWindow &window, bool docked);

// The knob frame nearest to the value (0 .. frames - 1), the value limited
// to 0..maximum. EqMidFreq maps 20..maximum Hz logarithmically onto 0..256
// first (values below 20 Hz count as 20).
int32_t knob_frame(int32_t value, int32_t maximum, int32_t frames, bool eq_mid_freq);
// How far below the top a slider's handle sits: 0 at the maximum, `travel`
// at 0.
int32_t slider_offset(int32_t value, int32_t maximum, int32_t travel);
// Rows of a meter of `height` rows lit by a level 0-32768 (also the peak
// mark's row from the bottom).
int32_t meter_rows(int32_t level, int32_t height);

// A Windows colour value (0xBBGGRR) as a pixel (0xRRGGBB).
inline uint32_t colour_reference_pixel(int32_t colour) {
    const uint32_t c = uint32_t(colour);
    return (c & 0xff) << 16 | (c & 0xff00) | ((c >> 16) & 0xff);
}

} // namespace corvane
