// WAV take files of the track strips.
//
// Threads: audio thread (tick and blocks); destroy on the user-interface
// thread when no audio runs.
#pragma once

#include "host/strip_state.h"

namespace corvane {

// Mode 0 closes, 1 opens for playing, 2 opens for recording from song
// frame `start`. Asking for the current mode does nothing.
void open_take(ChannelStrip &strip, int mode, int32_t start);

} // namespace corvane
