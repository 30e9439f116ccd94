// Strip backgrounds and the parts panel, with every marking engraved:
// section titles, knob names, the fader and meter scales, the name plate.
#pragma once

#include "canvas.h"
#include "skin_layout.h"

namespace corvane::skingen {

Canvas strip_background(StripKind kind);
Canvas parts_background();

} // namespace corvane::skingen
