// The DSP of one channel strip: input gain with arctangent distortion
// (tracks), three EQ sections (low shelf, mid peak, high shelf), fader with
// equal-power pan. Blocks are interleaved stereo floats in sample units
// (full scale +-32768), at most 256 frames.
//
// Threads: update_strip, gain_stage, eq_and_fader and clear_filters run on
// the audio thread. The designs run there too (from update_strip), and on
// the user-interface thread only while no audio runs for this machine (song
// load). Settings changed on the user-interface thread while audio runs go
// through request_redesign: the audio thread redesigns at its next block.
#pragma once

#include "host/strip_state.h"

namespace corvane {

void update_strip(ChannelStrip &strip, int frames);
void design_low_shelf(ChannelStrip &strip);
void design_mid_peak(ChannelStrip &strip);
void design_high_shelf(ChannelStrip &strip);
void gain_stage(ChannelStrip &strip, float *block, int frames);
void eq_and_fader(ChannelStrip &strip, float *block, int frames);
void clear_filters(ChannelStrip &strip);
// Asks the audio thread to redesign the sections in `bits` (DesignRequest).
void request_redesign(ChannelStrip &strip, uint32_t bits);

} // namespace corvane
