// The start of a tick: timing, song position (the host's query or the
// machine's own count) and the frame position of the tick.
#include "console/timing.h"
#include "param_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane {
namespace {

using test::ParamConsole;

constexpr int spt = 1000;

struct Seen {
    int32_t frames, running;
};

// Ticks once per entry of `positions` with the transport playing or not.
std::vector<Seen> run(ParamConsole &con, const std::vector<std::pair<int, bool>> &steps) {
    std::vector<Seen> seen;
    for (auto [pos, playing] : steps) {
        con.host.position = pos;
        con.host.transport = playing ? 1 : 0;
        con.tick();
        seen.push_back({con.m().console.song_frames, con.m().console.transport_running});
    }
    return seen;
}

void expect_seen(const std::vector<Seen> &seen, const std::vector<Seen> &expected) {
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].frames, expected[i].frames) << "tick " << i;
        EXPECT_EQ(seen[i].running, expected[i].running) << "tick " << i;
    }
}

TEST(Transport, TimingOfTheTickIsPublished) {
    ParamConsole con(8, 777);
    con.tick();
    EXPECT_EQ(sample_rate(), 44100);
    EXPECT_EQ(samples_per_tick(), 777);
    con.timing.samples_per_tick = -5; // a broken host: ramps then jump
    con.tick();
    EXPECT_EQ(samples_per_tick(), 0);
}

TEST(Transport, HostPositionGivesTheFrameOfTheTick) {
    ParamConsole con(8, spt);
    expect_seen(run(con, {{0, false}, {1, true}, {2, true}, {3, true}}), {{-spt, 0}, {0, 1}, {spt, 1}, {2 * spt, 1}});
    EXPECT_EQ(con.m().console.last_tick, 2);
    EXPECT_EQ(con.m().console.was_playing, 1);
}

TEST(Transport, AJumpBackWhilePlayingContinuesAfterTheLastTick) {
    ParamConsole con(8, spt);
    expect_seen(run(con, {{10, true}, {3, true}, {4, true}}), {{9 * spt, 1}, {10 * spt, 1}, {3 * spt, 1}});
}

TEST(Transport, TheTickAfterAStopStillRunsOnce) {
    ParamConsole con(8, spt);
    expect_seen(run(con, {{4, true}, {5, true}, {5, false}, {5, false}}),
                {{3 * spt, 1}, {4 * spt, 1}, {5 * spt, 1}, {4 * spt, 0}});
    EXPECT_EQ(con.m().console.was_playing, 0);
}

// Hosts without the song-position query: the probe answers null, or the
// host version is below 2. The machine's own count then gives positions.
TEST(Transport, WithoutAPositionQueryTheMachineCountsItsOwnTicks) {
    for (bool probe_null : {true, false}) {
        ParamConsole con(8, spt);
        con.host.offers_extensions = !probe_null;
        con.host.version = probe_null ? 2 : 1;
        SCOPED_TRACE(probe_null ? "probe null" : "version 1");
        // The host's position (500) is never used.
        expect_seen(run(con, {{500, false},
                              {500, true},
                              {500, true},
                              {500, true},
                              {500, false},
                              {500, false},
                              {500, true},
                              {500, true}}),
                    {{-spt, 0}, {0, 1}, {spt, 1}, {2 * spt, 1}, {3 * spt, 1}, {2 * spt, 0}, {0, 1}, {spt, 1}});
        EXPECT_EQ(con.m().console.own_tick_count, 2);
        if (probe_null) {
            EXPECT_EQ(con.host.probe_calls, 1); // asked once per machine
        }
    }
}

TEST(Transport, AFarPositionWrapsInsteadOfOverflowing) {
    ParamConsole con(8, 5512);
    con.host.transport = 1;
    con.host.position = 0x7fffffff;
    con.tick();
    EXPECT_EQ(con.m().console.last_tick, 0x7ffffffe);
    con.host.position = 0x7fffffff;
    con.tick(); // no crash, no trap under the sanitizers
    EXPECT_EQ(con.m().console.transport_running, 1);
}

} // namespace
} // namespace corvane
