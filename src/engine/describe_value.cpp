// Value descriptions: the kind of each parameter, then its text.
#include "engine/describe_value.h"

#include "console/parameters.h"
#include "engine/value_laws.h"

#include <cstdint>
#include <cstdio>

namespace corvane {
namespace {

// Parameters of one kind share a text format, so global and track parameters meet here before the
// value is looked at.
enum class Kind { none, master, level, aux, aux_mode, pan, eq_step, mid_freq, mix, mode, rec_mode, output };

// Sorts a combined index into its kind: the master first, then the four groups, then the track
// parameters.
Kind kind_of(int parameter) {
    if (parameter < 0 || parameter >= parameter_count) return Kind::none;
    if (parameter == global_master) return Kind::master;
    if (parameter < global_parameter_count) {
        // The groups repeat one layout of 13 parameters after the master at index 0, so the
        // remainder is the place within a group: index 26 gives (26 - 1) % 13 = 12, the Mode of
        // the second group.
        switch ((parameter - 1) % group_template_count) {
        case group_level: return Kind::level;
        case group_aux1:
        case group_aux2:
        case group_aux3:
        case group_aux4: return Kind::aux;
        case group_aux_mode: return Kind::aux_mode;
        case group_pan: return Kind::pan;
        case group_eq_low:
        case group_eq_mid:
        case group_eq_high: return Kind::eq_step;
        case group_eq_mid_freq: return Kind::mid_freq;
        case group_mix: return Kind::mix;
        case group_mode: return Kind::mode;
        default: return Kind::none;
        }
    }
    // Track parameters start at 53, so index 64 becomes 11, the track Mode.
    switch (parameter - global_parameter_count) {
    case track_level: return Kind::level;
    case track_aux1:
    case track_aux2:
    case track_aux3:
    case track_aux4: return Kind::aux;
    case track_aux_mode: return Kind::aux_mode;
    case track_pan: return Kind::pan;
    case track_eq_low:
    case track_eq_mid:
    case track_eq_high:
    // Gain is not an equaliser band but uses the same half-decibel steps.
    case track_gain: return Kind::eq_step;
    case track_eq_mid_freq: return Kind::mid_freq;
    case track_mode: return Kind::mode;
    case track_rec_mode: return Kind::rec_mode;
    case track_output: return Kind::output;
    default: return Kind::none; // Distortion, Marker
    }
}

const char *decibels(double gain, char *buffer) {
    std::snprintf(buffer, value_text_bytes, "%1.2f dB", gain_to_db(gain));
    return buffer;
}

// Integer texts; a difference past the int range (never a real value) is
// shown at the range's end.
const char *number(long long v, const char *format, char *buffer) {
    // Clamped before the narrowing, since the pan distances are computed in 64 bits: for the
    // smallest int, 64 - v is larger than an int can hold.
    int n = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int>(v);
    std::snprintf(buffer, value_text_bytes, format, n);
    return buffer;
}

// The gain laws are defined for the raw values a value block can hold.
int block_range(int value) { return value < 0 ? 0 : value > 65535 ? 65535 : value; }

} // namespace

// Callers must use the returned pointer and not `buffer`, which stays untouched when a constant
// text is returned. Values outside the named choices of Mode, RecMode and Output appear as plain
// numbers.
const char *describe_parameter_value(int parameter, int value, char *buffer) {
    const long long v = value;
    switch (kind_of(parameter)) {
    case Kind::none: return nullptr;
    // Zero is answered before the gain law is asked, as silence has no finite decibel value.
    // Values above 65535 read the same as 65535.
    case Kind::master: return value == 0 ? "-inf dB" : decibels(master_gain(block_range(value)), buffer);
    case Kind::level: return value == 0 ? "-inf dB" : decibels(level_gain(block_range(value)), buffer);
    case Kind::aux: return value == 0 ? "-inf dB" : decibels(aux_gain(block_range(value)), buffer);
    case Kind::aux_mode: return value == 0 ? "Post" : value == 1 ? "Pre" : buffer;
    case Kind::pan:
        if (value == 64) return ">C<";
        // The distance from the centre at 64: 0 reads "L64" and 127 reads "R63".
        return value < 64 ? number(64 - v, "L%d", buffer) : number(v - 64, "R%d", buffer);
    // Half a decibel per step around 64: 80 reads "8.00 dB" and 0 reads "-32.00 dB".
    case Kind::eq_step: std::snprintf(buffer, value_text_bytes, "%1.2f dB", (v - 64) * 0.5); return buffer;
    // Values below 40 all read "20 Hz"; from 40 on the raw value is the frequency shown.
    case Kind::mid_freq: return number(value < 40 ? 20 : v, "%d Hz", buffer);
    // Any value other than 1 and 2 reads "No", unlike the modes below, which fall back to the
    // number.
    case Kind::mix: return value == 2 ? "Thru" : value == 1 ? "Mix" : "No";
    case Kind::mode:
        switch (value) {
        case 0: return "Normal";
        case 1: return "Mute";
        case 2: return "Solo";
        default: return number(v, "%d", buffer);
        }
    case Kind::rec_mode:
        switch (value) {
        case 0: return "Off";
        case 1: return "Record";
        case 2: return "Play";
        case 3: return "PlayMix";
        default: return number(v, "%d", buffer);
        }
    case Kind::output:
        switch (value) {
        case 0: return "StereoOut";
        case 1: return "Group1";
        case 2: return "Group2";
        case 3: return "Group3";
        case 4: return "Group4";
        default: return number(v, "%d", buffer);
        }
    }
    return nullptr;
}

} // namespace corvane
