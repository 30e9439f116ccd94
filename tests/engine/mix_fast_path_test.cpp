// The SIMD kernels give the same bits as the straightforward loops: the
// output, the aux channels, the group outputs, the meters and every strip's
// filter, fade and delay state, block after block.
#include "engine/mix.h"
#include "engine/mix_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace corvane {
namespace {

using test::MixScene;

std::string kernel_name(MixKernel k) {
    switch (k) {
    case MixKernel::reference: return "reference";
    case MixKernel::sse2: return "sse2";
    case MixKernel::avx2: return "avx2";
    case MixKernel::avx512: return "avx512";
    }
    return "?";
}

bool same_bits(const void *a, const void *b, size_t bytes) { return std::memcmp(a, b, bytes) == 0; }

void expect_same_strip(const ChannelStrip &a, const ChannelStrip &b, const std::string &what) {
    const Biquad *sa[] = {&a.low_shelf, &a.mid_peak, &a.high_shelf};
    const Biquad *sb[] = {&b.low_shelf, &b.mid_peak, &b.high_shelf};
    for (int s = 0; s < 3; ++s) {
        EXPECT_TRUE(same_bits(sa[s]->state_left, sb[s]->state_left, sizeof sa[s]->state_left))
            << what << " section " << s;
        EXPECT_TRUE(same_bits(sa[s]->state_right, sb[s]->state_right, sizeof sa[s]->state_right))
            << what << " section " << s;
        EXPECT_TRUE(same_bits(sa[s]->coef, sb[s]->coef, sizeof sa[s]->coef)) << what << " section " << s;
    }
    EXPECT_EQ(a.filters_clear, b.filters_clear) << what;
    EXPECT_EQ(a.was_active, b.was_active) << what;
    EXPECT_EQ(a.fade_remaining, b.fade_remaining) << what;
    EXPECT_EQ(a.fade_level, b.fade_level) << what;
    EXPECT_EQ(a.delay_write, b.delay_write) << what;
    EXPECT_TRUE(same_bits(a.delay_line, b.delay_line, sizeof a.delay_line)) << what;
}

void expect_same_machine(const ConsoleState &a, const ConsoleState &b) {
    EXPECT_TRUE(same_bits(a.aux_buffers, b.aux_buffers, sizeof a.aux_buffers));
    EXPECT_TRUE(same_bits(a.aux_written, b.aux_written, sizeof a.aux_written));
    EXPECT_TRUE(same_bits(a.group_out, b.group_out, sizeof a.group_out));
    for (int t = 0; t < max_tracks; ++t) expect_same_strip(a.tracks[t], b.tracks[t], "track " + std::to_string(t));
    for (int g = 0; g < group_count; ++g) expect_same_strip(a.groups[g], b.groups[g], "group " + std::to_string(g));
}

// Runs `blocks` blocks of `frames` through two copies of a scene, one on the
// reference path, one on `kernel`, comparing every block's output. A finite
// `offset` becomes every track's distortion offset.
void compare_scene(bool distortion, MixKernel kernel, int blocks, int frames, float offset = NAN) {
    MixScene reference(distortion);
    MixScene fast(distortion);
    if (std::isfinite(offset))
        for (int t = 0; t < max_tracks; ++t) {
            reference.machine->console.tracks[t].asymmetry.store(offset);
            fast.machine->console.tracks[t].asymmetry.store(offset);
        }
    std::vector<float> out_ref(2 * max_block_frames), out_fast(2 * max_block_frames);
    for (int i = 0; i < blocks; ++i) {
        const bool r = reference.block(out_ref.data(), frames, MixKernel::reference);
        const bool f = fast.block(out_fast.data(), frames, kernel);
        ASSERT_EQ(r, f) << "block " << i;
        for (int v = 0; v < 2 * frames; ++v) ASSERT_TRUE(std::isfinite(out_ref[v])) << "block " << i << " value " << v;
        ASSERT_TRUE(same_bits(out_ref.data(), out_fast.data(), sizeof(float) * 2 * frames))
            << kernel_name(kernel) << " differs in block " << i;
        ASSERT_TRUE(same_bits(reference.machine->console.aux_buffers, fast.machine->console.aux_buffers,
                              sizeof reference.machine->console.aux_buffers))
            << "aux, block " << i;
        ASSERT_TRUE(same_bits(reference.meters.tracks, fast.meters.tracks, sizeof reference.meters.tracks));
        ASSERT_TRUE(same_bits(reference.meters.groups, fast.meters.groups, sizeof reference.meters.groups));
        ASSERT_TRUE(same_bits(reference.meters.master, fast.meters.master, sizeof reference.meters.master));
    }
    expect_same_machine(reference.machine->console, fast.machine->console);
}

// One instance per SIMD kernel; a kernel the processor cannot run shows as
// skipped.
class MixFastPath : public ::testing::TestWithParam<MixKernel> {
protected:
    void SetUp() override {
        if (!mix_kernel_available(GetParam()))
            GTEST_SKIP() << "the " << kernel_name(GetParam()) << " kernels: not available on this processor";
    }
};

TEST_P(MixFastPath, SceneAKeepsEveryBit) { compare_scene(false, GetParam(), 120, 256); }

TEST_P(MixFastPath, SceneBWithDistortionKeepsEveryBit) { compare_scene(true, GetParam(), 40, 256); }

// Offsets a song may hold past the dialog's range, up to the largest float.
TEST_P(MixFastPath, AnyFiniteDistortionOffsetKeepsEveryBit) {
    for (float offset : {-250000.0f, 1e12f, std::numeric_limits<float>::max()}) {
        SCOPED_TRACE("offset " + std::to_string(offset));
        compare_scene(true, GetParam(), 8, 256, offset);
    }
}

TEST_P(MixFastPath, BlockLengthsThatAreNotMultiplesOfTheLanes) {
    for (int frames : {1, 2, 3, 4, 37, 100, 255}) {
        SCOPED_TRACE("frames " + std::to_string(frames));
        compare_scene(true, GetParam(), 12, frames);
    }
}

// Tracks between the lanes of one batch that add something themselves: a
// silent track whose delayed tail still sounds into the same bus, and a
// track with its fader down whose pre-fader sends feed the same aux pair.
// Their additions keep their place in track order.
TEST_P(MixFastPath, TracksBetweenTheLanesOfABatchKeepTheirPlaceInTheSums) {
    const MixKernel k = GetParam();
    MixScene reference(false, 20), fast(false, 20);
    for (MixScene *scene : {&reference, &fast}) {
        ConsoleState &c = scene->machine->console;
        c.tracks[2].delay.store(100);
        c.tracks[5].aux_mode = 1;
        c.tracks[5].level = ParamRamp{}; // down at once
        c.tracks[5].level.set_target(0.0);
    }
    std::vector<float> out_ref(2 * max_block_frames), out_fast(2 * max_block_frames);
    for (int i = 0; i < 6; ++i) {
        reference.fill_inputs(256);
        fast.fill_inputs(256);
        float *in_ref[max_tracks], *in_fast[max_tracks];
        for (int t = 0; t < max_tracks; ++t) {
            const bool none = t == 2 && i >= 2; // from block 2 on only its tail sounds
            in_ref[t] = none ? nullptr : reference.pointers[t];
            in_fast[t] = none ? nullptr : fast.pointers[t];
        }
        mix_block(reference.machine->console, nullptr, in_ref, out_ref.data(), 256, reference.meters.sink(),
                  MixKernel::reference);
        mix_block(fast.machine->console, nullptr, in_fast, out_fast.data(), 256, fast.meters.sink(), k);
        const ConsoleState &r = reference.machine->console, &f = fast.machine->console;
        ASSERT_TRUE(same_bits(out_ref.data(), out_fast.data(), sizeof(float) * 512)) << "block " << i;
        ASSERT_TRUE(same_bits(r.aux_buffers, f.aux_buffers, sizeof r.aux_buffers)) << "block " << i;
        ASSERT_TRUE(same_bits(r.group_out, f.group_out, sizeof r.group_out)) << "block " << i;
    }
}

// Full batches of tracks that add straight into their buses: destinations
// that change from lane to lane or in runs, and aux pairs that every lane,
// some lanes or no lane sends to, with the meters measuring in every other
// block.
TEST_P(MixFastPath, FullBatchesWithMixedDestinationsAndSendsKeepEveryBit) {
    struct Layout {
        const char *name;
        int (*output)(int t);
        bool (*sends)(int t, int pair);
    };
    const Layout layouts[] = {
        {"a new destination in every lane, some lanes on each pair", [](int t) { return t % 5; },
         [](int t, int a) { return a == 0 || (a == 1 && t % 2 == 0) || (a == 3 && t % 3 == 0); }},
        {"destinations in runs of three, every lane on every pair", [](int t) { return t / 3 % 3; },
         [](int, int) { return true; }},
        {"two destinations side by side, no sends", [](int t) { return 2 * (t % 2); }, [](int, int) { return false; }},
        {"one lane on its own pair", [](int t) { return t == 37 ? 3 : 0; },
         [](int t, int a) { return t == 9 && a == 2; }},
    };
    const MixKernel k = GetParam();
    for (const Layout &layout : layouts) {
        SCOPED_TRACE(layout.name);
        MixScene reference(false), fast(false);
        for (MixScene *scene : {&reference, &fast})
            for (int t = 0; t < max_tracks; ++t) {
                ChannelStrip &s = scene->machine->console.tracks[t];
                s.output = layout.output(t);
                for (int a = 0; a < 4; ++a) s.aux_send[a].set_target(layout.sends(t, a) ? 0.2 + 0.1 * a : 0.0);
            }
        std::vector<float> out_ref(2 * max_block_frames), out_fast(2 * max_block_frames);
        for (int i = 0; i < 6; ++i) {
            if (i % 3 == 0) {
                reference.tick(); // new level and pan targets: moving faders and post-fader sends
                fast.tick();
                // Send levels that glide too, so that each block's send gains
                // differ from the last block's and step through the frames.
                for (MixScene *scene : {&reference, &fast})
                    for (int t = 0; t < max_tracks; ++t)
                        for (int a = 0; a < 4; ++a)
                            if (layout.sends(t, a))
                                scene->machine->console.tracks[t].aux_send[a].set_target(0.2 + 0.1 * a + 0.05 * i);
            }
            reference.fill_inputs(256);
            fast.fill_inputs(256);
            const bool measuring = i % 2 == 0;
            mix_block(reference.machine->console, nullptr, reference.pointers, out_ref.data(), 256,
                      reference.meters.sink(true, measuring), MixKernel::reference);
            mix_block(fast.machine->console, nullptr, fast.pointers, out_fast.data(), 256,
                      fast.meters.sink(true, measuring), k);
            ASSERT_TRUE(same_bits(out_ref.data(), out_fast.data(), sizeof(float) * 512)) << "block " << i;
            ASSERT_TRUE(same_bits(reference.meters.tracks, fast.meters.tracks, sizeof reference.meters.tracks))
                << "block " << i;
            expect_same_machine(reference.machine->console, fast.machine->console);
            if (testing::Test::HasFailure()) FAIL() << "machine state differs after block " << i;
        }
    }
}

// A scene that visits every path of the mix: some tracks without input,
// muted, fading, soloed, with the fader down, pre-fader sends, delays,
// unity sections beside active ones, every group mode; settings change
// between blocks the way ticks would change them.
struct Busy {
    test::Noise rng{7};
    int pick(int n) { return static_cast<int>((rng.next() + 1.0f) * 0.5f * n) % n; }
    double unit() { return (rng.next() + 1.0f) * 0.5f; }
};

// `rare`: one track in `rare` may get a delay or pre-fader sends, the way
// most batches of full tracks add straight into their buses and aux
// channels (1: any track).
void reshuffle(MixerMachine &m, Busy &r, bool first, int rare) {
    for (int t = 0; t < m.console.track_count; ++t) {
        ChannelStrip &s = m.console.tracks[t];
        if (first || r.pick(4) == 0) {
            const bool odd = r.pick(rare) == 0;
            s.output = r.pick(5);
            s.aux_mode = odd ? r.pick(2) : 0;
            s.delay.store(odd && r.pick(3) == 0 ? r.pick(600) - 300 : 0);
            s.eq_low_gain.set_target(r.pick(2) ? 1.0 : 0.5 + r.unit());
            s.eq_mid_gain.set_target(r.pick(2) ? 1.0 : 0.3 + 2 * r.unit());
            s.eq_high_gain.set_target(r.pick(2) ? 1.0 : 0.5 + r.unit());
            s.eq_mid_freq.set_target(100 + 8000 * r.unit());
            s.distortion.set_target(r.pick(3) == 0 ? 3.0517578125e-05 * (1 + r.pick(8)) : 0.0);
            s.level.set_target(r.pick(6) == 0 ? 0.0 : 1.5 * r.unit());
            s.pan.set_target(r.unit());
            for (ParamRamp &a : s.aux_send) a.set_target(r.pick(3) == 0 ? r.unit() : 0.0);
        }
        if (r.pick(10) == 0) {
            // A mode change as the tick makes it (fades included).
            const int v = r.pick(8) == 0 ? mode_solo : r.pick(2) ? mode_mute : mode_normal;
            if (v == mode_mute) {
                s.fade_level = 1.0;
                s.fade_remaining = 250;
                s.fade_step = -0.004;
            } else if (v == mode_normal && s.mode == mode_mute) {
                s.fade_level = 0.0;
                s.fade_remaining = 40;
                s.fade_step = 0.025;
            }
            s.mode = v;
        }
    }
    m.console.track_solo = -1;
    for (int t = 0; t < m.console.track_count; ++t)
        if (m.console.tracks[t].mode == mode_solo) m.console.track_solo = 1;
    for (int g = 0; g < group_count; ++g) {
        ChannelStrip &s = m.console.groups[g];
        if (first || r.pick(5) == 0) {
            s.mix = r.pick(3);
            s.aux_mode = r.pick(2);
            s.mode = r.pick(6) == 0 ? mode_mute : r.pick(8) == 0 ? mode_solo : mode_normal;
            s.level.set_target(r.pick(5) == 0 ? 0.0 : r.unit() + 0.2);
            s.eq_low_gain.set_target(r.pick(2) ? 1.0 : 0.5 + r.unit());
            s.eq_mid_gain.set_target(r.pick(2) ? 1.0 : 0.5 + r.unit());
            s.eq_high_gain.set_target(r.pick(2) ? 1.0 : 0.5 + r.unit());
            for (ParamRamp &a : s.aux_send) a.set_target(r.pick(2) ? r.unit() : 0.0);
        }
    }
    m.console.group_solo = -1;
    for (const ChannelStrip &g : m.console.groups)
        if (g.mode == mode_solo) m.console.group_solo = 1;
}

TEST_P(MixFastPath, EveryPathOfTheMixKeepsEveryBit) {
    const int frames_cycle[] = {256, 256, 100, 37, 256, 1, 200, 256};
    const MixKernel k = GetParam();
    for (int rare : {1, 10, 1000}) {
        SCOPED_TRACE("delays and pre-fader sends on 1 track in " + std::to_string(rare));
        MixScene reference(false, 61);
        MixScene fast(false, 61);
        Busy ra, rb;
        test::MeterLog meters_ref, meters_fast;
        std::vector<float> out_ref(2 * max_block_frames), out_fast(2 * max_block_frames);
        for (int i = 0; i < 160; ++i) {
            if (i % 4 == 0) {
                reshuffle(*reference.machine, ra, i == 0, rare);
                reshuffle(*fast.machine, rb, i == 0, rare);
            }
            const int frames = frames_cycle[i % 8];
            reference.fill_inputs(frames);
            fast.fill_inputs(frames);
            // Negative zeros: a skipped section must pass them unchanged.
            for (int t = 0; t < reference.machine->console.track_count; t += 3)
                for (int v = t % 5; v < 2 * frames; v += 7) reference.pointers[t][v] = fast.pointers[t][v] = -0.0f;
            // Some tracks get no input in this block.
            float *in_ref[max_tracks], *in_fast[max_tracks];
            for (int t = 0; t < max_tracks; ++t) {
                const bool none = (t * 7 + i / 3) % 5 == 0;
                in_ref[t] = none ? nullptr : reference.pointers[t];
                in_fast[t] = none ? nullptr : fast.pointers[t];
            }
            const bool r = mix_block(reference.machine->console, nullptr, in_ref, out_ref.data(), frames,
                                     meters_ref.sink(true, i % 2 == 0), MixKernel::reference);
            const bool f = mix_block(fast.machine->console, nullptr, in_fast, out_fast.data(), frames,
                                     meters_fast.sink(true, i % 2 == 0), k);
            ASSERT_EQ(r, f) << "block " << i;
            for (int v = 0; v < 2 * frames; ++v)
                ASSERT_TRUE(std::isfinite(out_ref[v])) << "block " << i << " value " << v;
            ASSERT_TRUE(same_bits(out_ref.data(), out_fast.data(), sizeof(float) * 2 * frames)) << "block " << i;
            ASSERT_EQ(meters_ref.calls, meters_fast.calls) << "block " << i;
            ASSERT_TRUE(same_bits(meters_ref.tracks, meters_fast.tracks, sizeof meters_ref.tracks)) << "block " << i;
            expect_same_machine(reference.machine->console, fast.machine->console);
            if (testing::Test::HasFailure()) FAIL() << "machine state differs after block " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, MixFastPath, ::testing::Values(MixKernel::sse2, MixKernel::avx2, MixKernel::avx512),
                         [](const ::testing::TestParamInfo<MixKernel> &info) { return kernel_name(info.param); });

} // namespace
} // namespace corvane
