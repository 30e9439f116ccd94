#include "host/host_services.h"

#include "host/mixer_machine.h"
#include "platform/platform.h"

namespace corvane::host {

void midi_out(const MachineInterface &m, int device, uint32_t message) {
    if (m.callbacks) m.callbacks->midi_out(device, message);
}

void register_extension(const MachineInterface &m, void *extension) {
    if (m.callbacks) m.callbacks->register_extension(extension);
}

MachineHandle this_machine(const MachineInterface &m) {
    return m.callbacks ? m.callbacks->this_machine() : nullptr;
}

void set_parameter(const MachineInterface &m, MachineHandle machine, int group, int track, int parameter,
                   int value) {
    if (m.callbacks) m.callbacks->set_parameter(machine, group, track, parameter, value);
}

bool transport_playing(const MachineInterface &m) {
    return m.callbacks && (m.callbacks->transport_flags() & 1) != 0;
}

void set_output_channels(const MachineInterface &m, MachineHandle machine, int channels) {
    if (m.callbacks) m.callbacks->set_output_channels(machine, channels);
}

void set_event_handler(const MachineInterface &m, MachineHandle machine, int event, EventHandler handler,
                       void *data) {
    if (m.callbacks) m.callbacks->set_event_handler(machine, event, handler, data);
}

MachineHandle find_machine(const MachineInterface &m, const char *name) {
    return m.callbacks && name ? m.callbacks->find_machine(name) : nullptr;
}

const MachineDescription *machine_info(const MachineInterface &m, MachineHandle machine) {
    return m.callbacks ? m.callbacks->machine_info(machine) : nullptr;
}

const char *machine_name(const MachineInterface &m, MachineHandle machine) {
    const char *name = m.callbacks ? m.callbacks->machine_name(machine) : nullptr;
    return name ? name : "";
}

namespace {

// Slots 48 and 49 of the host's table hold code addresses of that host.
bool table_has_position_slots(const HostCallbacks *callbacks) {
    const void *const *table = *reinterpret_cast<const void *const *const *>(callbacks);
    return platform::slot_points_to_code(table + 48) && platform::slot_points_to_code(table + 49);
}

} // namespace

bool song_position(MixerMachine &machine, int *position) {
    HostCallbacks *callbacks = machine.callbacks;
    if (!callbacks) return false;
    if (machine.song_position_query < 0) {
        machine.song_position_query =
            callbacks->probe_extensions(-2, -2) != nullptr && table_has_position_slots(callbacks) ? 1 : 0;
    }
    if (machine.song_position_query == 0) return false;
    if (callbacks->host_version() < 2) return false;
    *position = callbacks->song_position();
    return true;
}

} // namespace corvane::host
