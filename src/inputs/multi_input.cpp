// Minimal multi-input base: registers the extension, creates the state, and
// hands work calls to the derived processing. (The input list, intake and
// song-data restore are built on this.)
#include "inputs/multi_input.h"

#include "host/host_services.h"

#include <cstring>
#include <new>

namespace corvane {

MultiInputState::~MultiInputState() {
    for (int t = 0; t < track_slots; ++t) delete[] intake[t];
    delete[] intake;
    delete[] input_ptrs;
    delete[] records;
    delete[] written;
}

void *MultiInputMachine::destroy(unsigned) {
    release_input_state();
    return this;
}

void MultiInputMachine::release_input_state() {
    delete input_state;
    input_state = nullptr;
}

void MultiInputMachine::init(DataInput *input) {
    ExtendedInterface *extension = extension_object();
    if (!extension) return;
    host::register_extension(*this, extension);
    MultiInputState *state = new (std::nothrow) MultiInputState;
    if (!state) return;
    state->this_machine_handle = host::this_machine(*this);
    state->owner = this;
    state->extension = extension;
    input_state = state;
    state->module = module_handle();
    load_state(input);
}

bool MultiInputMachine::work(float *samples, int frames, int mode) {
    if (input_state) input_state->new_block = 1;
    if (mode == 3)
        for (int i = 0; i < frames; ++i) samples[i] = 0.0f;
    return process_mono(input_state ? input_state->input_ptrs : nullptr, samples, frames, mode);
}

bool MultiInputMachine::work_stereo(float *, float *output, int frames, int mode) {
    if (input_state) input_state->new_block = 1;
    if (mode == 3)
        for (int i = 0; i < 2 * frames; ++i) output[i] = 0.0f;
    return process_stereo(input_state ? input_state->input_ptrs : nullptr, output, frames, mode);
}

void MultiInputMachine::save(DataOutput *output) {
    int32_t header[2] = {input_list_marker, 0};
    if (output) output->write(header, sizeof header);
    save_state(output);
}

void MultiInputMachine::track_inputs_changed(int) {}

void MultiInputMachine::resize_tracks(int count) {
    if (input_state) input_state->track_slots = count;
}

void MultiInputMachine::declare_stereo(bool stereo) {
    host::set_output_channels(*this, input_state ? input_state->this_machine_handle : nullptr, stereo ? 2 : 1);
}

} // namespace corvane
