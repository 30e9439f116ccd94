// The machine's description record and parameter table, and the layout of
// the parameter value blocks the host writes before every tick.
//
// Parameters are numbered 0-52 (global: Master, then four groups of the
// 13-parameter template) and 0-16 (track), or 0-69 combined. Everything
// that needs a parameter's kind, limits, no-value or default reads it from
// this one table.
//
// Threads: the description is read by the host's user-interface thread; the
// minimum track count is replaced once at library load, before that.
#pragma once

#include "host/abi/abi.h"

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
    group_level = 0, group_aux1, group_aux2, group_aux3, group_aux4, group_aux_mode, group_pan,
    group_eq_low, group_eq_mid, group_eq_mid_freq, group_eq_high, group_mix, group_mode,
};

// Track parameters (number within the track group).
enum TrackParameter {
    track_level = 0, track_aux1, track_aux2, track_aux3, track_aux4, track_aux_mode, track_pan,
    track_eq_low, track_eq_mid, track_eq_mid_freq, track_eq_high, track_mode, track_rec_mode,
    track_output, track_gain, track_distortion, track_marker,
};

constexpr int global_master = 0;
inline constexpr int global_index(int group, int k) { return 1 + group_template_count * (group - 1) + k; }

// The static description; GetInfo returns its address.
MachineDescription &machine_description();

// Descriptor of a combined index 0-69, or null.
const ParameterDescriptor *parameter(int index);
inline const ParameterDescriptor *global_parameter(int index) {
    return index >= 0 && index < global_parameter_count ? parameter(index) : nullptr;
}
inline const ParameterDescriptor *track_parameter_descriptor(int j) {
    return j >= 0 && j < track_parameter_count ? parameter(global_parameter_count + j) : nullptr;
}

// Byte offset of a parameter inside its value block.
int global_value_offset(int index); // 0-52 within the 78-byte global block
int track_value_offset(int j);      // 0-16 within one 23-byte track block

// Reads a packed value (word or byte by the descriptor's kind).
int read_packed_value(const uint8_t *block, int offset, const ParameterDescriptor &p);
void write_packed_value(uint8_t *block, int offset, const ParameterDescriptor &p, int value);

// The command list shown in the host's menu, joined by line feeds.
extern const char *const command_list;

} // namespace corvane
