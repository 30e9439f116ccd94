// WAV take files of the track strips.
//
// A take is a stereo WAV of 32-bit float samples at +-1.0 (the track's
// sample units divided by 32768) with the recording's markers as cue points
// and labels, plus a 4-byte companion "<take>.start" holding the song frame
// where the take begins. Playback reads only the data size at offset 40 and
// the frames from offset 44.
//
// Each take goes through its strip's 64 KB buffer, so the audio thread calls
// the system a few times a second per take, not once per block. Recording
// writes the buffer when it is full (at most a second of audio) and on
// close; after each write the header's sizes describe every frame the file
// holds, so a take whose host dies keeps all but its last second. Marker
// chunks are appended on close only, and a take is complete on disk when its
// recording stops. Playback reads ahead a buffer at a time; a song position
// jump costs one read of up to 64 KB at the new position.
//
// Damaged takes are played as far as they go: a data size that is negative
// counts as empty, one beyond the end of the file is cut to the frames the
// file holds, a file shorter than its header is empty, a missing or short
// companion starts the take at song frame 0. A read that comes back short is
// completed with silence. Values that are not finite play as 0, values beyond
// max_take_value are limited to it. A failed write never stops the console
// and is seen by the write itself: the frames that did not reach the file are
// not counted, so the sizes always describe what the file holds.
//
// Threads: audio thread (tick and blocks); destroy on the user-interface
// thread when no audio runs.
#pragma once

#include "console/strip_state.h"

#include <climits>
#include <cstdint>

namespace corvane {

constexpr int take_header_bytes = 44;
constexpr int take_frame_bytes = 8; // left and right float
// The largest take value played (file units, full scale 1.0): 60 dB above
// full scale, far beyond any recording, small enough that every gain and
// section of a strip keeps it finite.
constexpr float max_take_value = 1000.0f;
// The most frames a recording holds: the take with a full marker table must
// end below 2 GiB, so that every file offset fits the C library's long in
// both builds and the header's 32-bit sizes describe it. Frames beyond it
// (about 101 minutes at 44.1 kHz) are not written and not counted.
constexpr int32_t max_take_frames = (INT32_MAX - take_header_bytes - (24 + 40 * max_markers)) / take_frame_bytes;

// What open_take makes of a track's take: closed, open for playing, or open
// for recording; each names the take_state it leaves when it succeeds.
enum class TakeOpen : int32_t { close = take_idle, play = take_playing, record = take_recording };

// Closes the take (a recording is completed), or opens it for playing, or
// for recording from song frame `start`. Asking for the state it is in
// does nothing. The outcome is left in take_state and take_status.
void open_take(ChannelStrip &strip, TakeOpen mode, int32_t start);

// Appends n frames (interleaved stereo, sample units) to a recording take.
void append_take_block(ChannelStrip &strip, const float *samples, int frames);
// Reads n frames at take frame `position` of a playing take into `out`
// (interleaved stereo, sample units); frames past the file are silence.
void read_take_block(ChannelStrip &strip, int32_t position, float *out, int frames);

// The marker chunks ("cue " and "LIST"/"adtl") for `count` markers, written
// into `out` (24 + 40 x count bytes). Returns the byte count.
int32_t marker_chunk_bytes(int32_t count);
void write_marker_chunks(const int32_t *markers, int32_t count, uint8_t *out);

} // namespace corvane
