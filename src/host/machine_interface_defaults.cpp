// Default bodies of the host's machine interface. The slots the console
// leaves alone still pop the bytes the host pushed (thiscall), and return
// what the host expects from a machine that does not use them.
#include "host/abi/abi.h"

namespace corvane {

void *MachineInterface::destroy(unsigned) { return this; }
void MachineInterface::init(DataInput *) {}
void MachineInterface::tick() {}
bool MachineInterface::work(float *, int, int) { return false; }
bool MachineInterface::work_stereo(float *, float *, int, int) { return false; }
void MachineInterface::stop() {}
void MachineInterface::save(DataOutput *) {}
void MachineInterface::attributes_changed() {}
void MachineInterface::command(int) {}
void MachineInterface::set_track_count(int) {}
void MachineInterface::mute_track(int) {}
bool MachineInterface::is_track_muted(int) { return false; }
void MachineInterface::midi_note(int, int, int) {}
void MachineInterface::event(uint32_t) {}
const char *MachineInterface::describe_value(int, int) { return nullptr; }
const void *MachineInterface::envelope_infos() { return nullptr; }
bool MachineInterface::play_wave(int, int, float) { return false; }
void MachineInterface::stop_wave() {}
int MachineInterface::wave_envelope_position(int) { return -1; }

} // namespace corvane
