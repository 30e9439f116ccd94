// One song played into a machine: `corvane-host run` and `render`.
//
// Order of calls, as a tracker host makes them: load the library, GetInfo,
// CreateMachine, set the timing record and the callback table, init (with
// the loaded song data or none), set_track_count; then per tick the script's
// events of that tick (connections and commands on the user-interface side,
// parameter values into the host's state), the value blocks (no-values, then
// this row's values), tick, and the tick's frames in blocks: input_audio for
// each connected input in connection order, then work_stereo. At the end
// save (when asked) and destroy. Posted user-interface tasks run after every
// connection change, command and tick.
//
// Threads: the host's one thread.
#pragma once

#include "command_line.h"

#include <string>

namespace corvane::hostprog {

// Runs the session and returns the exit code (0 success). `host_dir` is the
// folder of the host binary (where --install-folder looks for stand-ins).
int run_session(const Options &options, bool render, const std::string &host_dir);

// `corvane-host info`: loads the library and prints its description.
int print_info(const Options &options);

} // namespace corvane::hostprog
