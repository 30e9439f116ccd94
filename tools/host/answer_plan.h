// Which answers a native machine will ask corvane-host for, and in what
// order: the Inputs dialog comes up once per connection made while more than
// one track is in use, except for connections that adopt an input restored
// from the loaded song data. The posix stand-ins take scripted answers in
// order, so the host writes them before the machine starts.
//
// Threads: the host's one thread.
#pragma once

#include "song_script.h"

#include <cstdint>
#include <vector>

namespace corvane::hostprog {

// Inputs restored from song data and waiting to be adopted: the count that
// follows the marker 1000 at the head of the data; 0 without that marker.
int restored_input_count(const std::vector<uint8_t> &song_data);

// One connection the song makes, in the order they come.
struct PlannedConnection {
    size_t input = 0;     // index into the declared inputs
    bool adopted = false; // takes a record restored from song data: nobody is asked
    bool asked = false;   // the machine asks which track it feeds
    int answer = 0;       // the track the host answers (when asked)
};

// Every connection at the inputs' `at` ticks (declaration order) and by
// connect= items, through `ticks` ticks, with tracks= items changing the
// count; an input connected again after a disconnect= counts again.
std::vector<PlannedConnection> plan_connections(const std::vector<InputDeclaration> &inputs,
                                                const std::vector<ScriptEvent> &events, int ticks, int tracks,
                                                int restored);

// The track answered for each question, in the order the questions come:
// connections at the inputs' `at` ticks (declaration order) and by connect=
// items, through `ticks` ticks, with tracks= items changing the count. An
// input's answer is its `track`, 0 when it has none.
std::vector<int> plan_track_answers(const std::vector<InputDeclaration> &inputs, const std::vector<ScriptEvent> &events,
                                    int ticks, int tracks, int restored);

} // namespace corvane::hostprog
