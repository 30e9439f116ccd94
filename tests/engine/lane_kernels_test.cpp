// The EQ and fader kernels across lanes against the per-strip loops (the
// linear gain stage on the lanes that take it on the way in, run_section,
// then the fader ramp), for every mix of running, skipped and mixed
// sections in a batch and for blocks shorter than the kernels' start-up:
// output and the states of the sections that ran, bit for bit.
#include "engine/dsp/simd/lanes.h"
#include "engine/dsp/strip_dsp.h"
#include "engine/dsp_scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace corvane {
namespace {

// Three patterns per section over the lanes: 0 none, 1 all, 2 every other.
uint32_t lanes_of(int pattern, int lanes) {
    const uint32_t all = (1u << lanes) - 1u;
    return pattern == 0 ? 0u : pattern == 1 ? all : all & 0x5555u;
}

// Pattern 0-26 of a job's three sections, three patterns each (lanes_of).
void set_section_lanes(lanes::LaneJob &job, int pattern, int lanes) {
    for (int s = 0; s < 3; ++s) job.section_lanes[s] = lanes_of(pattern / (s == 0 ? 1 : s == 1 ? 3 : 9) % 3, lanes);
}

// A stable section near a shelf (poles inside the unit circle) from values
// of `unit` in [0, 1).
template <class Unit> void set_stable_coefficients(Biquad &q, Unit &unit) {
    const float c[5] = {1.2f + 0.5f * unit(), -0.5f + 0.1f * unit(), 0.8f + 0.4f * unit(), -1.1f + 0.3f * unit(),
                        0.3f + 0.2f * unit()};
    std::memcpy(q.coef, c, sizeof c);
}

// What a failed check names: the case and the lane.
std::string case_name(int pattern, int frames, int lane) {
    return "pattern " + std::to_string(pattern) + " frames " + std::to_string(frames) + " lane " + std::to_string(lane);
}

void check_kernel(const lanes::Kernels &k, int pattern, int frames, int lanes) {
    test::Noise noise(static_cast<uint32_t>(pattern * 977 + frames * 31 + lanes));
    auto unit = [&noise] { return 0.5f * (noise.next() + 1.0f); }; // in [0, 1)
    auto job = std::make_unique<lanes::LaneJob>();
    std::vector<std::vector<float>> in(lanes, std::vector<float>(2 * frames));
    std::vector<std::vector<float>> out(lanes, std::vector<float>(2 * frames));
    std::vector<Biquad> sections(3 * lanes);
    job->lanes = lanes;
    job->frames = frames;
    set_section_lanes(*job, pattern, lanes);
    for (int j = 0; j < lanes; ++j) {
        for (float &v : in[j]) v = 20000.0f * (unit() - 0.5f);
        job->input[j] = in[j].data();
        job->output[j] = out[j].data();
        for (int s = 0; s < 3; ++s) {
            Biquad &q = sections[3 * j + s];
            set_stable_coefficients(q, unit);
            for (int v = 0; v < 4; ++v) {
                q.state_left[v] = 100.0f * (unit() - 0.5f);
                q.state_right[v] = 100.0f * (unit() - 0.5f);
            }
            for (int c5 = 0; c5 < 5; ++c5) job->coef[s][c5][j] = q.coef[c5];
            for (int v = 0; v < 4; ++v) {
                job->state[s][0][v][j] = q.state_left[v];
                job->state[s][1][v][j] = q.state_right[v];
            }
        }
        if (j % 3 != 2) { // a linear input gain on the way in for most lanes
            job->gain_lanes |= 1u << j;
            job->gain[0][j] = 0.5f + unit();
            job->gain[1][j] = (unit() - 0.5f) * 0.01f;
        }
        job->fader[0][j] = unit();
        job->fader[1][j] = (unit() - 0.5f) * 0.01f;
        job->fader[2][j] = unit();
        job->fader[3][j] = (unit() - 0.5f) * 0.01f;
    }
    k.eq_and_fader(*job);
    for (int j = 0; j < lanes; ++j) {
        const std::string lane = case_name(pattern, frames, j);
        std::vector<float> expected = in[j];
        if (job->gain_lanes & (1u << j)) {
            const GainPlan gain{false, job->gain[0][j], job->gain[1][j], 0.0f, 0.0f, 0.0f};
            gain_stage_block(gain, expected.data(), expected.data(), frames);
        }
        for (int s = 0; s < 3; ++s) {
            if (!(job->section_lanes[s] & (1u << j))) continue;
            Biquad &q = sections[3 * j + s];
            run_section(q, expected.data(), frames);
            float left[4], right[4];
            for (int v = 0; v < 4; ++v) {
                left[v] = job->state[s][0][v][j];
                right[v] = job->state[s][1][v][j];
            }
            ASSERT_EQ(std::memcmp(left, q.state_left, sizeof left), 0) << lane << " section " << s;
            ASSERT_EQ(std::memcmp(right, q.state_right, sizeof right), 0) << lane << " section " << s;
        }
        for (int i = 0; i < frames; ++i) {
            const float fi = static_cast<float>(i);
            expected[2 * i] *= job->fader[0][j] + fi * job->fader[1][j];
            expected[2 * i + 1] *= job->fader[2][j] + fi * job->fader[3][j];
        }
        ASSERT_EQ(std::memcmp(expected.data(), out[j].data(), sizeof(float) * 2 * frames), 0) << lane;
    }
}

// The mono lanes (the groups): lanes 2i and 2i + 1 are the left and right
// channel of strip i, each lane with sections, states and fader of its own,
// and a section may run on one channel of a strip only. Each lane is held
// against run_section over the strip's block with that lane's section and
// state on both channels, of which the lane's channel is kept.
void check_mono_kernel(const lanes::Kernels &k, int pattern, int frames, int strips) {
    test::Noise noise(static_cast<uint32_t>(pattern * 613 + frames * 17 + strips));
    auto unit = [&noise] { return 0.5f * (noise.next() + 1.0f); }; // in [0, 1)
    const int lanes = 2 * strips;
    auto job = std::make_unique<lanes::LaneJob>();
    std::vector<std::vector<float>> in(strips, std::vector<float>(2 * frames));
    std::vector<std::vector<float>> out(strips, std::vector<float>(2 * frames));
    std::vector<Biquad> sections(3 * lanes);
    job->lanes = lanes;
    job->frames = frames;
    set_section_lanes(*job, pattern, lanes);
    for (int i = 0; i < strips; ++i) {
        for (float &v : in[i]) v = 20000.0f * (unit() - 0.5f);
        job->input[i] = in[i].data();
        job->output[i] = out[i].data();
    }
    for (int j = 0; j < lanes; ++j) {
        for (int s = 0; s < 3; ++s) {
            Biquad &q = sections[3 * j + s];
            set_stable_coefficients(q, unit);
            for (int v = 0; v < 4; ++v) q.state_left[v] = q.state_right[v] = 100.0f * (unit() - 0.5f);
            for (int c5 = 0; c5 < 5; ++c5) job->coef[s][c5][j] = q.coef[c5];
            for (int v = 0; v < 4; ++v) job->state[s][0][v][j] = q.state_left[v];
        }
        job->fader[0][j] = unit();
        job->fader[1][j] = (unit() - 0.5f) * 0.01f;
    }
    k.eq_and_fader_mono(*job);
    for (int j = 0; j < lanes; ++j) {
        const int strip = j / 2, channel = j % 2;
        const std::string lane = case_name(pattern, frames, j);
        std::vector<float> expected = in[strip];
        for (int s = 0; s < 3; ++s) {
            if (!(job->section_lanes[s] & (1u << j))) continue;
            Biquad &q = sections[3 * j + s];
            run_section(q, expected.data(), frames);
            float state[4];
            for (int v = 0; v < 4; ++v) state[v] = job->state[s][0][v][j];
            ASSERT_EQ(std::memcmp(state, channel == 0 ? q.state_left : q.state_right, sizeof state), 0)
                << lane << " section " << s;
        }
        for (int i = 0; i < frames; ++i) {
            const float want =
                expected[2 * i + channel] * (job->fader[0][j] + static_cast<float>(i) * job->fader[1][j]);
            const float got = out[strip][2 * i + channel];
            ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0) << lane << " frame " << i;
        }
    }
}

const char *kernel_name(MixKernel k) {
    switch (k) {
    case MixKernel::reference: return "scalar";
    case MixKernel::sse2: return "sse2";
    case MixKernel::avx2: return "avx2";
    case MixKernel::avx512: return "avx512";
    }
    return "?";
}

// One instance per kernel table, the scalar one included; a kernel the
// processor cannot run shows as skipped.
class LaneKernels : public ::testing::TestWithParam<MixKernel> {
protected:
    void SetUp() override {
        if (!mix_kernel_available(GetParam()))
            GTEST_SKIP() << "the " << kernel_name(GetParam()) << " kernels: not available on this processor";
    }
};

TEST_P(LaneKernels, EveryMixOfSectionsAndShortBlocksKeepEveryBit) {
    const lanes::Kernels &k = mix_kernel_table(GetParam());
    ASSERT_EQ(k.kind, GetParam());
    for (int pattern = 0; pattern < 27; ++pattern)
        for (int frames : {1, 2, 3, 4, 5, 9, 256})
            for (int lanes : {1, k.width}) check_kernel(k, pattern, frames, lanes);
}

TEST_P(LaneKernels, MonoLanesForEveryMixOfSectionsAndShortBlocksKeepEveryBit) {
    const lanes::Kernels &k = mix_kernel_table(GetParam());
    for (int pattern = 0; pattern < 27; ++pattern)
        for (int frames : {1, 2, 3, 4, 5, 9, 256})
            for (int strips : {1, k.width / 2 > 1 ? k.width / 2 : 1}) check_mono_kernel(k, pattern, frames, strips);
}

INSTANTIATE_TEST_SUITE_P(Kernels, LaneKernels,
                         ::testing::Values(MixKernel::reference, MixKernel::sse2, MixKernel::avx2, MixKernel::avx512),
                         [](const ::testing::TestParamInfo<MixKernel> &info) { return kernel_name(info.param); });

} // namespace
} // namespace corvane
