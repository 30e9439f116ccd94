// What corvane-host refuses before it creates the machine, so that a song
// it cannot play as written fails at once, with one line, and writes
// nothing: tracks beyond the track count in effect, an output file that is
// one of the song's own files or standard output, a song longer than a day.
//
// Threads: the host's one thread.
#pragma once

#include "song_script.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::hostprog {

// Where a script line or a command-line item comes from, for messages:
// "song.txt:12: " for a script line, "" for the command line.
std::string where(const std::string &script_name, int line);

// The track count over the song: `tracks` at the start, changed by tracks=
// items. Refuses a track count outside 1..`max_tracks`, a parameter for a
// track at or beyond the count in effect at its tick, an input whose track
// is at or beyond the count in effect when it connects, and connect=,
// disconnect=, rename= and channels= items naming no input (renames
// followed) or disconnecting one that is not connected.
bool check_tracks(const std::vector<InputDeclaration> &inputs, const std::vector<ScriptEvent> &events, int ticks,
                  int tracks, int max_tracks, const std::string &script_name, std::string *error);

// "the machine takes 1 to 64 tracks, not 80"
std::string track_range_message(int max_tracks, int tracks);

// The output file: "-" (standard output) is refused, and so is a path that
// names one of `own_files` (the inputs' files, the script, the song data).
bool check_output(const std::string &out, const std::vector<std::string> &own_files, std::string *error);

// The longest a render may be: a day of audio.
constexpr uint64_t most_seconds_rendered = 86400;
bool check_length(int ticks, int samples_per_tick, int rate, std::string *error);

} // namespace corvane::hostprog
