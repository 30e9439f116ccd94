// The parameter table, written once: the master fader, the 13-parameter group
// template (instantiated for groups 1-4 with the "G1-" ... "G4-" prefixes)
// and the 17 track parameters.
#include "console/parameters.h"

#include <cmath>
#include <cstdio>

namespace corvane {
namespace {

struct TemplateEntry {
    const char *name;
    int32_t kind, minimum, maximum, no_value, flags, default_value;
};

constexpr int32_t W = value_word, B = value_byte, S = value_switch;
constexpr int32_t ST = value_state;

// A row's position is its GroupParameter number, so the rows must keep that order: Pan, the
// seventh, is group_pan = 6. With a row left out the table would still compile, its last entry
// zeroed and its name null.
constexpr TemplateEntry group_template[group_template_count] = {
    {"Level", W, 0, 15000, 65535, ST, 10000},
    {"Aux1", W, 0, 32768, 65535, ST, 0},
    {"Aux2", W, 0, 32768, 65535, ST, 0},
    {"Aux3", W, 0, 32768, 65535, ST, 0},
    {"Aux4", W, 0, 32768, 65535, ST, 0},
    {"AuxMode", B, 0, 1, 255, ST, 0},
    {"Pan", B, 0, 128, 255, ST, 64},
    {"EqLo", B, 0, 128, 255, ST, 64},
    {"EqMid", B, 0, 128, 255, ST, 64},
    {"EqMidFreq", W, 20, 16000, 65535, ST, 2400},
    {"EqHi", B, 0, 128, 255, ST, 64},
    {"Mix", S, 0, 2, 255, ST, 1},
    {"Mode", B, 0, 2, 255, ST, 0},
};

struct TrackEntry {
    const char *name;
    const char *description;
    int32_t kind, minimum, maximum, no_value, flags, default_value;
};

// The position is the TrackParameter number here too. Marker is the one row flagged as an event;
// the others are state.
constexpr TrackEntry track_table[track_parameter_count] = {
    {"Level", "Level", W, 0, 15000, 65535, ST, 10000},
    {"Aux1", "Aux1", W, 0, 32768, 65535, ST, 0},
    {"Aux2", "Aux2", W, 0, 32768, 65535, ST, 0},
    {"Aux3", "Aux3", W, 0, 32768, 65535, ST, 0},
    {"Aux4", "Aux4", W, 0, 32768, 65535, ST, 0},
    {"AuxMode", "AuxMode", B, 0, 1, 255, ST, 0},
    {"Pan", "Pan", B, 0, 128, 255, ST, 64},
    {"EqLo", "EqLo", B, 0, 128, 255, ST, 64},
    {"EqMid", "EqMid", B, 0, 128, 255, ST, 64},
    {"EqMidFreq", "EqMidFreq", W, 20, 16000, 65535, ST, 2400},
    {"EqHi", "EqHi", B, 0, 128, 255, ST, 64},
    {"Mode", "Mode", B, 0, 2, 255, ST, 0},
    {"RecMode", "Record/Play", B, 0, 3, 255, ST, 0},
    {"Output", "Output", B, 0, 4, 255, ST, 0},
    {"Gain", "Gain", B, 0, 128, 255, ST, 64},
    {"Distortion", "Distortion", B, 0, 128, 255, ST, 0},
    {"Marker", "Marker", S, 0, 1, 255, value_event, 0},
};

// The rows point into group_names, so a copied Tables would still refer to the names of the
// original. Sixteen bytes hold the longest name: "G1-EqMidFreq" takes 12 and a terminating zero.
struct Tables {
    // Group names "G1-Level" ... "G4-Mode": name and description are the same.
    char group_names[group_count][group_template_count][16];
    ParameterSpec rows[parameter_count];
    int offsets[parameter_count]; // within the global block, or within one track block
    Tables() {
        int i = 0;
        rows[i++] = ParameterSpec{W, "Master", "Master Level", 0, 15000, 65535, ST, 10000};
        // The nesting must agree with global_index(): Pan of group 2 lands in row 1 + 13 * 1 + 6 =
        // 20.
        for (int g = 0; g < group_count; ++g)
            for (int k = 0; k < group_template_count; ++k) {
                const TemplateEntry &t = group_template[k];
                std::snprintf(group_names[g][k], sizeof group_names[g][k], "G%d-%s", g + 1, t.name);
                rows[i++] = ParameterSpec{t.kind,    group_names[g][k], group_names[g][k], t.minimum,
                                          t.maximum, t.no_value,        t.flags,           t.default_value};
            }
        for (const TrackEntry &t : track_table)
            rows[i++] = ParameterSpec{t.kind,    t.name,     t.description, t.minimum,
                                      t.maximum, t.no_value, t.flags,       t.default_value};
        int offset = 0;
        for (int p = 0; p < parameter_count; ++p) {
            // Track offsets count from the start of a track block, so the sum restarts at row 53.
            // Master takes 2 bytes and a group 6 words + 7 bytes = 19, which puts G2-Pan at 2 + 19
            // + 11 = 32.
            if (p == global_parameter_count) offset = 0;
            offsets[p] = offset;
            offset += rows[p].kind == W ? 2 : 1;
        }
    }
};

// A local static is initialised once even when several threads arrive together, and it keeps its
// address, so pointers from parameter_spec() stay valid.
const Tables &tables() {
    static const Tables t;
    return t;
}

} // namespace

const ParameterSpec *parameter_spec(int index) {
    if (index < 0 || index >= parameter_count) return nullptr;
    return &tables().rows[index];
}

// Gives -1 for a number out of range, which must not be used as a block index.
int global_value_offset(int index) {
    return index >= 0 && index < global_parameter_count ? tables().offsets[index] : -1;
}

int track_value_offset(int j) {
    return j >= 0 && j < track_parameter_count ? tables().offsets[global_parameter_count + j] : -1;
}

// A no-value comes back as stored, for the caller to tell apart. The word bytes 0x10 0x27 give
// 10000.
int read_packed_value(const uint8_t *block, int offset, const ParameterSpec &p) {
    if (p.kind == value_word) return block[offset] | (block[offset + 1] << 8);
    return block[offset];
}

int midi_parameter_value(const ParameterSpec &p, MidiLaw law, int data) {
    if (data < 0) data = 0;
    if (data > 127) data = 127;
    switch (law) {
    case MidiLaw::mode: return data >= 64 ? 1 : 0;
    // With maximum 16000, data 64 gives 20 * 800^(64/127), about 580.8, so 580.
    case MidiLaw::exponential: return static_cast<int>(20.0 * std::pow(p.maximum * 0.05, data / 127.0));
    case MidiLaw::linear: break;
    }
    // Multiplying first keeps the precision: Pan at 64 gives 128 * 64 / 127 = 64, its default.
    return p.minimum + (p.maximum - p.minimum) * data / 127;
}

// The value is not limited to the row's range; bits above the stored width are dropped, so 256 in
// a byte becomes 0.
void write_packed_value(uint8_t *block, int offset, const ParameterSpec &p, int value) {
    block[offset] = static_cast<uint8_t>(value & 0xff);
    if (p.kind == value_word) block[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xff);
}

} // namespace corvane
