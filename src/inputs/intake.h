// Per-input intake (the work of extended-interface slot 6): the host
// delivers each connected input's block, in record order, before the work
// call; the block is summed with the input's amplitude into its track's
// intake buffer, and the track's input pointer is set for the processing.
//
// Threads: the host's audio thread. No allocation, no lock. Samples are in
// the host's scale (full scale 32768); an intake buffer holds 256
// interleaved stereo frames.
#pragma once

#include "inputs/multi_input.h"

namespace corvane {

// One input's block of `frames` frames (mono or stereo as its record says),
// for the next connected record in order. Does nothing without a state.
void take_input_audio(MultiInputState *state, const float *samples, int frames, float amplitude);

} // namespace corvane
