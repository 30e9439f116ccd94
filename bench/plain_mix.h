// The mix benchmark's baseline: one block of the scenes' arithmetic as a
// careful engineer writes it without SIMD. One strip after another, each
// frame through the input gain, the sections that run (written out, one
// loop per combination, chosen once per block) and the fader, with named
// locals for every state and coefficient; then the strip's post-fader sends
// and its bus; then the groups, the aux channels and the master. It gives
// the same bits as the mix, so the ratios against it compare equal work.
//
// It covers what the scenes use: tracks routed to the master or a group,
// post-fader sends, groups mixed to the master; no fades, solo, mute,
// delays, pre-fader sends or takes.
//
// Threads: the benchmark's thread.
#pragma once

#include "host/mixer_machine.h"

namespace corvane::bench {

// One block of `frames` (1 to 256) from the tracks' input blocks into
// `output`; the strips' meter levels are computed and discarded.
void plain_mix_block(MixerMachine &machine, float *const *inputs, float *output, int frames);

} // namespace corvane::bench
