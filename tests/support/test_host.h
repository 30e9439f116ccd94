// A host for in-process tests: implements the host's callback table with
// recorded calls, memory-backed song data, and a Console fixture that wires
// a MixerMachine to it the way the tracker does (timing record, callbacks,
// init, track count, per-tick value blocks).
//
// A tick of the fixture first fills every value-block field with its
// no-value, then writes the values queued with set() or entered by the
// machine through set_parameter, then calls the machine's tick.
#pragma once

#include "host/abi/abi.h"
#include "host/mixer_machine.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace corvane::test {

struct ParameterChange {
    int group; // 1 global, 2 track
    int track;
    int parameter;
    int value;
    bool operator==(const ParameterChange &o) const {
        return group == o.group && track == o.track && parameter == o.parameter && value == o.value;
    }
};

class TestHost : public HostCallbacks {
public:
    TestHost();

    // What the host answers.
    MachineHandle handle = reinterpret_cast<MachineHandle>(0x1000);
    std::string name = "Mixer";
    int transport = 0;             // bit 0: playing
    bool offers_extensions = true; // the (-2, -2) probe answers non-null
    int version = 2;
    int position = 0;                              // song position in ticks
    std::map<std::string, MachineHandle> machines; // find_machine
    std::map<MachineHandle, std::string> names;    // machine_name of other machines
    MachineDescription generator_description{};    // machine_info of other machines (type 1)

    // What the machine did.
    std::vector<ParameterChange> parameter_changes;
    std::vector<std::pair<int, uint32_t>> midi_sent;
    void *extension = nullptr;
    EventHandler event_handler = nullptr;
    void *event_data = nullptr;
    int output_channels = 0;
    int probe_calls = 0;

    // Adds an input machine the host knows by name.
    MachineHandle add_machine(const std::string &machine_name);

    void host_slot_0() override {}
    void host_slot_1() override {}
    void host_slot_2() override {}
    void host_slot_3() override {}
    void host_slot_4() override {}
    void host_slot_5() override {}
    void host_slot_6() override {}
    void host_slot_7() override {}
    void host_slot_8() override {}
    void host_slot_9() override {}
    void host_slot_10() override {}
    void host_slot_11() override {}
    void midi_out(int device, uint32_t message) override;
    void host_slot_13() override {}
    void host_slot_14() override {}
    void host_slot_15() override {}
    void *probe_extensions(int a, int b) override;
    void host_slot_17() override {}
    void host_slot_18() override {}
    void host_slot_19() override {}
    void host_slot_20() override {}
    void host_slot_21() override {}
    void host_slot_22() override {}
    void host_slot_23() override {}
    void host_slot_24() override {}
    void host_slot_25() override {}
    void host_slot_26() override {}
    void host_slot_27() override {}
    void host_slot_28() override {}
    void register_extension(void *ext) override { extension = ext; }
    void host_slot_30() override {}
    void host_slot_31() override {}
    void host_slot_32() override {}
    void host_slot_33() override {}
    MachineHandle this_machine() override { return handle; }
    void set_parameter(MachineHandle machine, int group, int track, int parameter, int value) override;
    void host_slot_36() override {}
    void host_slot_37() override {}
    int transport_flags() override { return transport; }
    void set_output_channels(MachineHandle, int channels) override { output_channels = channels; }
    void set_event_handler(MachineHandle, int, EventHandler handler, void *data) override;
    void host_slot_41() override {}
    void host_slot_42() override {}
    void host_slot_43() override {}
    MachineHandle find_machine(const char *machine_name) override;
    const MachineDescription *machine_info(MachineHandle machine) override;
    const char *machine_name(MachineHandle machine) override;
    void host_slot_47() override {}
    int host_version() override { return version; }
    int song_position() override { return position; }
};

// Song data the machine writes.
class MemoryOutput : public DataOutput {
public:
    void write(const void *buffer, int bytes) override;
    std::vector<uint8_t> bytes;
};

// Song data handed to init. Reading past the end delivers zeros.
class MemoryInput : public DataInput {
public:
    explicit MemoryInput(std::vector<uint8_t> data) : bytes(std::move(data)) {}
    void read(void *buffer, int bytes) override;
    std::vector<uint8_t> bytes;
    size_t position = 0;
};

// A console wired to a TestHost: created, given callbacks and timing, init
// with `song` (or none), and `tracks` tracks.
class Console {
public:
    explicit Console(int tracks = 8, const std::vector<uint8_t> *song = nullptr, int sample_rate = 44100,
                     int samples_per_tick = 5512);
    ~Console();
    Console(const Console &) = delete;
    Console &operator=(const Console &) = delete;

    // Queues a value for the next tick (group 1 global index, group 2 track).
    void set(int group, int track, int parameter, int value);
    // One tick: no-values everywhere, then the queued values and the ones the
    // machine entered through the host since the last tick.
    void tick();
    // One work call (stereo) of `frames` frames into `output` (2 x frames).
    bool work(float *output, int frames, int mode = 2);
    // save() into a byte vector.
    std::vector<uint8_t> save();

    TestHost host;
    TimingRecord timing{};
    MixerMachine *machine = nullptr;

private:
    std::vector<ParameterChange> queued_;
    size_t delivered_host_changes_ = 0;
};

} // namespace corvane::test
