// The ranges of the strip and console settings that have no host parameter,
// as the extra-parameters dialog enforces them (its edits and up-down
// controls). Every reader of outside data that writes these settings (song
// load, settings import) limits its values with the same table, so the
// engine can trust them: the delay indexes a 4096-frame ring, the loop
// length is a divisor, the frequencies and the width feed the filter designs
// (a low shelf at 0 Hz would divide by zero).
//
// Also the validity of a MIDI binding's key: it must name one parameter that
// exists, so that MIDI control and the window's binding mirror can index
// their tables with it.
//
// Pure functions; any thread.
#pragma once

#include "console/parameters.h"
#include "console/strip_state.h"

#include <cmath>
#include <cstdint>

namespace corvane {

struct SettingRange {
    int32_t minimum;
    int32_t maximum;
};

namespace limits {

constexpr SettingRange high_freq{100, 20000}; // Hz, "Hi freq"
constexpr SettingRange mid_width{1, 80};      // tenths of an octave, "Mid width"
constexpr SettingRange low_freq{20, 20000};   // Hz, "Low freq"
// The dialog shows and edits asymmetry / 3 within -10000..10000.
constexpr SettingRange asymmetry_shown{-10000, 10000};
constexpr float asymmetry_factor = 3.0f;
constexpr SettingRange delay{-1700, 1700};          // frames, "Output delay"
constexpr SettingRange latency_adjust{-6000, 6000}; // ms or frames, "Playback latency adjust"
constexpr SettingRange loop_length{1, 1024};        // ticks, "Loop length"
constexpr SettingRange loop_offset{0, 1024};        // ticks, "Loop offset"
constexpr SettingRange midi_channel{0, 15};         // "Midi channel" entries "1" to "16"
constexpr SettingRange controller{0, 128};          // controller number + 1; 0 is "off"

} // namespace limits

// The nearest value of the range.
constexpr int32_t limit_to(SettingRange r, int32_t v) {
    return v < r.minimum ? r.minimum : v > r.maximum ? r.maximum : v;
}

constexpr bool within(SettingRange r, int32_t v) { return v >= r.minimum && v <= r.maximum; }

// A distortion offset in sample units, limited to what the dialog can set
// (+-30000): for files written by hand (settings import). A value that is not
// a number gives `fallback`.
inline float limit_asymmetry(float v, float fallback) {
    if (!std::isfinite(v)) return fallback;
    const float lo = limits::asymmetry_shown.minimum * limits::asymmetry_factor;
    const float hi = limits::asymmetry_shown.maximum * limits::asymmetry_factor;
    return v < lo ? lo : v > hi ? hi : v;
}

// A distortion offset a song holds: any finite value is kept as saved (the
// dialog's range is not the song's); one that is not a number gives
// `fallback`.
inline float finite_asymmetry(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// The offset as the gain stage uses it. Beyond +-1e30 sample units the
// soft clipper is flat in single precision (atan(b x + d) equals atan(d) for
// every sample, so the output is 0 whatever the offset), and d = k x offset
// must stay finite: limiting there changes no output. Not a number: the
// default 3000.
inline float usable_asymmetry(float v) {
    constexpr float flat = 1.0e30f;
    if (!std::isfinite(v)) return 3000.0f;
    return v < -flat ? -flat : v > flat ? flat : v;
}

// True when the binding's key names one existing parameter and its
// controller is "off" or 0-127 (+1): the master level (global, strip -1,
// parameter 0), a group template parameter (global, strip 0-3, parameter
// 0-12 at host parameter 1 + 13 * strip + parameter) or a track parameter
// (track group, strip 0-63 as the host track, parameter 0-16).
inline bool binding_valid(const MidiBinding &b) {
    if (!within(limits::controller, b.controller)) return false;
    if (b.host_group == 1) {
        if (b.host_track < 0 || b.host_track >= max_tracks) return false;
        if (b.strip == -1) return b.param == 0 && b.host_param == global_master;
        return b.strip >= 0 && b.strip < group_count && b.param >= 0 && b.param < group_template_count &&
               b.host_param == global_index(b.strip + 1, b.param);
    }
    if (b.host_group == 2)
        return b.strip >= 0 && b.strip < max_tracks && b.host_track == b.strip && b.param >= 0 &&
               b.param < track_parameter_count && b.host_param == b.param;
    return false;
}

} // namespace corvane
