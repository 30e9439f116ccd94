// The console's own part of the song data, after the input list of the
// multi-input base: the wave directory, the aux channel ids, one record per
// track and group, the punch-in settings, the MIDI bindings and the
// instance id. All numbers little-endian, written and read field by field;
// no version field, no padding.
//
//   item 1    1 byte       1: a wave directory follows, 0: none
//   item 2-3  2 + L + 1    int16 L, then the path and its zero (item 1 is 1)
//   item 4    8 x int32    aux channel ids, -1 when not connected
//   item 5    64 x 48      track records (name[20], high_freq, mid_width,
//                          low_freq, latency_adjust, latency_in_ms,
//                          float asymmetry, delay)
//   item 6    4 x 36       group records (name[20], high_freq, mid_width,
//                          low_freq, delay)
//   item 7-10 1 + 3 x 4    punch_in, loop_length, loop_offset, binding count B
//   item 11   4            midi_channel, only when B is not 0
//   item 12   B x 24       bindings: param, strip, host_group, host_track,
//                          host_param, controller
//   item 13   16           instance_id
//
// The machine's save_state and load_state (slots 25 and 24) run these,
// called by the base's save and init on the host's user-interface thread,
// before audio runs for the machine when loading. Song data is outside
// input: read_song_state limits every setting to the range the
// extra-parameters dialog allows (console/setting_limits.h) and never reads
// more than the room a value goes into.
#pragma once

#include "console/console_state.h"
#include "console/host_port.h"
#include "console/window_feed.h"
#include "host/abi/abi.h"

#include <cstddef>

namespace corvane {

constexpr size_t track_record_bytes = 48;
constexpr size_t group_record_bytes = 36;
constexpr size_t binding_record_bytes = 24;
constexpr size_t aux_ids_bytes = 8 * 4;
constexpr size_t instance_id_bytes = 16;

// Writes items 1-13.
void write_song_state(const ConsoleState &console, DataOutput &output);

// The console's part of the set-up before the saved state is read: no solo,
// the aux channels named after the machine ("<name>_1L" ... "<name>_4R"),
// no strip replaying an old filter tail.
void start_song_load(ConsoleState &console, HostPort &host);
// Reads items 1-13 from `input`. A saved wave directory that is not present
// is reported and asked for again (host.choose_wave_directory); saved aux
// channel ids are reconnected (host.aux_connect).
void read_song_state(DataInput &input, ConsoleState &console, HostPort &host);
// The window follows the loaded state: track count, names, bindings.
void show_loaded_state(const ConsoleState &console, WindowFeed &window);

} // namespace corvane
