// The default skin's palette: calm dark surfaces, muted engravings, and
// one accent colour per section so that values and states stand out.
#pragma once

#include "canvas.h"

namespace corvane::skingen::style {

// Surfaces (strip panels get lighter towards the top of each section).
inline Colour panel_track() { return rgb(0x2a2d32); }
inline Colour panel_group() { return rgb(0x272d36); }
inline Colour panel_master() { return rgb(0x2d2a2a); }
inline Colour panel_parts() { return rgb(0x1f2125); }
inline Colour well() { return rgb(0x101114); }        // recesses: fader slot, meter, name plate
inline Colour edge_dark() { return rgb(0x131416); }   // separators
inline Colour edge_light() { return rgb(0x3c4047); }  // bevel highlights
inline Colour window_band() { return rgb(0x16181b); } // behind the scrollbar

// Engravings.
inline Colour label() { return rgb(0xaab2bc); }
inline Colour scale() { return rgb(0x7f8893); }
inline Colour name_text() { return rgb(0xe9e4d8); }

// Section accents.
inline Colour input() { return rgb(0xe89a3c); }
inline Colour drive() { return rgb(0xee6a3a); }
inline Colour eq() { return rgb(0x3cc8b4); }
inline Colour freq() { return rgb(0x6cb8f0); }
inline Colour aux() { return rgb(0xb08cf2); }
inline Colour pan() { return rgb(0xdde1e6); }
inline Colour route() { return rgb(0x4f9cff); }
inline Colour main() { return rgb(0xc8ccd2); }

// Button lamps.
inline Colour mute() { return rgb(0xff5b45); }
inline Colour solo() { return rgb(0xffd23c); }
inline Colour rec() { return rgb(0xff3a34); }
inline Colour play() { return rgb(0x46d66e); }
inline Colour playmix() { return rgb(0x3ccfd6); }
inline Colour pre() { return aux(); }
inline Colour dock() { return rgb(0x8fc4ff); }

// Meter lamps.
inline Colour meter_low() { return rgb(0x38d86a); }
inline Colour meter_mid() { return rgb(0xf2cf3a); }
inline Colour meter_high() { return rgb(0xff4336); }

} // namespace corvane::skingen::style
