// The mix's rules on a small console driven directly through its ramps and
// fields (as the tick sets them): silence, solo, mute fades, delays, group
// modes, sends, aux channels, filter tails, bad samples and meters. Every
// case runs on the reference path and on the fastest kernel.
#include "console/parameters.h"
#include "engine/dsp/strip_dsp.h"
#include "engine/mix.h"
#include "engine/mix_fixture.h"
#include "engine/mix_scene.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace corvane {
namespace {

using test::MeterLog;
using test::now;
using Mix = test::MixFixture;

TEST_P(Mix, NoInputsNoTakesNoTailsGiveNoSignal) {
    for (float &v : out) v = 5.0f;
    EXPECT_FALSE(run());
    EXPECT_TRUE(silent_output());
    for (bool w : m->console.aux_written) EXPECT_FALSE(w);
    for (bool u : m->console.group_bus_used) EXPECT_FALSE(u);
    EXPECT_FALSE(mix_block(m->console, nullptr, nullptr, out, 256, MeterFeed{}, GetParam()));
    EXPECT_FALSE(m->process_stereo(nullptr, out, 256, 2));
}

TEST_P(Mix, UnityTrackPassesItsInputBitForBit) {
    float *b = feed(1, 0.0f, 0.0f);
    test::Noise n(5);
    for (int i = 0; i < 512; ++i) b[i] = 30000.0f * n.next();
    std::vector<float> expected(b, b + 512);
    EXPECT_TRUE(run());
    EXPECT_EQ(0, std::memcmp(out, expected.data(), sizeof out));
}

TEST_P(Mix, SoloSilencesRecordingSendsAndDelayedTails) {
    ChannelStrip &other = m->console.tracks[1];
    other.delay.store(100);
    now(other.aux_send[0], 1.0);
    // A tail in the delay line: an impulse near the end of this block.
    impulse(1, 250, 0, 1000.0f);
    run();
    // The take engine's block operation shows in the position it advances.
    m->console.transport_running = 1;
    other.rec_mode = rec_play_mix;
    other.take_state = take_playing;
    other.take_length = 0;
    other.take_position = 10;

    m->console.tracks[0].mode = mode_solo;
    m->console.track_solo = 1;
    feed(0, 100.0f, 100.0f);
    feed(1, 7.0f, 7.0f);
    MeterLog meters;
    EXPECT_TRUE(run(256, meters.sink()));
    for (int i = 0; i < 256; ++i) ASSERT_EQ(out[2 * i], 100.0f) << i; // no tail, no track 1
    EXPECT_EQ(other.take_position, 10);
    EXPECT_FALSE(m->console.aux_written[0]);
    EXPECT_EQ(meters.tracks[1], 0);
    for (int i = 0; i < delay_ring_frames; ++i) ASSERT_EQ(other.delay_line[i][0], 0.0f);

    // Released, the track plays (and records) again.
    m->console.tracks[0].mode = mode_normal;
    m->console.track_solo = -1;
    feed(1, 7.0f, 7.0f);
    run();
    EXPECT_EQ(other.take_position, 10 + 256);
    EXPECT_TRUE(m->console.aux_written[0]);
}

TEST_P(Mix, SoloWithoutMetersKeepsTheTailForLater) {
    m->console.tracks[1].delay.store(300);
    impulse(1, 200, 0, 1000.0f);
    run();
    m->console.tracks[0].mode = mode_solo;
    m->console.track_solo = 1;
    feed(0, 0.0f, 0.0f);
    run(); // the impulse was due at frame 500, during the solo
    m->console.tracks[0].mode = mode_normal;
    m->console.track_solo = -1;
    // The line was neither read nor emptied: the tail comes one block late.
    feed(0, 0.0f, 0.0f);
    EXPECT_TRUE(run());
    for (int i = 0; i < 256; ++i) ASSERT_EQ(out[2 * i], i == 244 ? 1000.0f : 0.0f) << i;
}

TEST_P(Mix, MuteFadesOutOverTwoHundredFiftyFramesThenSilence) {
    feed(0, 1000.0f, -1000.0f);
    run();
    mute(m->console.tracks[0]);
    feed(0, 1000.0f, -1000.0f);
    EXPECT_TRUE(run());
    double level = 1.0;
    for (int i = 0; i < 250; ++i, level -= 0.004) {
        ASSERT_EQ(out[2 * i], static_cast<float>(1000.0 * level)) << i;
        ASSERT_EQ(out[2 * i + 1], static_cast<float>(-1000.0 * level)) << i;
    }
    EXPECT_NEAR(out[2 * 125], 500.0f, 0.01f);
    for (int i = 250; i < 256; ++i) ASSERT_EQ(out[2 * i], 0.0f) << i;
    feed(0, 1000.0f, -1000.0f);
    EXPECT_FALSE(run());
    EXPECT_TRUE(silent_output());
}

TEST_P(Mix, UnmuteFadesInOverFortyFrames) {
    ChannelStrip &s = m->console.tracks[0];
    mute(s);
    s.fade_remaining = 0;
    feed(0, 1000.0f, 1000.0f);
    EXPECT_FALSE(run());
    s.mode = mode_normal;
    s.fade_level = 0.0;
    s.fade_remaining = 40;
    s.fade_step = 0.025;
    feed(0, 1000.0f, 1000.0f);
    EXPECT_TRUE(run());
    EXPECT_EQ(out[0], 0.0f); // the fade starts from silence
    EXPECT_NEAR(out[2 * 20], 500.0f, 1e-3f);
    EXPECT_EQ(out[2 * 40], 1000.0f);
    EXPECT_EQ(out[2 * 255], 1000.0f);
}

TEST_P(Mix, DelaysAreShiftedByTheOffsetThatMakesTheSmallestZero) {
    // -100, 0 and +50 frames: effective delays 0, 100 and 150.
    m->console.tracks[0].delay.store(-100);
    m->console.tracks[2].delay.store(50);
    impulse(0, 0, 0, 1.0f);
    impulse(1, 3, 0, 4.0f);
    impulse(2, 0, 1, 2.0f);
    EXPECT_TRUE(run());
    EXPECT_EQ(m->console.delay_offset, 100);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(out[2 * i], i == 0 ? 1.0f : i == 103 ? 4.0f : 0.0f) << i;
        ASSERT_EQ(out[2 * i + 1], i == 150 ? 2.0f : 0.0f) << i;
    }
    // A stored delay beyond the dialog's range counts as its limit.
    m->console.tracks[0].delay.store(-5000);
    run();
    EXPECT_EQ(m->console.delay_offset, 1700);
}

TEST_P(Mix, DelayedTailOutlivesItsInputWhileTheMixHasSignal) {
    m->console.tracks[0].delay.store(200);
    impulse(0, 100, 0, 3.0f);
    run();
    EXPECT_EQ(out[2 * 100], 0.0f);
    feed(1, 0.0f, 0.0f); // another track keeps the mix running
    EXPECT_TRUE(run());
    EXPECT_EQ(out[2 * (300 - 256)], 3.0f);
    // A block in which no strip carries signal is silence to the host,
    // tails included.
    m->console.tracks[0].delay.store(400);
    impulse(0, 0, 0, 3.0f);
    run();
    EXPECT_FALSE(run());
}

TEST_P(Mix, GroupSoloSilencesTheOtherGroups) {
    m->console.groups[0].mode = mode_solo;
    m->console.group_solo = 1;
    m->console.tracks[0].output = 1;
    m->console.tracks[1].output = 2;
    feed(0, 100.0f, 100.0f);
    feed(1, 5000.0f, 5000.0f);
    MeterLog meters;
    EXPECT_TRUE(run(256, meters.sink()));
    for (int i = 0; i < 256; ++i) ASSERT_EQ(out[2 * i], 100.0f) << i;
    EXPECT_EQ(meters.groups[1], 0);
    EXPECT_EQ(meters.groups[0], meter_level(100.0f));
    for (int i = 0; i < 256; ++i) ASSERT_EQ(m->console.group_out[1][0][i], 0.0f);
}

TEST_P(Mix, ThruGivesTheMasterTheRawBusOnlyWhateverTheGroupFader) {
    ChannelStrip &g = m->console.groups[0];
    g.mix = 2;
    m->console.tracks[0].output = 1;
    for (double level : {0.0, 0.5}) {
        now(g.level, level);
        feed(0, 300.0f, -200.0f);
        EXPECT_TRUE(run());
        // The raw bus, never also the processed one, which feeds group_out.
        const float fader = static_cast<float>(level);
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(out[2 * i], 300.0f) << level;
            ASSERT_EQ(out[2 * i + 1], -200.0f) << level;
            ASSERT_EQ(m->console.group_out[0][0][i], 300.0f * fader / 32768.0f) << level;
            ASSERT_EQ(m->console.group_out[0][1][i], -200.0f * fader / 32768.0f) << level;
        }
    }
}

TEST_P(Mix, GroupOutputIsScaledToOne) {
    m->console.tracks[0].output = 2;
    m->console.tracks[1].output = 2;
    feed(0, 16384.0f, 0.0f);
    feed(1, 16384.0f, -8192.0f);
    EXPECT_TRUE(run());
    EXPECT_EQ(m->console.group_out[1][0][10], 1.0f);
    EXPECT_EQ(m->console.group_out[1][1][10], -0.25f);
    EXPECT_EQ(out[20], 32768.0f); // Mix adds the processed bus to the master
}

TEST_P(Mix, MutedGroupPassesNothingOn) {
    ChannelStrip &g = m->console.groups[0];
    g.mode = mode_mute;
    now(g.aux_send[0], 1.0);
    for (int mix : {1, 2}) {
        g.mix = mix;
        m->console.tracks[0].output = 1;
        feed(0, 300.0f, 300.0f);
        run();
        EXPECT_TRUE(silent_output()) << mix;
        EXPECT_FALSE(m->console.aux_written[0]) << mix;
    }
}

TEST_P(Mix, PreFaderSendWorksWithTheFaderDownButNotWhenMuted) {
    ChannelStrip &s = m->console.tracks[0];
    s.aux_mode = 1;
    now(s.aux_send[1], 1.0);
    now(s.level, 0.0);
    feed(0, 16384.0f, -32768.0f);
    EXPECT_FALSE(run()); // nothing reaches the master
    EXPECT_TRUE(m->console.aux_written[2]);
    EXPECT_EQ(m->console.aux_buffers[2][7], 0.5f);
    EXPECT_EQ(m->console.aux_buffers[3][7], -1.0f);
    mute(s);
    s.fade_remaining = 0;
    feed(0, 16384.0f, -32768.0f);
    run();
    EXPECT_FALSE(m->console.aux_written[2]);
    EXPECT_EQ(m->console.aux_buffers[2][7], 0.0f);
}

TEST_P(Mix, PostFaderSendOfAHardLeftTrackReachesOnlyTheLeftChannel) {
    ChannelStrip &s = m->console.tracks[0];
    now(s.pan, 0.0);
    now(s.aux_send[0], 1.0);
    feed(0, 1000.0f, 1000.0f);
    run();
    EXPECT_GT(m->console.aux_buffers[0][3], 0.0f);
    EXPECT_EQ(m->console.aux_buffers[1][3], 0.0f);
}

TEST_P(Mix, UnconnectedAuxChannelIsKeptCurrent) {
    ChannelStrip &s = m->console.tracks[0];
    now(s.aux_send[3], 1.0);
    feed(0, 3276.8f, 3276.8f);
    run();
    EXPECT_EQ(m->console.aux_connections[6].channel_id.load(), -1);
    EXPECT_NEAR(m->console.aux_buffers[6][0], 0.1f, 1e-6f);
    now(s.aux_send[3], 0.0);
    feed(0, 3276.8f, 3276.8f);
    run();
    EXPECT_EQ(m->console.aux_buffers[6][0], 0.0f);
}

// A settled master and a settled send scale every frame of a block, its
// last one too, whatever the block's length: each output value is the
// track's sample times the master, each aux value the sample times the
// send, scaled to +-1.0 (the track at unity, pan centre).
TEST_P(Mix, SettledMasterAndSendScaleEveryFrameOfBlocksOfAnyLength) {
    constexpr float to_unit = 3.0517578e-05f;
    ChannelStrip &s = m->console.tracks[0];
    now(m->console.master_level, 0.5);
    now(s.aux_send[2], 0.25);
    for (int frames : {256, 255, 7, 2, 1}) {
        SCOPED_TRACE(frames);
        float *block = feed(0, 0.0f, 0.0f);
        test::Noise noise(frames);
        for (int v = 0; v < 2 * frames; ++v) block[v] = 20000.0f * noise.next();
        const std::vector<float> x(block, block + 2 * frames);
        ASSERT_TRUE(run(frames));
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < 2; ++c) {
                ASSERT_EQ(out[2 * i + c], x[2 * i + c] * 0.5f) << i << " " << c;
                ASSERT_EQ(m->console.aux_buffers[4 + c][i], x[2 * i + c] * 0.25f * to_unit) << i << " " << c;
            }
    }
}

TEST_P(Mix, RingingFiltersRunOnSilenceUntilTheTailDiesThenClear) {
    ChannelStrip &s = m->console.tracks[0];
    now(s.eq_mid_gain, 8.0);
    now(s.eq_mid_freq, 100.0);
    s.mid_width.store(5);
    feed(0, 20000.0f, 20000.0f);
    run();
    EXPECT_TRUE(run()); // no input, the tail still sounds
    EXPECT_FALSE(s.was_active);
    int blocks = 0;
    while (run() && blocks < 1000) ++blocks;
    EXPECT_LT(blocks, 1000);
    EXPECT_TRUE(s.filters_clear);
    for (float v : s.mid_peak.state_left) EXPECT_EQ(v, 0.0f);
}

TEST_P(Mix, OneBadBlockDoesNotSilenceATrackOrItsGroupForGood) {
    // The track's sections and, on the way through group 1, the group's.
    for (ChannelStrip *s : {&m->console.tracks[0], &m->console.groups[0]}) {
        now(s->eq_low_gain, 2.0);
        now(s->eq_mid_gain, 0.5);
        now(s->eq_high_gain, 1.5);
    }
    for (int output : {0, 1}) {
        m->console.tracks[0].output = output;
        float *b = feed(0, 100.0f, 100.0f);
        b[40] = std::numeric_limits<float>::infinity();
        b[41] = std::numeric_limits<float>::quiet_NaN();
        run();
        feed(0, 100.0f, 100.0f);
        run();
        for (float v : out) ASSERT_TRUE(std::isfinite(v)) << output;
    }
}

TEST_P(Mix, MetersFollowPeaksWhileMeasuring) {
    MeterLog meters;
    m->console.tracks[1].output = 3;
    feed(0, 32768.0f, 100.0f);
    feed(1, 0.0f, 16384.0f);
    run(256, meters.sink(true, true));
    EXPECT_EQ(meters.tracks[0], meter_level(32768.0f));
    EXPECT_EQ(meters.tracks[1], meter_level(16384.0f));
    EXPECT_EQ(meters.groups[2], meter_level(16384.0f));
    EXPECT_EQ(meters.master[0], meter_level(32768.0f));
    EXPECT_EQ(meters.master[1], meter_level(16484.0f));
    MeterLog quiet;
    feed(0, 32768.0f, 100.0f);
    run(256, quiet.sink(true, false)); // on but not measuring: only the zeros
    EXPECT_EQ(quiet.master[0], -1);
    EXPECT_EQ(quiet.tracks[0], -1);
    EXPECT_EQ(quiet.tracks[2], 0); // a track without signal shows nothing
}

TEST(MeterLevel, SquareRootLawInDecibels) {
    struct Case {
        float peak;
        int level;
    } cases[] = {{0.0f, 0}, {40000.0f, 32768}, {1e9f, 32768}, {16384.0f, 25463}, {1.0f, 0}, {39.0f, 0}};
    for (const Case &c : cases) EXPECT_EQ(meter_level(c.peak), c.level) << c.peak;
    // Full scale sits at the top: the law's rounded constants leave it one
    // step below 32768.
    EXPECT_GE(meter_level(32768.0f), 32767);
    EXPECT_GT(meter_level(50.0f), 0); // the scale reaches 0 near -58.4 dBFS
    // The same levels as the law evaluated with the C library's log10.
    auto library_level = [](float p) {
        const double x = std::log10(static_cast<double>(p)) - 4.51544993496;
        if (x > 0.0) return 32768;
        const double level = (128.0 - (std::sqrt(0.1 - x) - 0.3162277660168) * 90.0) * 256.0;
        return level <= 0.0 ? 0 : level >= 32768.0 ? 32768 : static_cast<int>(level);
    };
    int differ = 0;
    for (float p = 0.001f; p < 1e6f; p *= 1.0001f) differ += meter_level(p) != library_level(p);
    EXPECT_EQ(differ, 0);
    int last = 0;
    for (float p = 1.0f; p < 40000.0f; p *= 1.01f) {
        ASSERT_GE(meter_level(p), last) << p;
        last = meter_level(p);
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, Mix, ::testing::Values(MixKernel::reference, best_mix_kernel()),
                         test::kernel_case_name);

} // namespace
} // namespace corvane

namespace corvane {
namespace {

// The whole road through the machine: host values in the pattern, the tick's
// laws and ramps, an input's intake and the work call.
class ConsoleMix : public ::testing::Test {
protected:
    test::Console c{2};
    std::vector<float> signal = std::vector<float>(512, 1234.0f);
    float out[512] = {};

    void SetUp() override {
        c.host.add_machine("Synth");
        c.machine->extension.add_input("Synth", true); // feeds track 0
        c.set(1, 0, global_master, 10000);
        const int unity[][2] = {{track_level, 10000}, {track_eq_low, 64},        {track_eq_mid, 64},
                                {track_eq_high, 64},  {track_eq_mid_freq, 2400}, {track_gain, 64},
                                {track_distortion, 0}};
        for (const auto &v : unity) c.set(2, 0, v[0], v[1]);
    }
    bool block(int pan) {
        c.set(2, 0, track_pan, pan);
        c.tick();
        c.machine->extension.input_audio(signal.data(), 256, 1.0f);
        return c.work(out, 256);
    }
};

TEST_F(ConsoleMix, PanCentreGivesUnityBothSidesHardLeftRootTwoAndNothing) {
    EXPECT_TRUE(block(64));
    EXPECT_EQ(out[0], 1234.0f);
    EXPECT_EQ(out[1], 1234.0f);
    EXPECT_EQ(out[511], 1234.0f);
    c.set(2, 0, track_pan, 0);
    c.tick();
    for (int i = 0; i < 24; ++i) { // one tick of glide (5512 frames), then still
        c.machine->extension.input_audio(signal.data(), 256, 1.0f);
        c.work(out, 256);
    }
    EXPECT_EQ(out[2 * 100], 1234.0f * 1.41421354f);
    EXPECT_EQ(out[2 * 100 + 1], 0.0f);
}

TEST_F(ConsoleMix, NoInputGivesNoSignal) {
    c.set(2, 0, track_pan, 64);
    c.tick();
    EXPECT_FALSE(c.work(out, 256));
}

} // namespace
} // namespace corvane
