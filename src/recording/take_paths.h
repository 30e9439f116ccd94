// Hand-over of the wave directory to the audio thread.
//
// The user-interface thread sets the directory (command "Set wave
// directory...", song load) and writes `wave_dir` and the 64 `take_path`s;
// it then publishes the directory here. The audio thread forms a take's path
// from the published copy when it opens the take; the copy is handed over
// whole (console/hand_over.h), so the audio thread never reads a directory
// while another thread writes it, even when it is preempted inside its copy
// and the directory is published twice meanwhile. Neither side allocates;
// the audio thread takes no lock and never waits.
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
