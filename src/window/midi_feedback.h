// MIDI feedback: the controller value that tells a controller where a bound
// parameter now stands. It is the exact inverse of the law by which MIDI
// input moves the parameter (midi_parameter_value, console/parameters.h),
// so that a value the controller sent comes back unchanged: a controller
// that echoes, or a motor fader, then stays where it is. For a value no
// controller value gives exactly, the nearest one is sent.
//
// Threads: pure functions; the audio thread calls them from
// sync_from_engine.
#pragma once

#include <cstdint>

#include "window/strip_view.h"

namespace corvane {

// What MIDI input makes of controller value `data` (0-127) on this slot.
int32_t midi_input_value(StripKind kind, int32_t slot, int32_t data);

// The data byte (0-127) that echoes `value`, or -1 when none is sent: a
// Mode of Solo (2), which MIDI input cannot select, is not echoed, so that
// an echoing controller does not turn a solo into Normal or Mute.
int32_t midi_feedback_data(StripKind kind, int32_t slot, int32_t value);

} // namespace corvane
