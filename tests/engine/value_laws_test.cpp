// The value laws at their landmark points: the exact unity and zero points,
// and the decibels of the fader, master and send curves.
#include "engine/value_laws.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvane {
namespace {

// EXPECT_EQ on doubles leaves no tolerance, so a curve that misses 1.0 or 0.0 by a single rounding
// step fails here.
TEST(ValueLaws, UnityAndZeroPointsAreExact) {
    struct Case {
        const char *what;
        double got, expected;
    } cases[] = {
        {"Level 10000", level_gain(10000), 1.0},     {"Master 10000", master_gain(10000), 1.0},
        {"Aux 24576", aux_gain(24576), 1.0},         {"Pan 64", pan_position(64), 0.5},
        {"EQ/Gain 64", eq_step_gain(64), 1.0},       {"Level 0", level_gain(0), 0.0},
        {"Master 0", master_gain(0), 0.0},           {"Aux 0", aux_gain(0), 0.0},
        {"Distortion 0", distortion_amount(0), 0.0}, {"Pan 0", pan_position(0), 0.0},
        {"Pan 128", pan_position(128), 1.0},
    };
    for (const Case &c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(ValueLaws, DecibelPoints) {
    struct Case {
        const char *what;
        double gain, db;
    } cases[] = {
        {"Level 5000", level_gain(5000), -15.0198},
        {"Level 12500", level_gain(12500), 3.2698},
        {"Level 15000", level_gain(15000), 6.0206},
        {"Level 1", level_gain(1), -74.9523},
        {"Master 1", master_gain(1), -74.9523},
        {"Master 15000", master_gain(15000), 24.0},
        {"Master 12500", master_gain(12500), 6.0},
        {"Aux 32768", aux_gain(32768), 7.2111},
        {"Aux 12288", aux_gain(12288), 80 * std::pow(0.5, 0.3) - 80},
        {"EQ 0", eq_step_gain(0), -32.0},
        {"EQ 128", eq_step_gain(128), 32.0},
        {"EQ 65", eq_step_gain(65), 0.5},
    };
    // The table is rounded to four decimals, so a tighter tolerance would reject correct gains.
    for (const Case &c : cases) EXPECT_NEAR(gain_to_db(c.gain), c.db, 1e-4) << c.what;
    // Above unity the level is the square of a straight line through 1.0.
    EXPECT_DOUBLE_EQ(level_gain(12500), std::pow((2500 * 0.0082842712 + 100) * 0.01, 2));
}

// The result is tiny, about 3.05e-5 at 128, so the tolerances must lie far below that to prove
// anything. At 64 the factor sqrt(20000) * 5e-05 is about 0.0071 of the step.
TEST(ValueLaws, DistortionRunsFromNothingToOneFullScaleStep) {
    EXPECT_NEAR(distortion_amount(128), 1.0 / 32768, 1e-18);
    EXPECT_NEAR(distortion_amount(64), std::sqrt(20000.0) * 5e-05 / 32768, 1e-15);
    double previous = 0.0;
    // Since `previous` starts at 0.0, the first pass also demands that value 1 already distorts.
    for (int v = 1; v <= 128; ++v) {
        EXPECT_GT(distortion_amount(v), previous) << v;
        previous = distortion_amount(v);
    }
}

} // namespace
} // namespace corvane
