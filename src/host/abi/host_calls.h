// The host's callback services, one named call each, over the callback
// table of a machine interface. Nothing else in the console indexes the
// host's callback table (the song-position query, which needs a check of the
// table first, is host::song_position in host/host_services.h).
//
// Every call copes with a host that set no callbacks (tests, a bare loader):
// it then does nothing and returns the safe value. Hosts may answer a name
// or a description with null: machine_name gives "" then.
//
// Threads: whichever thread the caller runs on; the host allows these calls
// from its audio and user-interface threads.
#pragma once

#include "host/abi/abi.h"

#include <cstdint>

namespace corvane::host {

inline void midi_out(const MachineInterface &m, int device, uint32_t message) {
    if (m.callbacks) m.callbacks->midi_out(device, message);
}

inline void register_extension(const MachineInterface &m, void *extension) {
    if (m.callbacks) m.callbacks->register_extension(extension);
}

inline MachineHandle this_machine(const MachineInterface &m) {
    return m.callbacks ? m.callbacks->this_machine() : nullptr;
}

inline void set_parameter(const MachineInterface &m, MachineHandle machine, int group, int track, int parameter,
                          int value) {
    if (m.callbacks) m.callbacks->set_parameter(machine, group, track, parameter, value);
}

// Bit 0 of the transport flags: the song plays.
inline bool transport_playing(const MachineInterface &m) {
    return m.callbacks && (m.callbacks->transport_flags() & 1) != 0;
}

inline void set_output_channels(const MachineInterface &m, MachineHandle machine, int channels) {
    if (m.callbacks) m.callbacks->set_output_channels(machine, channels);
}

inline void set_event_handler(const MachineInterface &m, MachineHandle machine, int event, EventHandler handler,
                              void *data) {
    if (m.callbacks) m.callbacks->set_event_handler(machine, event, handler, data);
}

inline MachineHandle find_machine(const MachineInterface &m, const char *name) {
    return m.callbacks && name ? m.callbacks->find_machine(name) : nullptr;
}

// Null when not known.
inline const MachineDescription *machine_info(const MachineInterface &m, MachineHandle machine) {
    return m.callbacks ? m.callbacks->machine_info(machine) : nullptr;
}

// Never null: "" when the host answers null.
inline const char *machine_name(const MachineInterface &m, MachineHandle machine) {
    const char *name = m.callbacks ? m.callbacks->machine_name(machine) : nullptr;
    return name ? name : "";
}

} // namespace corvane::host
