// Per-input intake (see intake.h).
#include "inputs/intake.h"

#include <cmath>

namespace corvane {

namespace {

// The block carries signal: some value has a magnitude above 0.1.
bool carries_signal(const float *samples, int values) {
    // The scan stops at the first value above the threshold. The test sees the samples before the
    // amplitude is applied, so a low amplitude alone does not make an input count as silent.
    for (int i = 0; i < values; ++i)
        if (std::fabs(static_cast<double>(samples[i])) > 0.1) return true;
    return false;
}

// Runs on the first intake call after a work call has set new_block. The intake buffers are not
// cleared here; resetting the written flags is enough, because the first audible input of a track
// then overwrites its buffer.
void start_block(MultiInputState &s) {
    s.new_block = false;
    s.intake_index = 0;
    for (int t = 0; t < s.track_slots; ++t) {
        s.written[t] = 0;
        s.input_ptrs[t] = nullptr;
    }
}

} // namespace

void take_input_audio(MultiInputState *s, const float *samples, int frames, float amplitude) {
    if (!s) return;
    if (s->new_block) start_block(*s);
    // The record this call belongs to; calls beyond the connected inputs
    // (a host out of step) contribute nothing.
    int32_t index = s->intake_index;
    if (index < 0 || index >= s->record_count) return;
    // Advance before the early returns below: a silent or null block still uses up its record, so
    // the next call reaches the right one.
    s->intake_index = index + 1;
    const InputRecord &r = s->records[index];
    if (!samples || amplitude == 0.0f || frames <= 0 || s->track_slots <= 0) return;
    int n = frames < intake_frames ? frames : intake_frames; // the buffer's room
    bool stereo = record_stereo(r);
    if (!carries_signal(samples, stereo ? 2 * n : n)) return;
    int t = effective_track(*s, r);
    float *buffer = s->intake[t];
    if (!buffer) return;
    s->input_ptrs[t] = buffer;
    // The first input replaces the old samples and later ones add to them: 100 at amplitude 0.5,
    // then 40 at 1.0, gives 50, then 90.
    if (!s->written[t]) {
        s->written[t] = 1;
        if (stereo)
            for (int i = 0; i < n; ++i) {
                buffer[2 * i] = amplitude * samples[2 * i];
                buffer[2 * i + 1] = amplitude * samples[2 * i + 1];
            }
        else
            for (int i = 0; i < n; ++i) buffer[2 * i] = buffer[2 * i + 1] = amplitude * samples[i];
    } else {
        if (stereo)
            for (int i = 0; i < n; ++i) {
                buffer[2 * i] += amplitude * samples[2 * i];
                buffer[2 * i + 1] += amplitude * samples[2 * i + 1];
            }
        else
            for (int i = 0; i < n; ++i) {
                // A mono value goes to both sides, so the buffer is stereo whatever the input is.
                float v = amplitude * samples[i];
                buffer[2 * i] += v;
                buffer[2 * i + 1] += v;
            }
    }
}

} // namespace corvane
