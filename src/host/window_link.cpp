/*
 * Forwards the mixer window's questions and edits to one machine, caching nothing, so state is
 * read at the moment of the call. Edits leave by two routes: straight to the host port, or through
 * the engine's deferred changes.
 */
#include "host/window_link.h"

#include "engine/deferred.h"
#include "engine/describe_value.h"
#include "host/mixer_machine.h"

#include <cstring>

namespace corvane {

int32_t WindowLink::track_count() const { return machine_.console.track_count; }

const uint8_t *WindowLink::global_values() const { return machine_.console.global_block; }

// Points into the console's own storage, where the blocks lie back to back: track 3 starts at 3 *
// track_block_bytes. The limit is max_tracks, not track_count, so tracks beyond the current count
// still answer.
const uint8_t *WindowLink::track_values(int32_t track) const {
    if (track < 0 || track >= max_tracks) return nullptr;
    return machine_.console.track_blocks + size_t(track) * track_block_bytes;
}

int32_t WindowLink::midi_channel() const { return machine_.console.midi_channel.load(std::memory_order_relaxed); }

void WindowLink::midi_out(int32_t device, uint32_t message) { machine_.host_port.midi_out(device, message); }

// Kind 1 is a group and kind 2 a track; another kind or a bad index gives an empty text. `out`
// needs room for strip_name_bytes, since a hit copies the whole field.
void WindowLink::strip_name(int32_t kind, int32_t index, char *out) const {
    const ChannelStrip *strip = nullptr;
    if (kind == 1 && index >= 0 && index < group_count) strip = &machine_.console.groups[index];
    if (kind == 2 && index >= 0 && index < max_tracks) strip = &machine_.console.tracks[index];
    if (!strip) {
        out[0] = 0;
        return;
    }
    std::memcpy(out, strip->name, strip_name_bytes);
}

const char *WindowLink::describe_value(int32_t parameter, int32_t value, char *buffer) {
    return describe_parameter_value(parameter, value, buffer);
}

void WindowLink::set_parameter(int32_t kind, int32_t strip, int32_t parameter, int32_t value) {
    machine_.host_port.set_parameter(kind, strip, parameter, value);
}

void WindowLink::queue_parameter_change(int32_t kind, int32_t strip, int32_t parameter, int32_t value) {
    // Needs the qualifier: this member hides the engine's function of the same name.
    corvane::queue_parameter_change(machine_.console, machine_.host_port, kind, strip, parameter, value);
}

const char *WindowLink::machine_name() { return machine_.host_port.machine_name(); }

void *WindowLink::owner_window() const { return machine_.host_window; }

bool WindowLink::window_unavailable() const { return machine_.window_unavailable; }

void WindowLink::set_window_unavailable(bool unavailable) { machine_.window_unavailable = unavailable; }

} // namespace corvane
