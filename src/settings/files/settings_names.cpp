/*
 * Constant tables that tie the words of a settings file to control slots. In the two parameter
 * arrays the position is the slot, since slot_of returns the index of the match. The MIDI tables
 * carry the slot beside the name because they skip some slots.
 */
#include "settings/files/settings_names.h"

namespace corvane {

const char *const track_parameter_names[16] = {
    "level", "aux1",      "aux2", "aux3",  "aux4", "auxmode", "pan",  "eqlo",
    "eqmid", "eqmidfreq", "eqhi", "tmode", "rec",  "output",  "gain", "dist",
};

// Slots 0-10 match the track table; slot 11 is "mix" here but "tmode" there.
const char *const group_parameter_names[13] = {
    "level", "aux1", "aux2", "aux3", "aux4", "auxmode", "pan", "eqlo", "eqmid", "eqmidfreq", "eqhi", "mix", "gmode",
};

const char *const master_parameter_name = "level";

const char *const extra_high_freq_name = "hifreq";
const char *const extra_mid_width_name = "midwidth";
const char *const extra_low_freq_name = "lofreq";
const char *const extra_latency_name = "offset";
const char *const extra_asymmetry_name = "asymmetry";
const char *const extra_delay_name = "delaylen";

// The first eleven controls are the same for tracks and groups; "mute" is
// the strip's Mode (track slot 11, group slot 12).
const NamedSlot track_midi_slots[14] = {
    {"level", 0}, {"aux1", 1},  {"aux2", 2},      {"aux3", 3},  {"aux4", 4},  {"auxmode", 5}, {"pan", 6},
    {"eqlo", 7},  {"eqmid", 8}, {"eqmidfreq", 9}, {"eqhi", 10}, {"mute", 11}, {"gain", 14},   {"dist", 15},
};

// Slot 11 has no entry, so "mute" sits at position 11 but gives slot 12.
const NamedSlot group_midi_slots[12] = {
    {"level", 0}, {"aux1", 1}, {"aux2", 2},  {"aux3", 3},      {"aux4", 4},  {"auxmode", 5},
    {"pan", 6},   {"eqlo", 7}, {"eqmid", 8}, {"eqmidfreq", 9}, {"eqhi", 10}, {"mute", 12},
};

const NamedSlot master_midi_slots[1] = {{"level", 0}};

} // namespace corvane
