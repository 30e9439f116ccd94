/*
 * Runs a MixerMachine inside a test, without a real host. TestHost records what the machine asks
 * for and answers its lookups from maps, while Console owns the machine and connects it to that
 * host and to fixed timing. Parameter changes, whether queued by the test or requested by the
 * machine, wait until Console::tick writes them into the machine's parameter blocks and then runs
 * its tick. Saved state travels as plain bytes through the memory streams, so one Console can be
 * started from what another saved.
 */
#include "support/test_host.h"

#include <algorithm>
#include <cstring>

namespace corvane::test {

TestHost::TestHost() { generator_description.type = 1; }

MachineHandle TestHost::add_machine(const std::string &machine_name) {
    // Made-up handles that serve only as map keys and are not dereferenced here: the first is
    // 0x2000, the second 0x2010.
    MachineHandle h = reinterpret_cast<MachineHandle>(static_cast<uintptr_t>(0x2000 + 16 * machines.size()));
    machines[machine_name] = h;
    names[h] = machine_name;
    return h;
}

void TestHost::midi_out(int device, uint32_t message) { midi_sent.emplace_back(device, message); }

void *TestHost::probe_extensions(int a, int b) {
    // Counts every probe, including those that get a null answer.
    ++probe_calls;
    return offers_extensions && a == -2 && b == -2 ? this : nullptr;
}

void TestHost::set_parameter(MachineHandle, int group, int track, int parameter, int value) {
    // Only records the request. The machine sees the value at the next Console::tick, as one of
    // that tick's changes.
    parameter_changes.push_back(ParameterChange{group, track, parameter, value});
}

void TestHost::set_event_handler(MachineHandle, int, EventHandler handler, void *data) {
    // Keeps just the latest handler, so that a test can call it with its data.
    event_handler = handler;
    event_data = data;
}

MachineHandle TestHost::find_machine(const char *machine_name) {
    // A null name is looked up as an empty one. find() is used so that a failed lookup adds no
    // entry.
    auto it = machines.find(machine_name ? machine_name : "");
    return it == machines.end() ? nullptr : it->second;
}

// The machine's own handle gets its real description, all added machines share one, and an unknown
// handle gives null.
const MachineDescription *TestHost::machine_info(MachineHandle machine) {
    if (machine == handle) return &machine_description();
    return names.count(machine) ? &generator_description : nullptr;
}

const char *TestHost::machine_name(MachineHandle machine) {
    if (machine == handle) return name.c_str();
    auto it = names.find(machine);
    return it == names.end() ? nullptr : it->second.c_str();
}

void MemoryOutput::write(const void *buffer, int count) {
    if (count <= 0) return;
    const uint8_t *p = static_cast<const uint8_t *>(buffer);
    bytes.insert(bytes.end(), p, p + count);
}

void MemoryInput::read(void *buffer, int count) {
    if (count <= 0) return;
    uint8_t *out = static_cast<uint8_t *>(buffer);
    // Past the end the caller gets zeros: with 1 byte left and 4 wanted, one is copied and three
    // are cleared. The position advances only by what was copied, so it does not run beyond the
    // data.
    size_t n = std::min(static_cast<size_t>(count), bytes.size() - position);
    if (n > 0) std::memcpy(out, bytes.data() + position, n);
    position += n;
    std::memset(out + n, 0, static_cast<size_t>(count) - n);
}

Console::Console(int tracks, const std::vector<uint8_t> *song, int sample_rate, int samples_per_tick) {
    timing.beats_per_minute = 126;
    timing.ticks_per_beat = 4;
    timing.sample_rate = sample_rate;
    timing.samples_per_tick = samples_per_tick;
    machine = new MixerMachine;
    // Timing and callbacks are set before init() so that they are there when it runs. Both point
    // into this Console, which therefore has to stay where it is while the machine lives.
    machine->timing = &timing;
    machine->callbacks = &host;
    if (song) {
        MemoryInput input(*song);
        machine->init(&input);
    } else {
        machine->init(nullptr);
    }
    // Comes after init(), so the requested count is applied on top of whatever the song data set.
    machine->set_track_count(tracks);
}

Console::~Console() {
    // Runs before the members are destroyed, while the host and timing the machine points to still
    // exist.
    if (machine) machine->destroy(1);
}

void Console::set(int group, int track, int parameter, int value) {
    queued_.push_back(ParameterChange{group, track, parameter, value});
}

// Fills every parameter with its no-value first, so that only what changed since the last tick
// reaches the machine as a value.
void Console::tick() {
    for (int p = 0; p < global_parameter_count; ++p)
        write_packed_value(machine->console.global_block, global_value_offset(p), *global_parameter_spec(p),
                           global_parameter_spec(p)->no_value);
    for (int t = 0; t < max_tracks; ++t)
        for (int j = 0; j < track_parameter_count; ++j) {
            const ParameterSpec &d = *track_parameter_spec(j);
            write_packed_value(machine->console.track_blocks + t * track_block_bytes, track_value_offset(j), d,
                               d.no_value);
        }
    // The host's list is kept whole for tests to inspect, and the counter marks how far it was
    // delivered: with 5 recorded and 3 delivered, entries 3 and 4 go now. The list must therefore
    // not be shortened between ticks.
    std::vector<ParameterChange> changes(host.parameter_changes.begin() + static_cast<long>(delivered_host_changes_),
                                         host.parameter_changes.end());
    delivered_host_changes_ = host.parameter_changes.size();
    // Queued values go in after the host's, so for the same parameter the one given to set() wins.
    changes.insert(changes.end(), queued_.begin(), queued_.end());
    queued_.clear();
    for (const ParameterChange &c : changes) {
        // Group 1 is the global block and group 2 the tracks. Changes for another group, a track
        // out of range or a parameter without a spec are dropped.
        if (c.group == 1 && global_parameter_spec(c.parameter))
            write_packed_value(machine->console.global_block, global_value_offset(c.parameter),
                               *global_parameter_spec(c.parameter), c.value);
        else if (c.group == 2 && c.track >= 0 && c.track < max_tracks && track_parameter_spec(c.parameter))
            write_packed_value(machine->console.track_blocks + c.track * track_block_bytes,
                               track_value_offset(c.parameter), *track_parameter_spec(c.parameter), c.value);
    }
    // Changes the machine requests during this call lie beyond the counter taken above and arrive
    // with the next tick.
    machine->tick();
}

bool Console::work(float *output, int frames, int mode) { return machine->work_stereo(nullptr, output, frames, mode); }

std::vector<uint8_t> Console::save() {
    MemoryOutput out;
    machine->save(&out);
    return out.bytes;
}

} // namespace corvane::test
