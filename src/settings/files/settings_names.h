// The names a settings file gives the strip values, written once and used
// by the writer and the reader alike.
//
//  - parameter lines: "level" ... "dist" of a track are its host track
//    parameters 0-15 (= its control slots 0-15); "level" ... "gmode" of a
//    group are its template slots 0-12; the master has "level" alone.
//    The extra settings of a strip follow under their own names.
//  - MIDI lines ("midibind"): the controls that can carry a binding, by
//    name and control slot. RecMode and Output of tracks and Mix of groups
//    have no MIDI line.
//
// Pure tables; any thread.
#pragma once

#include <cstdint>
#include <string>

namespace corvane {

struct NamedSlot {
    const char *name;
    int32_t slot;
};

// Parameter lines of a track, slots 0-15 in file order.
extern const char *const track_parameter_names[16];
// Parameter lines of a group, slots 0-12 in file order.
extern const char *const group_parameter_names[13];
// The master's one parameter line.
extern const char *const master_parameter_name;

// Extra settings, in file order for tracks (groups write the first three).
extern const char *const extra_high_freq_name; // "hifreq"
extern const char *const extra_mid_width_name; // "midwidth"
extern const char *const extra_low_freq_name;  // "lofreq"
extern const char *const extra_latency_name;   // "offset"
extern const char *const extra_asymmetry_name; // "asymmetry"
extern const char *const extra_delay_name;     // "delaylen"

// MIDI lines of each strip kind, in file order.
extern const NamedSlot track_midi_slots[14];
extern const NamedSlot group_midi_slots[12];
extern const NamedSlot master_midi_slots[1];

// The slot a name stands for in a table, or -1.
template <size_t N> int32_t slot_of(const NamedSlot (&table)[N], const std::string &name) {
    for (const NamedSlot &s : table)
        if (name == s.name) return s.slot;
    return -1;
}
template <size_t N> int32_t slot_of(const char *const (&table)[N], const std::string &name) {
    for (size_t i = 0; i < N; ++i)
        if (name == table[i]) return static_cast<int32_t>(i);
    return -1;
}

} // namespace corvane
