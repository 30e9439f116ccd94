// Changes held for the punch-in loop point: when they go, which are
// dropped, and a full queue.
#include "engine/deferred.h"
#include "param_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane {
namespace {

using test::global;
using test::ParamConsole;
using test::ParameterChange;
using test::track;

using Changes = std::vector<ParameterChange>;

// Checks what reaches the host's change record, and when, as parameter changes pass through the
// deferred queue. queue_parameter_change sends a change at once without punch-in or when the queue
// is full, and otherwise holds it until flush_deferred or a tick at a loop point sends it. The
// tests clear the host's record once the console is built, so that it holds nothing but the
// changes under test, and then look at its contents or size. Those on the full queue, the ring and
// dropped solos flush by hand, which frees them from the song position.
TEST(Deferred, WithoutPunchInAChangeGoesAtOnce) {
    ParamConsole con;
    con.host.parameter_changes.clear();
    queue_parameter_change(con.m().console, con.m().host_port, track, 2, track_mode, mode_mute);
    EXPECT_TRUE(con.host.parameter_changes == (Changes{{track, 2, track_mode, mode_mute}}));
    EXPECT_EQ(con.m().console.deferred.pending(), 0);
}

// The loop point is tested on the raw song position: with length 4 and
// offset 1, positions 1, 5, 9 are loop points (position - 1 would make them
// 2, 6, 10).
TEST(Deferred, HeldChangesGoAtTheLoopPointOfTheRawPosition) {
    ParamConsole con;
    MixerMachine &m = con.m();
    m.console.punch_in = true;
    m.console.loop_length = 4;
    m.console.loop_offset = 1;
    con.host.transport = 1;
    con.host.parameter_changes.clear();
    queue_parameter_change(m.console, m.host_port, track, 2, track_mode, mode_mute);
    queue_parameter_change(m.console, m.host_port, global, 0, global_index(1, group_level), 5000);
    EXPECT_TRUE(con.host.parameter_changes.empty());
    EXPECT_EQ(m.console.deferred.pending(), 2);
    // Less the offset 1, these positions leave remainders 1, 2 and 3 for the length 4, so none of
    // these ticks may send anything. A test on position - 1 would already send at position 2.
    for (int pos : {2, 3, 4}) {
        con.host.position = pos;
        con.tick();
        EXPECT_TRUE(con.host.parameter_changes.empty()) << pos;
    }
    // (5 - 1) % 4 is 0, the first loop point after the changes were queued.
    con.host.position = 5;
    con.tick();
    // One tick sends the whole queue, track and global changes together, in the order they were
    // queued.
    EXPECT_TRUE(con.host.parameter_changes ==
                (Changes{{track, 2, track_mode, mode_mute}, {global, 0, global_index(1, group_level), 5000}}));
    EXPECT_EQ(m.console.deferred.pending(), 0);
    con.host.position = 6;
    con.tick(); // the host delivers them in the next row
    EXPECT_EQ(con.strip(2).mode, mode_mute);
    // (9 - 1) % 4 is 0 as well, so this tick is a loop point. The count staying at 2 shows that
    // entries already sent are not sent again.
    con.host.position = 9;
    con.tick(); // an empty queue sends nothing more
    EXPECT_EQ(con.host.parameter_changes.size(), 2u);
}

TEST(Deferred, ALoopLengthBelowOneMakesEveryTickALoopPoint) {
    // A length of 0 cannot be used as a divisor, so the loop point test has to treat it apart from
    // ordinary lengths.
    for (int length : {0, -3}) {
        // A new console for each length keeps held changes and the host's record from carrying
        // over.
        ParamConsole con;
        con.m().console.punch_in = true;
        con.m().console.loop_length = length;
        // With position 12345 this leaves 12345 - 7 = 12338, which has remainder 2 when divided by
        // -3. A plain remainder test would therefore hold the change, and the negative length
        // would fail.
        con.m().console.loop_offset = 7;
        con.host.position = 12345;
        con.host.parameter_changes.clear();
        queue_parameter_change(con.m().console, con.m().host_port, track, 0, track_level, 1);
        con.tick();
        EXPECT_EQ(con.host.parameter_changes.size(), 1u) << length;
    }
}

// Overflow loses nothing but gives up the order: the change that finds no room reaches the host
// before the older ones still held.
TEST(Deferred, AFullQueueSendsFurtherChangesAtOnce) {
    ParamConsole con;
    con.m().console.punch_in = true;
    con.host.parameter_changes.clear();
    // Fills the queue to exactly its capacity with the values 0 to max_deferred - 1. The empty
    // record below shows that the last of them still found room.
    for (int i = 0; i < max_deferred; ++i)
        queue_parameter_change(con.m().console, con.m().host_port, track, 0, track_level, i);
    EXPECT_TRUE(con.host.parameter_changes.empty());
    queue_parameter_change(con.m().console, con.m().host_port, track, 0, track_level, 9999);
    EXPECT_TRUE(con.host.parameter_changes == (Changes{{track, 0, track_level, 9999}}));
    flush_deferred(con.m().console, con.m().host_port);
    // Stops the test on a wrong count, since the loop below indexes the record up to max_deferred.
    ASSERT_EQ(con.host.parameter_changes.size(), 1u + max_deferred);
    // Index 0 is the 9999 that went at once, so the held value i stands at 1 + i.
    for (int i = 0; i < max_deferred; ++i) EXPECT_EQ(con.host.parameter_changes[1 + i].value, i);
}

// Many laps of the ring: entries keep their order and none is lost or
// repeated when positions pass the ring's end again and again.
TEST(Deferred, TheRingKeepsOrderOverManyLaps) {
    ParamConsole con;
    con.m().console.punch_in = true;
    con.host.parameter_changes.clear();
    int next = 0;
    for (int round = 0; round < 300; ++round) {
        // The batch is between 1 and max_deferred entries, and each round starts with an empty
        // queue, so no change takes the at-once path, which would break the order. The varying
        // size makes the batches begin and end at different places in the ring.
        const int n = 1 + (round * 37) % max_deferred;
        for (int i = 0; i < n; ++i)
            queue_parameter_change(con.m().console, con.m().host_port, track, 1, track_level, next++);
        flush_deferred(con.m().console, con.m().host_port);
    }
    // All entries change the same parameter of the same track, so this count also shows that
    // repeated changes are not merged into the latest one.
    ASSERT_EQ(con.host.parameter_changes.size(), static_cast<size_t>(next));
    for (int i = 0; i < next; ++i) ASSERT_EQ(con.host.parameter_changes[i].value, i);
}

// Only a solo can be dropped, and only when a later entry in the queue is a mode change of the
// same kind, track or group. The later change need not be for the same track or group, nor be a
// solo itself.
TEST(Deferred, AQueuedSoloIsDroppedWhenALaterModeChangeOfItsKindFollows) {
    // Each group's mode has a parameter index of its own, so two group modes count as one kind
    // although their parameter numbers differ.
    const int g1_mode = global_index(1, group_mode), g4_mode = global_index(4, group_mode);
    const int g2_level = global_index(2, group_level);
    // In the case with other parameters, five changes go in and four come out: the solo of track 1
    // is dropped because the mute of track 4 follows, even with a group level between them. The
    // levels before that mute have the value 2, which as a Mode reads Solo, yet they stay because
    // their parameter is not a mode.
    struct Case {
        const char *what;
        Changes queued, sent;
    } cases[] = {
        {"solo then another track's mode",
         {{track, 1, track_mode, mode_solo}, {track, 2, track_mode, mode_normal}},
         {{track, 2, track_mode, mode_normal}}},
        {"solo then solo: the later press wins",
         {{track, 1, track_mode, mode_solo}, {track, 5, track_mode, mode_solo}},
         {{track, 5, track_mode, mode_solo}}},
        {"solo and unsolo of one track",
         {{track, 3, track_mode, mode_solo}, {track, 3, track_mode, mode_normal}},
         {{track, 3, track_mode, mode_normal}}},
        {"mute is kept before a solo",
         {{track, 1, track_mode, mode_mute}, {track, 2, track_mode, mode_solo}},
         {{track, 1, track_mode, mode_mute}, {track, 2, track_mode, mode_solo}}},
        {"a group mode does not supersede a track solo",
         {{track, 1, track_mode, mode_solo}, {global, 0, g1_mode, mode_normal}},
         {{track, 1, track_mode, mode_solo}, {global, 0, g1_mode, mode_normal}}},
        {"group solo superseded by another group's mode",
         {{global, 0, g1_mode, mode_solo}, {global, 0, g4_mode, mode_mute}},
         {{global, 0, g4_mode, mode_mute}}},
        {"other parameters always go, in order",
         {{track, 1, track_level, 2},
          {track, 1, track_mode, mode_solo},
          {global, 0, g2_level, 2},
          {track, 4, track_mode, mode_mute},
          {track, 0, track_rec_mode, 2}},
         {{track, 1, track_level, 2},
          {global, 0, g2_level, 2},
          {track, 4, track_mode, mode_mute},
          {track, 0, track_rec_mode, 2}}},
        {"a solo as the newest entry goes",
         {{track, 2, track_mode, mode_normal}, {track, 1, track_mode, mode_solo}},
         {{track, 2, track_mode, mode_normal}, {track, 1, track_mode, mode_solo}}},
    };
    for (const Case &c : cases) {
        ParamConsole con;
        con.m().console.punch_in = true;
        con.host.parameter_changes.clear();
        for (const ParameterChange &q : c.queued)
            queue_parameter_change(con.m().console, con.m().host_port, q.group, q.track, q.parameter, q.value);
        // The dropping shows in what a flush sends, so the whole case has to be queued before this
        // call.
        flush_deferred(con.m().console, con.m().host_port);
        // Compares the full list, so a missing, extra or reordered change fails the case.
        EXPECT_TRUE(con.host.parameter_changes == c.sent) << c.what;
    }
}

} // namespace
} // namespace corvane
