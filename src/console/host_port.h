// What the console's subsystems ask of the host they run in: entering a
// parameter change, the transport and the song position, this machine's
// name, MIDI out, the aux-bus channels and the wave-directory question.
// The machine (host/host_link.h) implements it over the host's callbacks
// and companion libraries; tests may give their own.
//
// Every operation copes with a host that offers nothing (no callbacks, no
// aux-bus library): it then does nothing and answers the safe value.
#pragma once

#include "console/strip_state.h"

#include <cstdint>

namespace corvane {

class HostPort {
public:
    // Any thread: the host writes the value into the value blocks before
    // the next tick (parameters reach the engine only that way).
    virtual void set_parameter(int group, int track, int parameter, int value) = 0;
    // Audio thread (tick): bit 0 of the host's transport flags, the song
    // plays.
    virtual bool transport_playing() = 0;
    // Audio thread (tick): the song position in ticks into `position`;
    // false when the host has no song-position query.
    virtual bool song_position(int *position) = 0;
    // User-interface thread: the host's name of this machine; never null,
    // "" when the host does not say.
    virtual const char *machine_name() = 0;
    // Any thread: one MIDI message to the host's device `device`.
    virtual void midi_out(int device, uint32_t message) = 0;
    // Audio thread: one aux channel's block to the aux bus (nothing while
    // the channel is not connected).
    virtual void aux_send(const AuxConnection &connection, const float *samples, int frames) = 0;
    // User-interface thread (song load): reconnects a saved channel id.
    virtual void aux_connect(AuxConnection &connection, int32_t channel_id) = 0;
    // Audio thread: asks the user-interface thread to run the
    // wave-directory question (answer_directory_question,
    // recording/record_play.h) from its message loop. Never waits.
    virtual void post_directory_question() = 0;
    // User-interface thread: the "Set wave directory..." dialog; the chosen
    // directory is set when the user confirms one.
    virtual void choose_wave_directory() = 0;

protected:
    ~HostPort() = default;
};

} // namespace corvane
