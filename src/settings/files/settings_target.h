// What the settings files read and write: the console as the mixer window
// sees it. The window implements this interface over its own mirror of the
// strips (`value`[c], `controller`[c] of each StripView) and over the
// machine (strip settings, the binding table, the host's set_parameter).
//
// The settings code limits every value before it calls a setter (the
// ranges of engine/setting_limits.h and of the parameter table): an
// implementation stores what it is given.
//
// Threads: user-interface thread only (the extra-parameters dialog's
// "Commands..." menu). Strip settings change while audio runs; the
// implementation hands them over as the engine expects (atomics, a design
// request for the filter sections).
#pragma once

#include "console/strip_state.h"

#include <cstdint>
#include <memory>

namespace corvane {

// The same numbering as the window's strip kinds.
enum class StripKind : int32_t { master = 0, group = 1, track = 2 };

// One strip: track 0-63, group 0-3, or the master (index 0).
struct StripRef {
    StripKind kind = StripKind::track;
    int index = 0;
    bool operator==(const StripRef &o) const { return kind == o.kind && index == o.index; }
};

inline StripRef track_strip(int t) { return {StripKind::track, t}; }
inline StripRef group_strip(int g) { return {StripKind::group, g}; }
inline StripRef master_strip() { return {StripKind::master, 0}; }

// The strip settings that are not host parameters (integers; the
// distortion offset is a float of its own). Groups have only the first
// three.
enum class StripExtra { high_freq, mid_width, low_freq, latency_adjust, latency_in_ms, delay };

// True when a binding belongs to `strip` the way "(clearmidi)" counts it:
// a track's bindings are those of host group 2 on its host track; a
// group's those of host group 1 with its strip index; the master's those of
// host group 1 with strip -1.
inline bool binding_of_strip(const MidiBinding &b, StripRef strip) {
    switch (strip.kind) {
    case StripKind::track: return b.host_group == 2 && b.host_track == strip.index;
    case StripKind::group: return b.host_group == 1 && b.strip == strip.index;
    case StripKind::master: return b.host_group == 1 && b.strip == -1;
    }
    return false;
}

class SettingsTarget {
public:
    // Tracks in use (2-64).
    virtual int tracks_in_use() const = 0;

    // The window's mirror: the value a control shows and its controller
    // number + 1 (0: none). c is the control slot of the strip kind.
    virtual int control_value(StripRef strip, int c) const = 0;
    virtual int control_controller(StripRef strip, int c) const = 0;
    virtual void set_control_controller(StripRef strip, int c, int controller) = 0;

    // Strip settings. Setting a frequency or the width redesigns that
    // filter section (before the strip's next block).
    virtual int32_t strip_extra(StripRef strip, StripExtra which) const = 0;
    virtual void set_strip_extra(StripRef strip, StripExtra which, int32_t value) = 0;
    virtual float asymmetry(int track) const = 0; // distortion offset in sample units
    virtual void set_asymmetry(int track, float value) = 0;

    // Enters a parameter change through the host (host group 1 global,
    // 2 track).
    virtual void set_parameter(int host_group, int host_track, int host_param, int value) = 0;

    // The machine's binding table: bind_controller adds a binding for the
    // key (or changes the controller of the binding with the same key);
    // false when the key is new and the table is full. remove_first_binding
    // removes the first binding of the strip in table order (binding_of_strip;
    // the last binding takes its place) and tells which one it was; false
    // when the strip has none.
    virtual bool bind_controller(const MidiBinding &key, int controller) = 0;
    virtual bool remove_first_binding(StripRef strip, MidiBinding *removed) = 0;

    // The owner of the file dialogs and message boxes (the extra-parameters
    // dialog's window handle, or null).
    virtual void *dialog_owner() const = 0;
    // After an import: the strip area is recomposed (the window replaces
    // its pending region with the strip area and asks for that alone).
    virtual void request_strip_area_redraw() = 0;
    // Expires when the console goes away. The settings code holds it across
    // every modal loop it runs (file dialogs, message boxes) and touches the
    // target again only while it has not expired: the user can delete the
    // machine in the host while a file dialog is open.
    virtual std::weak_ptr<const void> lifetime() const = 0;

protected:
    ~SettingsTarget() = default;
};

} // namespace corvane
