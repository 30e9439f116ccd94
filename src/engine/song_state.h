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
// save_state and load_state are MixerMachine members (slots 25 and 24),
// called by the base's save and init on the host's user-interface thread,
// before audio runs for the machine when loading. Song data is outside
// input: load_state limits every setting to the range the extra-parameters
// dialog allows (engine/setting_limits.h) and never reads more than the
// room a value goes into.
#pragma once

#include "host/abi/abi.h"

#include <cstddef>

namespace corvane {

constexpr size_t track_record_bytes = 48;
constexpr size_t group_record_bytes = 36;
constexpr size_t binding_record_bytes = 24;
constexpr size_t aux_ids_bytes = 8 * 4;
constexpr size_t instance_id_bytes = 16;

// The handler load_state registers for a double-click on the machine in the
// host (event 0). The host calls it as a member function of the machine
// interface (`self` in ECX on i686), with the data pointer given at
// registration (null); it opens the mixer window through slot 30 and tells
// whether a window opened. Host's user-interface thread.
bool CORVANE_THISCALL open_window_on_double_click(MachineInterface *self, void *data);

} // namespace corvane
