#include "host/host_link.h"

#include "host/auxbus.h"
#include "host/host_services.h"
#include "host/mixer_machine.h"
#include "platform/platform.h"
#include "recording/record_play.h"

namespace corvane {

namespace {

// The posted wave-directory question, on the user-interface thread. Posted
// with the machine as its key: destroy drops it (cancel_posted_tasks).
void ask_for_directory(void *argument) {
    MixerMachine &machine = *static_cast<MixerMachine *>(argument);
    answer_directory_question(machine.console, machine.host_port);
}

} // namespace

void HostLink::set_parameter(int group, int track, int parameter, int value) {
    host::set_parameter(machine_, machine_.host_machine, group, track, parameter, value);
}

bool HostLink::transport_playing() { return host::transport_playing(machine_); }

bool HostLink::song_position(int *position) { return host::song_position(machine_, position); }

const char *HostLink::machine_name() { return host::machine_name(machine_, machine_.host_machine); }

void HostLink::midi_out(int device, uint32_t message) { host::midi_out(machine_, device, message); }

void HostLink::aux_send(const AuxConnection &connection, const float *samples, int frames) {
    corvane::aux_send(connection, samples, frames);
}

void HostLink::aux_connect(AuxConnection &connection, int32_t channel_id) { aux_connect_input(connection, channel_id); }

void HostLink::post_directory_question() { platform::post_task(ask_for_directory, &machine_); }

// The command "Set wave directory...", through the slot so that it runs
// guarded like every host call.
void HostLink::choose_wave_directory() { machine_.command(0); }

} // namespace corvane
