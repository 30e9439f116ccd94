// Generated sources: the same seed gives the same noise on every run, each
// input its own.
#include "signals.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane::hostprog {
namespace {

std::vector<float> noise(unsigned seed) {
    std::string error;
    std::unique_ptr<InputSource> s = make_source("gen:noise", "", SongTiming{}, &error, seed);
    std::vector<float> out(2 * 512);
    s->fill(1000, 512, true, out.data());
    return out;
}

TEST(Signals, NoiseDependsOnItsSeedOnly) {
    EXPECT_EQ(noise(0), noise(0));
    EXPECT_NE(noise(0), noise(1));
    EXPECT_NE(noise(1), noise(2));
    // Left and right differ within one source too.
    std::vector<float> n = noise(3);
    int same = 0;
    for (size_t i = 0; i < n.size(); i += 2) same += n[i] == n[i + 1];
    EXPECT_LT(same, 5);
}

} // namespace
} // namespace corvane::hostprog
