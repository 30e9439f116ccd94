// Input connection slots of the extended interface and the machine's
// derived operations for inputs.
#include "host/mixer_machine.h"

#include <cstring>

namespace corvane {

void ExtendedInterface::add_input(const char *, bool) {}
void ExtendedInterface::delete_input(const char *) {}
void ExtendedInterface::rename_input(const char *, const char *) {}
void ExtendedInterface::input_audio(const float *, int, float) {}
void ExtendedInterface::set_input_channels(const char *, bool) {}

void MixerMachine::track_name(int track, char *destination) {
    if (!destination) return;
    destination[0] = '\0';
    if (track >= 0 && track < max_tracks) std::memcpy(destination, tracks[track].name, strip_name_bytes);
}

bool MixerMachine::place_new_input(MachineHandle) { return false; }
void MixerMachine::input_removed(MachineHandle) {}
void MixerMachine::track_inputs_changed(int) {}

} // namespace corvane
