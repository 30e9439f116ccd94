// A minimal machine on the multi-input base, wired to a TestHost: it records
// what reaches its derived operations (the processing's input pointers and
// their contents, load_state's position in the song data, the tracks whose
// inputs changed), so the base is tested without the mix behind it.
#pragma once

#include "host/abi/extended_interface.h"
#include "inputs/connections.h"
#include "inputs/intake.h"
#include "inputs/multi_input.h"
#include "support/test_host.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::test {

// The 32-bit value save_state writes after the input list.
constexpr uint32_t probe_state_word = 0x5eed1e55u;

// The extended interface of a machine on the base: the connection and
// intake slots handed to the multi-input framework, as the console's own
// machine does; MIDI does nothing.
class ProbeExtension final : public ExtendedInterface {
public:
    void add_input(const char *name, bool stereo) override { connect_input(*machine, name, stereo); }
    void delete_input(const char *name) override { disconnect_input(*machine, name); }
    void rename_input(const char *old_name, const char *new_name) override {
        rename_connected_input(*machine, old_name, new_name);
    }
    void input_audio(const float *samples, int frames, float amplitude) override {
        take_input_audio(machine->input_state, samples, frames, amplitude);
    }
    void on_midi_control(int, int, int) override {}
    void set_input_channels(const char *name, bool stereo) override {
        set_connected_input_channels(*machine, name, stereo);
    }
    MultiInputMachine *machine = nullptr;
};

class ProbeMachine final : public MultiInputMachine {
public:
    // One call of process_stereo or process_mono.
    struct Block {
        std::vector<float *> inputs;          // input_ptrs[0..track_slots-1]
        std::vector<std::vector<float>> seen; // per track: its 2 x frames values, empty when null
        int frames = 0;
        int mode = 0;
    };

    // Created, given callbacks, init with `song` (or none), `tracks` tracks
    // (0: no resize_tracks call yet).
    explicit ProbeMachine(int tracks = 4, const std::vector<uint8_t> *song = nullptr);
    ~ProbeMachine();
    ProbeMachine(const ProbeMachine &) = delete;
    ProbeMachine &operator=(const ProbeMachine &) = delete;

    ExtendedInterface *extension_object() override { return &extension; }
    void *module_handle() override { return nullptr; }
    void derived_slot_21(int) override {}
    bool process_mono(float **input_ptrs, float *samples, int frames, int mode) override;
    bool process_stereo(float **input_ptrs, float *output, int frames, int mode) override;
    void load_state(DataInput *input) override;
    void save_state(DataOutput *output) override;
    void track_name(int track, char *destination) override;
    bool place_new_input(MachineHandle) override { return place_answer; }
    void input_removed(MachineHandle source) override { removed.push_back(source); }
    void track_inputs_changed(int track) override { changed.push_back(track); }

    MultiInputState &state() { return *input_state; }
    // One block: each (samples, amplitude) through input_audio, then
    // work_stereo with `frames` frames into `output` (2 x frames floats).
    bool block(const std::vector<std::pair<const float *, float>> &inputs, float *output, int frames, int mode = 2);

    TestHost host;
    ProbeExtension extension;
    bool process_result = false;
    bool place_answer = false;
    std::vector<std::string> names; // track_name answers, "0" ... by default
    std::vector<Block> blocks;
    std::vector<int> changed;
    std::vector<MachineHandle> removed;
    bool loaded_with_data = false;
    uint32_t first_state_word = 0; // what load_state read first
};

// Song data holding an input list: marker, `count` as written, then the
// records, then probe_state_word.
struct SavedRecord {
    std::string name;
    uint8_t stereo;
    int32_t track;
};
std::vector<uint8_t> song_with_records(int32_t count, const std::vector<SavedRecord> &records);
void put32(std::vector<uint8_t> &bytes, uint32_t value);
uint32_t get32(const std::vector<uint8_t> &bytes, size_t offset);

} // namespace corvane::test
