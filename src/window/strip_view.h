// The window's mirror of one strip (StripView), of one meter channel
// (MeterChannel) and the place of one skin part on screen (PartLayout), and
// the table of the control slots: which parameter a slot of a strip kind
// stands for, its default and its maximum.
//
// A control slot c is the control's id in the skin: tracks 0-15 (Level,
// Aux1-Aux4, AuxMode, Pan, EqLo, EqMid, EqMidFreq, EqHi, Mode, RecMode,
// Output, Gain, Distortion), groups 0-12 (Level, Aux1-Aux4, AuxMode, Pan,
// EqLo, EqMid, EqMidFreq, EqHi, Mix, Mode), the master 0 (Master Level).
//
// Threads: fields the audio thread writes (value, controller is read there,
// the meter's level, interval_max and fresh) are relaxed atomics; the rest
// is read and written with the window lock held.
#pragma once

#include <atomic>
#include <cstdint>

#include "console/parameters.h"
#include "settings/files/settings_target.h"
#include "window/pixels.h"

namespace corvane {

constexpr int32_t window_tracks = 64;
constexpr int32_t window_groups = 4;
constexpr int32_t max_control_slots = 16; // tracks; groups use 13, the master 1
constexpr int32_t dirty_flags_per_strip = 20;
constexpr int32_t strip_name_length = 19; // characters, then a zero
constexpr int32_t eq_mid_freq_slot = 9;

// Number of control slots of a strip kind (16, 13, 1).
int32_t control_slot_count(StripKind kind);
// The mode slot whose feedback follows the Mode rule (track 11, group 12),
// or -1 for the master.
int32_t mode_slot(StripKind kind);

// The parameter a control slot stands for (for groups the template
// parameter, the same for every group), or null past the kind's slots.
const ParameterSpec *control_slot(StripKind kind, int32_t c);
// Where the slot's value sits in its value block: the global block for the
// master and the groups, the track's own block for a track.
int32_t slot_value_offset(StripKind kind, int32_t index, int32_t c);
// How MIDI input moves the slot's parameter.
MidiLaw slot_midi_law(StripKind kind, int32_t c);

// The parameter number toward the host for a control slot of a strip:
// kind 1 (global) with strip 0 and parameter 0 (master) or 1 + 13 g + c, or
// kind 2 (track) with the track and c.
struct ParameterAddress {
    int32_t kind;
    int32_t strip;
    int32_t parameter;
};
ParameterAddress parameter_address(StripKind kind, int32_t index, int32_t c);
// The combined table's index describe_value takes: the global parameter,
// or 53 + c for a track.
int32_t described_parameter(StripKind kind, int32_t index, int32_t c);

struct MeterChannel {
    // Written by the audio thread (feed_meter) and by the refresh thread.
    std::atomic<int32_t> level{0};
    std::atomic<int32_t> interval_max{0};
    std::atomic<int32_t> fresh{0};
    // Refresh thread and window thread, under the lock.
    int32_t drawn = 0;
    int32_t shown = 0;
    int32_t peak = 0;
    int32_t peak_age = 0;
    // What the back buffer holds of the meter since the last meter refresh
    // drew it from the composed frames: where it showed (the meter cut to
    // the clip) and the tops of its lit rows and of its peak mark. Empty
    // when unknown: anything else drew there since, or the meter was drawn
    // whole. A refresh then redraws only the rows that change.
    Rect painted;
    int32_t painted_lit_top = 0;
    int32_t painted_mark_top = 0;
    // The rows a meter refresh drew and has not yet copied to the screen.
    Rect unshown;
};

// `shown` value that forces the next redraw of a meter.
constexpr int32_t meter_force_redraw = 100000;

struct StripView {
    int32_t x = 0;      // left edge in client coordinates (layout pass)
    uint8_t docked = 0; // 1: sits in the docked area at the right edge
    int32_t default_value[max_control_slots] = {};
    int32_t maximum[max_control_slots] = {};
    std::atomic<int32_t> value[max_control_slots] = {};
    // MIDI controller + 1 bound to the slot, 0 none (the machine's binding
    // table mirrored; read by the audio thread for feedback).
    std::atomic<int32_t> controller[max_control_slots] = {};
    MeterChannel meters[2]; // the master uses both (left, right)
    char name[strip_name_length + 1] = {};
};

struct PartLayout {
    uint8_t hidden = 0;
    int32_t button_y = 0; // client y of the part's hide button
    int32_t source_y = 0; // where the part lies in the strip backgrounds
    int32_t source_height = 0;
    int32_t client_y = 0;      // where it is shown
    int32_t client_height = 0; // 0 while hidden
};

} // namespace corvane
