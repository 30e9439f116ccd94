// A console for the parameter tests: the in-process test host, with the
// host's handle known to the machine (as after load_state), and shorthand
// for the host parameter numbers.
#pragma once

#include "console/parameters.h"
#include "host/mixer_machine.h"
#include "support/test_host.h"

namespace corvane::test {

constexpr int global = 1; // host group of global parameters
constexpr int track = 2;  // host group of track parameters

class ParamConsole : public Console {
public:
    explicit ParamConsole(int tracks = 8, int samples_per_tick = 5512)
        : Console(tracks, nullptr, 44100, samples_per_tick) {
        machine->host_machine = host.handle;
    }
    MixerMachine &m() { return *machine; }
    ChannelStrip &strip(int t) { return machine->console.tracks[t]; }
    ChannelStrip &group(int g) { return machine->console.groups[g - 1]; } // groups 1-4
    // Queues a track value and ticks.
    void tick_track(int t, int parameter, int value) {
        set(track, t, parameter, value);
        tick();
    }
};

} // namespace corvane::test
