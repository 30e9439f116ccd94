// Ramps that move inside a block, against values computed here from the
// ramp laws: a post-fader send while the fader glides, the master gliding
// (also over blocks of one and three frames), and a moving input gain on a
// plain track, a track with pre-fader sends and a track with distortion.
// Every case runs on the reference path and on the fastest kernel.
#include "engine/mix.h"
#include "engine/mix_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace corvane {
namespace {

using MixRamps = test::MixFixture;
using test::now;

constexpr float to_unit = 3.0517578e-05f; // aux channels leave the block scaled to +-1.0

TEST_P(MixRamps, PostFaderSendFollowsTheFaderFrameByFrame) {
    ChannelStrip &s = m->console.tracks[0];
    now(s.aux_send[1], 0.8);
    s.level.set_target(0.3, 256); // from 1.0 to 0.3 across this block
    feed(0, 1000.0f, -3000.0f);
    EXPECT_TRUE(run());
    // Pan centre: both pan gains are 1. The send runs from 0.8 x 1.0 to
    // 0.8 x 0.3 on the block that already passed the fader.
    const float fader_step = (static_cast<float>(0.3) - 1.0f) / 256.0f;
    const float send_start = static_cast<float>(0.8 * 1.0);
    const float send_step = (static_cast<float>(0.8 * 0.3) - send_start) / 256.0f;
    for (int i = 0; i < 256; ++i) {
        const float fi = static_cast<float>(i);
        const float left = 1000.0f * (1.0f + fi * fader_step);
        const float right = -3000.0f * (1.0f + fi * fader_step);
        const float send = send_start + fi * send_step;
        ASSERT_EQ(out[2 * i], left) << i;
        ASSERT_EQ(out[2 * i + 1], right) << i;
        ASSERT_EQ(m->console.aux_buffers[2][i], left * send * to_unit) << i;
        ASSERT_EQ(m->console.aux_buffers[3][i], right * send * to_unit) << i;
    }
}

// The master's gain starts each block at the ramp's block start and grows
// by (end - start) / n frame after frame.
TEST_P(MixRamps, MasterGlidesWithinBlocksOfAnyLength) {
    for (int frames : {256, 3, 1}) {
        SCOPED_TRACE(frames);
        now(m->console.master_level, 1.0);
        const int ramp_frames = frames == 256 ? 256 : 5;
        m->console.master_level.set_target(0.3, ramp_frames);
        // The ramp in double, as it advances block by block.
        double current = 1.0;
        int remaining = ramp_frames;
        const double step = (0.3 - 1.0) / ramp_frames;
        for (int block = 0; block < 4; ++block) {
            const double start = current;
            const int moved = frames < remaining ? frames : remaining;
            remaining -= moved;
            current = remaining == 0 ? 0.3 : current + moved * step;
            feed(0, 1000.0f, -700.0f);
            EXPECT_TRUE(run(frames));
            float g = static_cast<float>(start);
            const float g_step = (static_cast<float>(current) - g) / static_cast<float>(frames);
            for (int i = 0; i < frames; ++i) {
                ASSERT_EQ(out[2 * i], 1000.0f * g) << "block " << block << " frame " << i;
                ASSERT_EQ(out[2 * i + 1], -700.0f * g) << "block " << block << " frame " << i;
                g += g_step;
            }
        }
    }
}

// A fade of the master to 0 that ends inside a block: that block is ramped
// down to 0 and carries signal; the next one, closed from start to end, is
// silence. Over blocks of 256 frames and of 100 with a ramp of 256.
TEST_P(MixRamps, MasterClosingInABlockFadesToZeroThenGoesSilent) {
    for (int frames : {256, 100}) {
        SCOPED_TRACE(frames);
        now(m->console.master_level, 0.5);
        m->console.master_level.set_target(0.0, 256);
        double current = 0.5;
        int remaining = 256;
        for (int block = 0; remaining > 0; ++block) {
            const float start = static_cast<float>(current);
            const int moved = frames < remaining ? frames : remaining;
            remaining -= moved;
            current = remaining == 0 ? 0.0 : current + moved * (0.0 - 0.5) / 256;
            feed(0, 1000.0f, -700.0f);
            ASSERT_TRUE(run(frames)) << "block " << block << ": the fade still sounds";
            float g = start;
            const float g_step = (static_cast<float>(current) - g) / static_cast<float>(frames);
            for (int i = 0; i < frames; ++i) {
                ASSERT_EQ(out[2 * i], 1000.0f * g) << "block " << block << " frame " << i;
                g += g_step;
            }
        }
        // The last fading block ended one step above 0; closed from here on.
        feed(0, 1000.0f, -700.0f);
        EXPECT_FALSE(run(frames));
    }
}

// A moving input gain on each kind of track the mix treats apart.
enum class Kind { plain, pre_fader_send, distortion };

TEST_P(MixRamps, MovingInputGainOnEveryKindOfTrack) {
    const double k = 4 * 3.0517578125e-05; // Distortion 64 or so
    for (Kind kind : {Kind::plain, Kind::pre_fader_send, Kind::distortion}) {
        SCOPED_TRACE(static_cast<int>(kind));
        ChannelStrip &s = m->console.tracks[1];
        test::set_unity(s);
        now(s.gain, 1.0);
        now(s.distortion, kind == Kind::distortion ? k : 0.0);
        s.aux_mode = kind == Kind::pre_fader_send ? 1 : 0;
        now(s.aux_send[0], kind == Kind::pre_fader_send ? 0.5 : 0.0);
        s.gain.set_target(1.7, 256);
        float *block = feed(1, 0.0f, 0.0f);
        test::Noise noise(3);
        for (int v = 0; v < 512; ++v) block[v] = 20000.0f * noise.next();
        const std::vector<float> x(block, block + 512);
        EXPECT_TRUE(run());
        for (int i = 0; i < 256; ++i) {
            const float fi = static_cast<float>(i);
            for (int c = 0; c < 2; ++c) {
                const float xv = x[2 * i + c];
                const float y = out[2 * i + c];
                if (kind == Kind::distortion) {
                    // (atan(b x + d) - atan(d)) / k with b = k x gain.
                    const float b_start = static_cast<float>(k * 1.0);
                    const float b_step = static_cast<float>((k * 1.7 - k * 1.0) / 256);
                    const float b = b_start + fi * b_step;
                    const float d = static_cast<float>(k * 3000.0);
                    const double expected =
                        (std::atan(static_cast<double>(b * xv + d)) - std::atan(static_cast<double>(d))) *
                        static_cast<float>(1.0 / k);
                    ASSERT_NEAR(y, expected, 0.02 + 2e-6 * std::fabs(expected)) << i << " " << c;
                } else {
                    const float g = 1.0f + fi * ((static_cast<float>(1.7) - 1.0f) / 256.0f);
                    ASSERT_EQ(y, xv * g) << i << " " << c;
                    if (kind == Kind::pre_fader_send) {
                        ASSERT_EQ(m->console.aux_buffers[c][i], xv * g * 0.5f * to_unit) << i;
                    }
                }
            }
        }
        EXPECT_EQ(m->console.aux_written[0], kind == Kind::pre_fader_send);
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, MixRamps, ::testing::Values(MixKernel::reference, best_mix_kernel()),
                         test::kernel_case_name);

} // namespace
} // namespace corvane
