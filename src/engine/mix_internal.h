// Pieces of the mix shared by its files: the state of one block and the
// three stages that mix_block runs in order (tracks, groups, then the aux
// channels and the master).
//
// Threads: audio thread only.
#pragma once

#include "console/setting_limits.h"
#include "engine/mix.h"

namespace corvane::mix_detail {

// The scratch blocks shared by all instances (256 stereo frames each): the
// silence block handed to the recorder for tracks without input, and the
// delay read-out block. (The constant block of zeros is the kernels'
// zero_block, engine/dsp/simd/lanes.h.)
float *silence_block();
float *delay_readout_block();

// One call of mix_block.
struct Block {
    ConsoleState &console;
    float *output;
    int frames;
    const MeterFeed &meters;
    const lanes::Kernels &kernels; // the scalar table or a SIMD kernel's
    bool any_output = false;
    HostPort *host = nullptr; // the aux bus

    void feed(int kind, int index, int level) const {
        if (meters.feed) meters.feed(meters.context, kind, index, level);
    }
};

// The mute fade of a present block (track with input, or group bus):
// returns the mode the block is processed with (Normal while a fade ran).
int mute_fade(ChannelStrip &strip, float *block, int frames);

// The aux pairs the strip sends to this block as bits (bit a: pair a, its
// gain ramp in plans[a]); a pair not yet written this block is zeroed and
// marked written first.
uint32_t send_pairs(ConsoleState &console, const ChannelStrip &strip, int frames, SendPlan *plans);
// The aux pairs the strip sends to this block (at most 4), in aux order;
// a pair not yet written this block is zeroed and marked written first.
int send_taps(ConsoleState &console, const ChannelStrip &strip, int frames, lanes::SendTap *taps);
// send_aux with the given kernel's send loop.
void send_aux_with(const lanes::Kernels &k, ConsoleState &console, const ChannelStrip &strip, const float *block,
                   int frames);

// Steps of one block, in this order.
void run_tracks(Block &b, float *const *inputs);
void run_groups(Block &b);
void run_aux_channels(Block &b);
bool run_master(Block &b);

} // namespace corvane::mix_detail
