/*
 * Gives the song position only after the probe, the table check and the version check pass; the
 * first two are cached per machine, the version is asked each time.
 */
#include "host/host_services.h"

#include "host/mixer_machine.h"
#include "platform/platform.h"

namespace corvane::host {

namespace {

// Slots 48 and 49 of the host's table hold code addresses of that host.
bool table_has_position_slots(const HostCallbacks *callbacks) {
    // The object begins with its table pointer, so one dereference yields the slots.
    const void *const *table = *reinterpret_cast<const void *const *const *>(callbacks);
    return platform::slot_points_to_code(table + 48) && platform::slot_points_to_code(table + 49);
}

} // namespace

bool song_position(MixerMachine &machine, int *position) {
    HostCallbacks *callbacks = machine.callbacks;
    // Returns before the cache is set, so a later call can still check.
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
