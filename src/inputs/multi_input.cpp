// The multi-input base: init with the saved input list, save, the work
// operations that hand the per-track intake to the derived processing,
// the track-count change and the release of the input state.
#include "inputs/multi_input.h"

#include "host/abi/entry_guard.h"
#include "host/abi/extended_interface.h"
#include "host/abi/host_calls.h"
#include "inputs/connections.h"
#include "inputs/input_records.h"
#include "inputs/inputs_dialog.h"

#include <cstring>
#include <new>

namespace corvane {

namespace {

// What the processing sees while the state does not exist: no track has
// input. Room for every track, so the processing may index any track.
float *const no_input_ptrs[max_track_slots] = {};

// The three per-track arrays, with room for every track the machine can
// have. False when memory is short (the state then stays without tracks).
bool allocate_track_arrays(MultiInputState &s) {
    s.input_ptrs = new (std::nothrow) float *[max_track_slots]();
    s.intake = new (std::nothrow) float *[max_track_slots]();
    s.written = new (std::nothrow) uint8_t[max_track_slots]();
    return s.input_ptrs && s.intake && s.written;
}

// Before the processing of a block that had no intake call (no input is
// connected any more, or none delivered): no track has input, instead of
// the previous block's buffers once more.
void forget_stale_inputs(MultiInputState &s) {
    for (int t = 0; t < s.track_slots; ++t) s.input_ptrs[t] = nullptr;
}

} // namespace

int effective_track(const MultiInputState &state, const InputRecord &record) {
    int32_t t = record_track(record);
    if (state.track_slots <= 0) return 0;
    if (t < 0 || t >= state.track_slots) return state.track_slots - 1;
    return t;
}

MultiInputState::~MultiInputState() {
    // Intake buffers and their array, the pointer array, the records, the
    // written flags: the order in which the state gives them back.
    if (intake)
        for (int t = 0; t < max_track_slots; ++t) delete[] intake[t];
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
    MultiInputState *state = input_state;
    if (!state) return;
    // A deferred track question must not reach a state that is gone.
    cancel_track_questions(*state);
    input_state = nullptr;
    delete state;
}

void MultiInputMachine::init(DataInput *input) {
    guarded([&] {
        // 1-2. Without an extension object the base does nothing; otherwise the
        //      host delivers every input through it.
        ExtendedInterface *extension = extension_object();
        if (!extension) return;
        host::register_extension(*this, extension);
        release_input_state(); // a second init starts over
        // 3. The state, known to the machine (the extension object reaches it
        //    through the machine).
        MultiInputState *state = new (std::nothrow) MultiInputState;
        if (state && !allocate_track_arrays(*state)) {
            delete state;
            state = nullptr;
        }
        if (state) {
            state->this_machine_handle = host::this_machine(*this);
            state->owner = this;
            state->extension = extension;
            input_state = state;
            // 4. The module that shows the Inputs dialog.
            state->module = module_handle();
            // 5. The saved input list, restored as pending records.
            if (input) read_input_list(*input, *state);
        } else if (input) {
            // No memory for the state: the list is skipped so that the derived
            // state still starts where it was written.
            MultiInputState scratch;
            read_input_list(*input, scratch);
        }
        // 6. The Inputs dialog template, once per process (without memory for
        //    it, a later call tries again).
        try {
            inputs_dialog_template();
        } catch (...) {}
        // 7. The derived state from the same position on.
        load_state(input);
    });
}

bool MultiInputMachine::work(float *samples, int frames, int mode) {
    return guarded<bool>(false, [&]() -> bool {
        MultiInputState *s = input_state;
        if (s) {
            if (s->new_block) forget_stale_inputs(*s);
            s->new_block = true;
        }
        if (mode == 3 && samples)
            for (int i = 0; i < frames; ++i) samples[i] = 0.0f;
        return process_mono(s ? s->input_ptrs : const_cast<float **>(no_input_ptrs), samples, frames, mode);
    });
}

bool MultiInputMachine::work_stereo(float *, float *output, int frames, int mode) {
    return guarded<bool>(false, [&]() -> bool {
        MultiInputState *s = input_state;
        if (s) {
            if (s->new_block) forget_stale_inputs(*s);
            s->new_block = true;
        }
        // The host's summed input in the buffer is not used: inputs arrive
        // separately through input_audio.
        if (mode == 3 && output)
            for (int i = 0; i < 2 * frames; ++i) output[i] = 0.0f;
        return process_stereo(s ? s->input_ptrs : const_cast<float **>(no_input_ptrs), output, frames, mode);
    });
}

void MultiInputMachine::save(DataOutput *output) {
    guarded([&] {
        if (!output) return;
        write_input_list(*output, input_state);
        save_state(output);
    });
}

void MultiInputMachine::track_inputs_changed(int) {}

void MultiInputMachine::resize_tracks(int count) {
    MultiInputState *s = input_state;
    if (!s) return;
    // Only an effect machine has per-track intake. A host that does not
    // know the description (null) is taken to mean this machine's own.
    const MachineDescription *d = host::machine_info(*this, s->this_machine_handle);
    if (d && d->type != 2) return;
    int n = count < 1 ? 1 : count > max_track_slots ? max_track_slots : count;
    if (n > s->track_slots) {
        for (int t = s->track_slots; t < n; ++t) {
            if (!s->intake[t]) s->intake[t] = new (std::nothrow) float[2 * intake_frames];
            if (!s->intake[t]) {
                n = t; // out of memory: the tracks that have a buffer
                break;
            }
            std::memset(s->intake[t], 0, sizeof(float) * 2 * intake_frames);
            s->input_ptrs[t] = nullptr;
            s->written[t] = 0;
        }
    } else if (n < s->track_slots) {
        // Buffers of dropped tracks are kept for a later growth (no buffer a
        // block may still point at is freed); they carry no input.
        for (int t = n; t < s->track_slots; ++t) {
            s->input_ptrs[t] = nullptr;
            s->written[t] = 0;
        }
        for (int32_t i = 0; i < s->record_count; ++i)
            if (record_track(s->records[i]) >= n) set_record_track(s->records[i], n - 1);
    }
    s->track_slots = n;
}

void MultiInputMachine::declare_stereo(bool stereo) {
    host::set_output_channels(*this, input_state ? input_state->this_machine_handle : nullptr, stereo ? 2 : 1);
}

} // namespace corvane
