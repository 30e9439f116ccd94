// The host's callback services, one named call each. Nothing else in the
// console indexes the host's callback table.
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

namespace corvane {

class MixerMachine;

namespace host {

void midi_out(const MachineInterface &m, int device, uint32_t message);
void register_extension(const MachineInterface &m, void *extension);
MachineHandle this_machine(const MachineInterface &m);
void set_parameter(const MachineInterface &m, MachineHandle machine, int group, int track, int parameter,
                   int value);
// Bit 0 of the transport flags: the song plays.
bool transport_playing(const MachineInterface &m);
void set_output_channels(const MachineInterface &m, MachineHandle machine, int channels);
void set_event_handler(const MachineInterface &m, MachineHandle machine, int event, EventHandler handler,
                       void *data);
MachineHandle find_machine(const MachineInterface &m, const char *name);
// Null when not known.
const MachineDescription *machine_info(const MachineInterface &m, MachineHandle machine);
// Never null: "" when the host answers null.
const char *machine_name(const MachineInterface &m, MachineHandle machine);

// The song position in ticks when the host offers the query: probe (-2, -2)
// nonzero, the table's slots 48 and 49 pointing into code, and host version
// 2 or more. The table check runs once per machine and its outcome is kept
// in `machine.song_position_query`. False when there is no such query.
bool song_position(MixerMachine &machine, int *position);

} // namespace host
} // namespace corvane
