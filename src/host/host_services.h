// The host's song-position query, which needs more than a named call: the
// host must offer it, and its callback table must reach that far. The other
// callback services are the named calls of host/abi/host_calls.h.
//
// Threads: the audio thread (tick).
#pragma once

#include "host/abi/host_calls.h"

namespace corvane {

class MixerMachine;

namespace host {

// The song position in ticks when the host offers the query: probe (-2, -2)
// nonzero, the table's slots 48 and 49 pointing into code, and host version
// 2 or more. The table check runs once per machine and its outcome is kept
// in `machine.song_position_query`. False when there is no such query.
bool song_position(MixerMachine &machine, int *position);

} // namespace host
} // namespace corvane
