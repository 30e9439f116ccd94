// The console's parameters: their numbering, the table of their kinds,
// ranges, no-values and defaults (written once), and the layout of the
// value blocks the host writes before every tick.
//
// Parameters are numbered 0-52 (global: Master, then four groups of the
// 13-parameter template) and 0-16 (track), or 0-69 combined. Everything
// that needs a parameter's kind, limits, no-value or default reads it from
// this one table; the host's description (host/description.h) hands the
// same table to the host as its parameter descriptors.
//
// Threads: the table is built on first use and constant afterwards; any
// thread.
#pragma once

#include <cstdint>

namespace corvane {

constexpr int max_tracks = 64;
constexpr int group_count = 4;
constexpr int global_parameter_count = 53;
constexpr int track_parameter_count = 17;
constexpr int group_template_count = 13;
constexpr int parameter_count = global_parameter_count + track_parameter_count;

// Sizes of the packed value blocks: a byte for switch and byte parameters,
// two little-endian bytes for word parameters, in table order.
constexpr int global_block_bytes = 78;
constexpr int track_block_bytes = 23;

// Group template parameters (global index 1 + 13 * (group - 1) + k).
enum GroupParameter {
    group_level = 0,
    group_aux1,
    group_aux2,
    group_aux3,
    group_aux4,
    group_aux_mode,
    group_pan,
    group_eq_low,
    group_eq_mid,
    group_eq_mid_freq,
    group_eq_high,
    group_mix,
    group_mode,
};

// Track parameters (number within the track group).
enum TrackParameter {
    track_level = 0,
    track_aux1,
    track_aux2,
    track_aux3,
    track_aux4,
    track_aux_mode,
    track_pan,
    track_eq_low,
    track_eq_mid,
    track_eq_mid_freq,
    track_eq_high,
    track_mode,
    track_rec_mode,
    track_output,
    track_gain,
    track_distortion,
    track_marker,
};

constexpr int global_master = 0;
inline constexpr int global_index(int group, int k) { return 1 + group_template_count * (group - 1) + k; }

// How a value is stored in its block (the host's parameter kinds use the
// same numbers), and whether the host keeps it between rows.
enum ValueKind : int32_t { value_switch = 1, value_byte = 2, value_word = 3 };
enum ValueFlags : int32_t { value_event = 0, value_state = 2 };

// One row of the parameter table, in the field order of the host's
// parameter descriptor.
struct ParameterSpec {
    int32_t kind; // ValueKind
    const char *name;
    const char *description;
    int32_t minimum;
    int32_t maximum;
    int32_t no_value;
    int32_t flags; // ValueFlags
    int32_t default_value;
};

// The row of a combined index 0-69, or null.
const ParameterSpec *parameter_spec(int index);
inline const ParameterSpec *global_parameter_spec(int index) {
    return index >= 0 && index < global_parameter_count ? parameter_spec(index) : nullptr;
}
inline const ParameterSpec *track_parameter_spec(int j) {
    return j >= 0 && j < track_parameter_count ? parameter_spec(global_parameter_count + j) : nullptr;
}

// Byte offset of a parameter inside its value block.
int global_value_offset(int index); // 0-52 within the 78-byte global block
int track_value_offset(int j);      // 0-16 within one 23-byte track block

// Reads a packed value (word or byte by the row's kind).
int read_packed_value(const uint8_t *block, int offset, const ParameterSpec &p);
void write_packed_value(uint8_t *block, int offset, const ParameterSpec &p, int value);

// How a MIDI controller value moves a parameter: a strip's Mode (track
// parameter 11, group template parameter 12), its EqMidFreq (9), or any
// other parameter. The one law MIDI input applies and MIDI feedback
// inverts.
enum class MidiLaw { linear, mode, exponential };
// The value controller value `data` (limited to 0-127) gives: Mode 1 (Mute)
// from 64 up, else 0 (MIDI never selects Solo); EqMidFreq
// 20 * (maximum / 20) ^ (data / 127), truncated (20 Hz at 0, the maximum at
// 127, equal ratios per step); else minimum + (maximum - minimum) * data /
// 127, truncated.
int midi_parameter_value(const ParameterSpec &p, MidiLaw law, int data);

} // namespace corvane
