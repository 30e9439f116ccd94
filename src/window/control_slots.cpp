// The control slots of the three strip kinds, with the defaults, maxima and
// value-block places of the parameters they stand for.
#include "window/strip_view.h"

namespace corvane {
namespace {

// Track parameters 0-15 (Marker, 16, has no control), in the track block.
const ControlSlotSpec track_slots[16] = {
    {10000, 15000, true, 0},  // Level
    {0, 32768, true, 2},      // Aux1
    {0, 32768, true, 4},      // Aux2
    {0, 32768, true, 6},      // Aux3
    {0, 32768, true, 8},      // Aux4
    {0, 1, false, 10},        // AuxMode
    {64, 128, false, 11},     // Pan
    {64, 128, false, 12},     // EqLo
    {64, 128, false, 13},     // EqMid
    {2400, 16000, true, 14},  // EqMidFreq
    {64, 128, false, 16},     // EqHi
    {0, 2, false, 17},        // Mode
    {0, 3, false, 18},        // RecMode
    {0, 4, false, 19},        // Output
    {64, 128, false, 20},     // Gain
    {0, 128, false, 21},      // Distortion
};

// Group parameters 0-12 of group 0 in the global block (group g adds 19 g).
const ControlSlotSpec group_slots[13] = {
    {10000, 15000, true, 2},  // Level
    {0, 32768, true, 4},      // Aux1
    {0, 32768, true, 6},      // Aux2
    {0, 32768, true, 8},      // Aux3
    {0, 32768, true, 10},     // Aux4
    {0, 1, false, 12},        // AuxMode
    {64, 128, false, 13},     // Pan
    {64, 128, false, 14},     // EqLo
    {64, 128, false, 15},     // EqMid
    {2400, 16000, true, 16},  // EqMidFreq
    {64, 128, false, 18},     // EqHi
    {1, 2, false, 19},        // Mix
    {0, 2, false, 20},        // Mode
};

const ControlSlotSpec master_slot = {10000, 15000, true, 0}; // Master

} // namespace

int32_t control_slot_count(StripKind kind) {
    return kind == StripKind::track ? 16 : kind == StripKind::group ? 13 : 1;
}

int32_t mode_slot(StripKind kind) { return kind == StripKind::track ? 11 : kind == StripKind::group ? 12 : -1; }

const ControlSlotSpec *control_slot(StripKind kind, int32_t c) {
    if (c < 0 || c >= control_slot_count(kind))
        return nullptr;
    switch (kind) {
    case StripKind::track: return &track_slots[c];
    case StripKind::group: return &group_slots[c];
    case StripKind::master: return &master_slot;
    }
    return nullptr;
}

ParameterAddress parameter_address(StripKind kind, int32_t index, int32_t c) {
    switch (kind) {
    case StripKind::master: return ParameterAddress{1, 0, 0};
    case StripKind::group: return ParameterAddress{1, 0, 1 + 13 * index + c};
    case StripKind::track: return ParameterAddress{2, index, c};
    }
    return ParameterAddress{0, 0, 0};
}

int32_t described_parameter(StripKind kind, int32_t index, int32_t c) {
    ParameterAddress a = parameter_address(kind, index, c);
    return a.kind == 2 ? 53 + c : a.parameter;
}

} // namespace corvane
