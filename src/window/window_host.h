// What the mixer window needs from the machine that owns it, and nothing
// more: the window reaches the console only through this interface (the
// machine implements it; tests and tools hand in their own).
//
// Controls are addressed toward the machine and the host as (kind, strip,
// parameter): kind 1 global, strip 0, parameter 0 for the master level or
// 1 + 13 * g + c for group g (0-3); kind 2 track, strip the track index,
// parameter c.
//
// Threads, per operation: "audio" operations are called on the host's
// audio thread from sync_from_engine and must neither lock nor allocate;
// "window" operations on the user-interface thread (which runs the
// window's messages and its dialogs).
#pragma once

#include <cstdint>

namespace corvane {

class WindowHost {
public:
    // audio: tracks in use, 2-64.
    virtual int32_t track_count() const = 0;
    // audio: the value blocks the host wrote before this tick: the 78-byte
    // global block and the 23-byte block of a track (0-63).
    virtual const uint8_t *global_values() const = 0;
    virtual const uint8_t *track_values(int32_t track) const = 0;
    // audio: the MIDI channel of the console (0-15) and the host's MIDI
    // output: device, message = status | data1 << 8 | data2 << 16.
    virtual int32_t midi_channel() const = 0;
    virtual void midi_out(int32_t device, uint32_t message) = 0;

    // window: a strip's name as the engine holds it (kind 1 group 0-3,
    // kind 2 track 0-63), copied into `out` (20 bytes, zero-terminated).
    virtual void strip_name(int32_t kind, int32_t index, char *out) const = 0;
    // window: the value in words for a parameter of the combined table
    // (0-52 global, 53-69 track), written into `buffer` (16 bytes) or a
    // constant text; null for no description.
    virtual const char *describe_value(int32_t parameter, int32_t value, char *buffer) = 0;
    // window: a control change entered through the host at once.
    virtual void set_parameter(int32_t kind, int32_t strip, int32_t parameter, int32_t value) = 0;
    // window: a button press: entered at once, or held for the loop point
    // while punch-in is on.
    virtual void queue_parameter_change(int32_t kind, int32_t strip, int32_t parameter, int32_t value) = 0;
    // window: the title of the window, the host's name of this machine
    // (null counts as empty).
    virtual const char *machine_name() = 0;
    // window: the native window that owns the mixer window and the
    // dialogs (the host's window in the foreground when the machine was
    // loaded), or null.
    virtual void *owner_window() const = 0;
    // window: where the skin is ("<host folder>\Gear\Effects\corvane.gfx");
    // empty when the host folder is not known.
    virtual const char *skin_path() const = 0;
    // window: set when no window can be had for this machine (the skin did
    // not load, or the window could not be created); while set, open,
    // close and set_track_count do nothing.
    virtual bool window_unavailable() const = 0;
    virtual void set_window_unavailable(bool unavailable) = 0;

    // The dialogs of the window (extra parameters, rename, bind) reach the
    // strips' settings, the binding table and the settings files through
    // an interface of their own beside this one.

protected:
    ~WindowHost() = default;
};

} // namespace corvane
