// Arbitrary bytes as the song data of a console: init reads the input list
// and the derived state from them, and every setting the engine trusts to a
// range (frequencies, width, delay, loop, channel, bindings) must lie in
// it. The restored inputs are then adopted and moved by track-count
// changes; last, the console reads back what it saved after the first init
// and must save the same bytes again.
//
// One machine serves every run, and init runs on it again for each input,
// as the reader is the work under test: a machine is megabytes, and
// building one costs more than reading a song. No run ticks or mixes on it,
// so a run depends only on what init reads (init starts the input list over
// and the song data rewrites every setting it holds).
#include "console/setting_limits.h"
#include "host/mixer_machine.h"
#include "platform/platform.h"
#include "platform/posix/stand_ins.h"
#include "support/test_host.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace corvane;

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

bool terminated(const char *text, size_t bytes) { return std::memchr(text, 0, bytes) != nullptr; }

void check_strip(const ChannelStrip &s) {
    require(within(limits::high_freq, s.high_freq.load()));
    require(within(limits::mid_width, s.mid_width.load()));
    require(within(limits::low_freq, s.low_freq.load()));
    require(within(limits::delay, s.delay.load()));
    require(std::isfinite(s.asymmetry.load()));
    require(terminated(s.name, sizeof s.name) && terminated(s.take_path, sizeof s.take_path));
}

// What the engine trusts after a load.
void check_settings(const ConsoleState &m) {
    for (const ChannelStrip &s : m.tracks) check_strip(s);
    for (const ChannelStrip &s : m.groups) check_strip(s);
    require(within(limits::loop_length, m.loop_length.load()));
    require(within(limits::loop_offset, m.loop_offset.load()));
    require(within(limits::midi_channel, m.midi_channel.load()));
    const BindingTable::Table &bindings = m.bindings.published();
    require(bindings.count >= 0 && bindings.count <= max_bindings);
    for (int i = 0; i < bindings.count; ++i) require(binding_valid(bindings.entries[i]));
    require(terminated(m.wave_dir, sizeof m.wave_dir));
}

struct Session {
    test::TestHost host;
    TimingRecord timing{};
    MixerMachine *machine = new MixerMachine;
    Session() {
        timing.beats_per_minute = 126;
        timing.ticks_per_beat = 4;
        timing.sample_rate = 44100;
        timing.samples_per_tick = 5512;
        machine->timing = &timing;
        machine->callbacks = &host;
    }
    void init(const std::vector<uint8_t> &song) {
        test::MemoryInput input(song);
        machine->init(&input);
        machine->set_track_count(8);
    }
    std::vector<uint8_t> save() {
        test::MemoryOutput out;
        machine->save(&out);
        return out.bytes;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Session *session = new Session;
    Session &s = *session;
    platform::stand_in::reset(); // no message boxes or registry piling up across runs
    s.host.parameter_changes.clear();
    s.host.machines.clear();
    s.host.names.clear();
    MixerMachine &m = *s.machine;

    s.init(std::vector<uint8_t>(data, data + size));
    check_settings(m.console);
    const std::vector<uint8_t> saved = s.save();

    int adopt = m.input_state ? m.input_state->pending : 0;
    if (adopt > 64) adopt = 64;
    for (int i = 0; i < adopt; ++i) {
        std::string name = "in" + std::to_string(i);
        s.host.add_machine(name);
        m.extension.add_input(name.c_str(), i % 2 == 0);
    }
    m.set_track_count(3);
    m.set_track_count(8);
    platform::run_posted_tasks(); // the deferred questions, answered by default

    // What the console wrote, it reads back and writes unchanged.
    s.init(saved);
    check_settings(m.console);
    require(s.save() == saved);
    return 0;
}
