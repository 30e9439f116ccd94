// The control slots of the three strip kinds over the console's parameter
// table: a track's slot c is track parameter c, a group's slot c template
// parameter c of that group, the master's slot the master fader.
#include "window/strip_view.h"

namespace corvane {

int32_t control_slot_count(StripKind kind) {
    return kind == StripKind::track ? 16 : kind == StripKind::group ? group_template_count : 1;
}

int32_t mode_slot(StripKind kind) {
    return kind == StripKind::track ? track_mode : kind == StripKind::group ? group_mode : -1;
}

const ParameterSpec *control_slot(StripKind kind, int32_t c) {
    if (c < 0 || c >= control_slot_count(kind)) return nullptr;
    switch (kind) {
    case StripKind::track: return track_parameter_spec(c);
    case StripKind::group: return global_parameter_spec(global_index(1, c));
    case StripKind::master: return global_parameter_spec(global_master);
    }
    return nullptr;
}

int32_t slot_value_offset(StripKind kind, int32_t index, int32_t c) {
    switch (kind) {
    case StripKind::track: return track_value_offset(c);
    case StripKind::group: return global_value_offset(global_index(index + 1, c));
    case StripKind::master: break;
    }
    return global_value_offset(global_master);
}

MidiLaw slot_midi_law(StripKind kind, int32_t c) {
    if (c == mode_slot(kind)) return MidiLaw::mode;
    if (c == eq_mid_freq_slot && kind != StripKind::master) return MidiLaw::exponential;
    return MidiLaw::linear;
}

ParameterAddress parameter_address(StripKind kind, int32_t index, int32_t c) {
    switch (kind) {
    case StripKind::master: return ParameterAddress{1, 0, global_master};
    case StripKind::group: return ParameterAddress{1, 0, global_index(index + 1, c)};
    case StripKind::track: return ParameterAddress{2, index, c};
    }
    return ParameterAddress{0, 0, 0};
}

int32_t described_parameter(StripKind kind, int32_t index, int32_t c) {
    const ParameterAddress a = parameter_address(kind, index, c);
    return a.kind == 2 ? global_parameter_count + c : a.parameter;
}

} // namespace corvane
