// The record/play engine: each track's small tape machine.
//
// Threads: all on the audio thread (tick rules and blocks), except
// record_info_text and answer_directory_question (user-interface thread).
#pragma once

#include "console/console_state.h"
#include "console/host_port.h"

#include <cstddef>

namespace corvane {

// One block of the track: records it (Record) or plays the take into it
// (Play replaces, PlayMix adds). True when playback put signal into it.
bool process_take(ChannelStrip &strip, float *samples, int frames);

// Tick rules, in the order the tick applies them for track t:
// a RecMode value v arrived.
void apply_rec_mode(ConsoleState &console, HostPort &host, int t, int v);
// Playing takes follow the song position.
void follow_song_position(ConsoleState &console, int t);
// A pending record/play action runs once the transport runs; true when it
// ran (the take opened, closed or failed to open).
bool run_pending_take_action(ConsoleState &console, HostPort &host, int t);
// A Marker value of 1 arrived.
void drop_marker(ConsoleState &console, int t);

// Record on a track without a wave directory does not wait on the audio
// thread: the track's request is noted and the host posts the question to
// the user-interface thread once (HostPort::post_directory_question).
// There this asks for the directory (unless one was chosen meanwhile);
// tracks whose directory is then set enter Record again through the host,
// so the next tick arms them, and the others go back to Off. The question
// stays marked as posted while its dialog is open (the dialog runs a
// message loop that may run posted tasks), so Record requests arriving
// meanwhile join it instead of opening a second dialog; a question finding
// no request left asks nothing.
void answer_directory_question(ConsoleState &console, HostPort &host);

// The record info text for a track (group strips: "N/A"). `buffer` holds
// formatted texts; the result points at it or at a constant text.
const char *record_info_text(const ChannelStrip &strip, bool is_group, char *buffer, size_t bytes);

} // namespace corvane
