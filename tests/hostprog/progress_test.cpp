// The progress line: how far, how fast against real time, how long still.
#include "progress.h"

#include <gtest/gtest.h>

namespace corvane::hostprog {
namespace {

TEST(Progress, SaysHowFarHowFastAndHowLongStill) {
    // Half of 100 s of audio at 44.1 kHz after 10 s: 5x real time, 10 s to go.
    EXPECT_EQ(progress_text(2205000, 4410000, 44100, 420, 840, 10.0),
              "rendering  50% (420 of 840 ticks), 10.0 s, 5.0x real time, about 10.0 s left");
    EXPECT_EQ(progress_text(4410000, 4410000, 44100, 840, 840, 75.0),
              "rendering 100% (840 of 840 ticks), 1 min 15 s, 1.3x real time, about 0.0 s left");
    // A tenth (10 s of audio) after 50 s: slower than real time.
    EXPECT_EQ(progress_text(441000, 4410000, 44100, 84, 840, 50.0),
              "rendering  10% (84 of 840 ticks), 50.0 s, 0.2x real time, about 7 min 30 s left");
    EXPECT_EQ(progress_text(441000, 4410000, 44100, 84, 840, 500.0),
              "rendering  10% (84 of 840 ticks), 8 min 20 s, 0.0x real time, about 1 h 15 min left");
}

} // namespace
} // namespace corvane::hostprog
