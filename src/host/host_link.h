// The host services the console's subsystems reach through HostPort
// (console/host_port.h), over the machine's callbacks (host/abi/host_calls.h),
// the song-position query (host_services.h), the aux-bus library
// (auxbus.h) and the user-interface thread's task queue.
//
// Threads: as HostPort says for each operation.
#pragma once

#include "console/host_port.h"

namespace corvane {

class MixerMachine;

class HostLink final : public HostPort {
public:
    explicit HostLink(MixerMachine &machine) : machine_(machine) {}
    HostLink(const HostLink &) = delete;
    HostLink &operator=(const HostLink &) = delete;

    void set_parameter(int group, int track, int parameter, int value) override;
    bool transport_playing() override;
    bool song_position(int *position) override;
    const char *machine_name() override;
    void midi_out(int device, uint32_t message) override;
    void aux_send(const AuxConnection &connection, const float *samples, int frames) override;
    void aux_connect(AuxConnection &connection, int32_t channel_id) override;
    void post_directory_question() override;
    void choose_wave_directory() override;

private:
    MixerMachine &machine_;
};

} // namespace corvane
