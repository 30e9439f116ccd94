// The wave directory: where the tracks' take files live. Setting it writes
// `wave_dir`, the 64 `take_path`s ("<dir>\track<t>.wav") and `wave_dir_set`,
// and publishes the directory to the audio thread; nothing else writes the
// take paths.
//
// Threads: user-interface thread (command "Set wave directory...", song
// load). The audio thread reads the published copy when a take opens
// (recording/take_paths.h).
#pragma once

#include "console/console_state.h"

#include <cstddef>
#include <string>

namespace corvane {

// The longest directory whose take paths fit in `take_path`: the directory,
// "\track63.wav" (12 characters) and the terminating zero in 512 bytes.
constexpr size_t max_wave_dir_length = path_bytes - 1 - 12;

// Sets the directory (no trailing backslash expected) and the take paths,
// and marks the directory as set. A longer directory than
// max_wave_dir_length, or none, is refused: nothing changes, false.
bool set_wave_directory(ConsoleState &console, const char *dir);

// The directory part of a path the open-file dialog confirmed: cut where the
// file name begins (after the last '\' or '/'), then, when anything is left,
// drop one trailing separator ("C:\takes\anything" gives "C:\takes").
std::string directory_of_dialog_path(const char *path);

} // namespace corvane
