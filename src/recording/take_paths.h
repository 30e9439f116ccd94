// Hand-over of the wave directory to the audio thread.
//
// The user-interface thread sets the directory (command "Set wave
// directory...", song load) and writes `wave_dir` and the 64 `take_path`s;
// it then publishes the directory here. The audio thread forms a take's path
// from the published copy when it opens the take, so it never reads a path
// while another thread writes it.
#pragma once

#include "console/console_state.h"

#include <cstddef>

namespace corvane {

// User-interface thread: publish console.wave_dir for the audio thread.
void publish_wave_directory(ConsoleState &console);
// Audio thread: "<dir>\track<t>.wav" from the published directory into
// `out`; false when none is published or it does not fit.
bool published_take_path(const ConsoleState &console, int track, char *out, size_t bytes);

} // namespace corvane
