// The start of every tick: the host's timing for this tick, the song
// position, the frame position of the tick (`song_frames`) and the
// transport flags (`transport_running`, `was_playing`, `last_tick`).
//
// The song position comes from the host's query when it has one
// (HostPort::song_position). Otherwise the console counts its own ticks in
// `own_tick_count`: the count restarts at 0 when the transport starts,
// goes up by one on every tick while it plays and stands still while it is
// stopped; the position is then the count. So the first tick after a start
// is position 1 and frame 0, as with a host that plays from the song start.
//
// Threads: audio thread (tick).
#pragma once

#include "console/console_state.h"
#include "console/host_port.h"
#include "host/abi/abi.h"

#include <cstdint>

namespace corvane {

// Takes this tick's sample rate and samples per tick from the host's timing
// record (null: as they are), runs the transport rules for this tick and
// returns the raw song position in ticks (the punch-in loop point is tested
// against it).
int32_t begin_tick_transport(ConsoleState &console, HostPort &host, const TimingRecord *timing);

} // namespace corvane
