// One strip's DSP without a host: gain stage and distortion, the EQ's
// unity bypass, the fader and pan law, the per-block update and its
// coefficient hand-over, and the clearing of non-finite filter states.
#include "console/timing.h"
#include "engine/dsp/atan_single.h"
#include "engine/dsp/strip_dsp.h"
#include "engine/mix_scene.h"
#include "engine/value_laws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace corvane {
namespace {

struct StripFixture : ::testing::Test {
    std::unique_ptr<ChannelStrip> strip = std::make_unique<ChannelStrip>();
    void SetUp() override {
        test::set_scene_timing();
        test::set_unity(*strip);
        update_strip(*strip, 256);
    }
    static std::vector<float> noise_block(int frames, float scale = 20000.0f) {
        test::Noise n(11);
        std::vector<float> b(2 * frames);
        for (float &v : b) v = scale * n.next();
        return b;
    }
};

TEST_F(StripFixture, UnityEqAndFaderPassTheBlockBitForBit) {
    // Filter states that would ring if a section ran: a skipped section
    // leaves them as they are.
    strip->low_shelf.state_left[2] = 1234.0f;
    strip->mid_peak.state_right[3] = -77.0f;
    const Biquad low_before = strip->low_shelf;
    const Biquad mid_before = strip->mid_peak;
    std::vector<float> block = noise_block(256);
    block[5] = -0.0f;
    block[6] = std::numeric_limits<float>::denorm_min();
    const std::vector<float> input = block;
    eq_and_fader(*strip, block.data(), 256);
    EXPECT_EQ(0, std::memcmp(block.data(), input.data(), sizeof(float) * block.size()));
    EXPECT_EQ(0, std::memcmp(&low_before, &strip->low_shelf, sizeof low_before));
    EXPECT_EQ(0, std::memcmp(&mid_before, &strip->mid_peak, sizeof mid_before));
}

TEST_F(StripFixture, PanLawAtCentreAndEnds) {
    struct Case {
        double pan;
        float left, right;
    } cases[] = {{0.5, 1.0f, 1.0f}, {0.0, 1.41421354f, 0.0f}, {1.0, 0.0f, 1.41421354f}};
    for (const Case &c : cases) {
        strip->pan = ParamRamp{};
        strip->pan.set_target(c.pan);
        update_strip(*strip, 256);
        EXPECT_EQ(strip->pan_gains[0], c.left) << c.pan;
        EXPECT_EQ(strip->pan_gains[1], c.right) << c.pan;
        EXPECT_EQ(strip->pan_gains[2], c.left) << c.pan;
        EXPECT_EQ(strip->pan_gains[3], c.right) << c.pan;
    }
}

// The pan gains at a block's start are those of the pan position there,
// whether the block follows a glide, a jump (also one that a glide follows
// before the next block), a settled pan or a glide that turns back, and
// whatever the block's length.
TEST_F(StripFixture, PanGainsAtEachBlockStartAreThoseOfItsPosition) {
    auto still = std::make_unique<ChannelStrip>();
    auto gains_at = [&](double pan) {
        still->pan = ParamRamp{};
        still->pan.set_target(pan);
        update_strip(*still, 256);
        return std::make_pair(still->pan_gains[2], still->pan_gains[3]);
    };
    struct Step {
        double target;
        int ramp_frames; // 0: at once
        int blocks, frames;
    } steps[] = {{0.1, 700, 4, 256}, {0.9, 0, 2, 256},  {0.3, 1000, 2, 100}, {0.7, 300, 3, 37},
                 {0.2, 0, 1, 1},     {0.95, 0, 0, 256}, {0.5, 500, 2, 256}};
    for (const Step &step : steps) {
        if (step.ramp_frames == 0) {
            strip->pan.jump_next = true;
            strip->pan.set_target(step.target);
        } else {
            strip->pan.set_target(step.target, step.ramp_frames);
        }
        for (int i = 0; i < step.blocks; ++i) {
            update_strip(*strip, step.frames);
            const auto expected = gains_at(strip->pan.block_start);
            EXPECT_EQ(strip->pan_gains[0], expected.first) << step.target << " block " << i;
            EXPECT_EQ(strip->pan_gains[1], expected.second) << step.target << " block " << i;
        }
    }
}

TEST_F(StripFixture, PanChangeIsInterpolatedAcrossTheBlock) {
    strip->pan.set_target(0.0, 256); // glides from centre to hard left over one block
    update_strip(*strip, 256);
    std::vector<float> block(512, 1000.0f);
    eq_and_fader(*strip, block.data(), 256);
    EXPECT_EQ(block[0], 1000.0f);                             // centre at the first frame
    EXPECT_GT(block[2 * 128], block[0]);                      // left rising
    EXPECT_LT(block[2 * 128 + 1], block[1]);                  // right falling
    EXPECT_NEAR(block[2 * 255], 1000.0f * 1.41421354f, 6.0f); // one step short of the end
    EXPECT_NEAR(block[2 * 255 + 1], 0.0f, 6.0f);
}

TEST_F(StripFixture, LevelRampArrivesExactlyAtTheEndOfTheTick) {
    strip->level.set_target(0.25, 512); // a tick of 512 frames: two blocks
    std::vector<float> block(512);
    float last = 0.0f;
    for (int b = 0; b < 3; ++b) {
        update_strip(*strip, 256);
        std::fill(block.begin(), block.end(), 1.0f);
        eq_and_fader(*strip, block.data(), 256);
        if (b == 1) last = block[2 * 255];
        if (b == 2) {
            EXPECT_EQ(block[0], 0.25f); // the next block starts at the target
        }
    }
    EXPECT_GT(last, 0.25f); // the tick's last frame stops one step short
    EXPECT_NEAR(last, 0.25f, 0.01f);
}

TEST_F(StripFixture, GainStageIsLinearWithoutDistortionAndArctangentFromTheFirstStep) {
    strip->gain = ParamRamp{};
    strip->gain.set_target(2.0);
    update_strip(*strip, 256);
    std::vector<float> block = noise_block(256);
    const std::vector<float> input = block;
    gain_stage(*strip, block.data(), 256);
    for (size_t i = 0; i < block.size(); ++i) ASSERT_EQ(block[i], input[i] * 2.0f);

    strip->distortion = ParamRamp{};
    strip->distortion.set_target(distortion_amount(1));
    update_strip(*strip, 256);
    EXPECT_TRUE(plan_gain(*strip, 256).distortion);
    block = input;
    gain_stage(*strip, block.data(), 256);
    bool differs = false;
    for (size_t i = 0; i < block.size(); ++i) differs |= block[i] != input[i] * 2.0f;
    EXPECT_TRUE(differs);
}

TEST_F(StripFixture, LargestDistortionMapsFullScaleAsTheCurveSays) {
    strip->distortion = ParamRamp{};
    strip->distortion.set_target(distortion_amount(128));
    update_strip(*strip, 256);
    float block[4] = {32768.0f, -32768.0f, 0.0f, 0.0f};
    gain_stage(*strip, block, 2);
    // The curve gives 24177.7 and -27156.8 here: "about 24178 and -27169".
    EXPECT_NEAR(block[0], 24178.0f, 0.001f * 24178.0f);
    EXPECT_NEAR(block[1], -27169.0f, 0.001f * 27169.0f);
    EXPECT_LT(block[1], -27150.0f); // the negative half-wave clips later
    EXPECT_EQ(block[2], 0.0f);      // silence stays silence
    // Small signals keep about the input gain, b / (k (1 + d^2)).
    float small[2] = {10.0f, -10.0f};
    gain_stage(*strip, small, 1);
    const double d = 3000.0 / 32768.0;
    EXPECT_NEAR(small[0], 10.0 / (1 + d * d), 0.01);
}

// A song may hold any finite distortion offset: the curve follows it past
// the dialog's +-30000, and stays finite (and flat, at 0) where the offset
// leaves single precision no room.
TEST_F(StripFixture, DistortionFollowsAnyFiniteOffset) {
    strip->distortion = ParamRamp{};
    strip->distortion.set_target(distortion_amount(128));
    update_strip(*strip, 256);
    const double k = distortion_amount(128);
    for (float offset : {30000.0f, 100000.0f, -250000.0f}) {
        strip->asymmetry.store(offset);
        float block[2] = {20000.0f, -20000.0f};
        gain_stage(*strip, block, 1);
        const double d = k * offset;
        for (int c = 0; c < 2; ++c) {
            const double x = c == 0 ? 20000.0 : -20000.0;
            EXPECT_NEAR(block[c], (std::atan(k * x + d) - std::atan(d)) / k, 1e-3 * 20000.0) << offset;
        }
    }
    for (float offset : {1e30f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()}) {
        strip->asymmetry.store(offset);
        float block[4] = {32768.0f, -32768.0f, 1.0f, 0.0f};
        gain_stage(*strip, block, 2);
        for (float v : block) EXPECT_EQ(v, 0.0f) << offset;
    }
}

TEST_F(StripFixture, GainRampMovesFrameByFrame) {
    strip->gain = ParamRamp{};
    strip->gain.set_target(0.0);
    strip->gain.set_target(1.0, 256);
    update_strip(*strip, 256);
    std::vector<float> block(512, 256.0f);
    gain_stage(*strip, block.data(), 256);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(block[2 * i], 256.0f * (static_cast<float>(i) * (1.0f / 256.0f))) << i;
        ASSERT_EQ(block[2 * i + 1], block[2 * i]);
    }
}

TEST_F(StripFixture, RequestedRedesignHappensAtTheNextBlockOnly) {
    strip->eq_low_gain = ParamRamp{};
    strip->eq_low_gain.set_target(2.0);
    update_strip(*strip, 256);
    const Biquad designed = strip->low_shelf;
    strip->low_freq.store(400); // the dialog's change, without a request: nothing yet
    update_strip(*strip, 256);
    EXPECT_EQ(0, std::memcmp(designed.coef, strip->low_shelf.coef, sizeof designed.coef));
    request_redesign(*strip, design_low);
    update_strip(*strip, 256);
    EXPECT_NE(0, std::memcmp(designed.coef, strip->low_shelf.coef, sizeof designed.coef));
    EXPECT_EQ(strip->design_request.load(), 0u);
}

TEST_F(StripFixture, NoDesignBeforeTheFirstTickButTheRequestWaits) {
    const Biquad before = strip->mid_peak;
    process_timing().sample_rate.store(0);
    strip->eq_mid_gain = ParamRamp{};
    strip->eq_mid_gain.set_target(3.0); // a change the block would design
    update_strip(*strip, 256);
    EXPECT_EQ(0, std::memcmp(before.coef, strip->mid_peak.coef, sizeof before.coef));
    EXPECT_EQ(strip->design_request.load() & design_mid, static_cast<uint32_t>(design_mid));
    test::set_scene_timing();
    update_strip(*strip, 256);
    EXPECT_NE(0, std::memcmp(before.coef, strip->mid_peak.coef, sizeof before.coef));
    for (float c : strip->mid_peak.coef) EXPECT_TRUE(std::isfinite(c));
}

TEST_F(StripFixture, NonFiniteSectionStateIsClearedFiniteStateKept) {
    strip->eq_mid_gain.set_target(2.0);
    strip->eq_high_gain.set_target(0.5);
    update_strip(*strip, 256);
    std::vector<float> block = noise_block(256);
    block[100] = std::numeric_limits<float>::quiet_NaN();
    eq_and_fader(*strip, block.data(), 256);
    EXPECT_TRUE(std::isnan(strip->mid_peak.state_left[2]));
    strip->low_shelf.state_left[2] = 5.0f; // skipped section with a finite state
    for (int s = 0; s < 3; ++s) clear_nonfinite_section(strip_section(*strip, s));
    for (float v : strip->mid_peak.state_left) EXPECT_EQ(v, 0.0f);
    for (float v : strip->high_shelf.state_left) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(strip->low_shelf.state_left[2], 5.0f);
    block = noise_block(256);
    eq_and_fader(*strip, block.data(), 256);
    for (float v : block) ASSERT_TRUE(std::isfinite(v));
}

TEST_F(StripFixture, TailRingsOnlyForActiveSectionsAboveOneSampleUnit) {
    strip->mid_peak.state_left[2] = 2.0f;
    EXPECT_FALSE(filter_tail_rings(*strip)); // mid at unity: skipped, does not ring
    strip->eq_mid_gain.set_target(2.0);
    update_strip(*strip, 256);
    EXPECT_TRUE(filter_tail_rings(*strip));
    strip->mid_peak.state_left[2] = -1.0f;
    EXPECT_FALSE(filter_tail_rings(*strip));
    clear_filters(*strip);
    EXPECT_TRUE(strip->filters_clear);
}

// Our arctangent against the C library's single-precision one, over a
// spread of arguments (every 509th bit pattern of the finite floats).
TEST(AtanSingle, WithinOneUlpOfTheLibrary) {
    auto ordered = [](float f) {
        int32_t i;
        std::memcpy(&i, &f, sizeof i);
        return i < 0 ? static_cast<int64_t>(INT32_MIN) - i : static_cast<int64_t>(i);
    };
    int64_t worst = 0;
    for (uint64_t bits = 0; bits <= 0xffffffffu; bits += 509) {
        const uint32_t u = static_cast<uint32_t>(bits);
        float x;
        std::memcpy(&x, &u, sizeof x);
        if (!std::isfinite(x)) continue;
        const int64_t d = std::llabs(ordered(atan_single(x)) - ordered(std::atan(x)));
        worst = d > worst ? d : worst;
    }
    EXPECT_LE(worst, 1);
    EXPECT_EQ(atan_single(std::numeric_limits<float>::infinity()), std::atan(std::numeric_limits<float>::infinity()));
    EXPECT_TRUE(std::isnan(atan_single(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE(std::signbit(atan_single(-0.0f)));
}

} // namespace
} // namespace corvane
