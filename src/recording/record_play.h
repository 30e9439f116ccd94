// The record/play engine: each track's small tape machine.
//
// Threads: all on the audio thread (tick rules and blocks), except
// record_info_text (user-interface thread, reads take_status).
#pragma once

#include "console/strip_state.h"

#include <cstddef>

namespace corvane {

class MixerMachine;

// One block of the track: records it (Record) or plays the take into it
// (Play replaces, PlayMix adds). True when playback put signal into it.
bool process_take(ChannelStrip &strip, float *samples, int frames);

// Tick rules, in the order the tick applies them for track t:
// a RecMode value v arrived.
void apply_rec_mode(MixerMachine &machine, int t, int v);
// Playing takes follow the song position.
void follow_song_position(MixerMachine &machine, int t);
// A pending record/play action runs once the transport runs.
void run_pending_take_action(MixerMachine &machine, int t);
// A Marker value of 1 arrived.
void drop_marker(MixerMachine &machine, int t);

// The record info text for a track (group strips: "N/A"). `buffer` holds
// formatted texts; the result points at it or at a constant text.
const char *record_info_text(const ChannelStrip &strip, bool is_group, char *buffer, size_t bytes);

} // namespace corvane
