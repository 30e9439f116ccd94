// MIDI control: controller values become host parameter changes.
#include "engine/midi_control.h"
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

// Binds controls to controllers on a fresh console, feeds controller messages straight into the
// machine's extension, and compares the exact list of parameter changes the host records. The
// binding helpers build entries with controller 0, and bind_controller supplies the real number.
// Recorded changes are cleared after binding and before sending, so that a comparison covers only
// what the messages caused. The later tests cover the path through the deferred queue, which needs
// ticks at a moving host position, and the binding table itself.
MidiBinding track_binding(int t, int param) { return MidiBinding{param, t, track, t, param, 0}; }
// Groups count from 1 here and in global_index, but the strip field counts from 0: G2 is stored as
// strip 1.
MidiBinding group_binding(int g, int k) { return MidiBinding{k, g - 1, global, 0, global_index(g, k), 0}; }
// Strip -1 sets the master apart from the four groups, which share its host group and host track
// 0.
MidiBinding master_binding() { return MidiBinding{0, -1, global, 0, global_master, 0}; }

// The controller is zero-based here but one-based in a binding: a control bound to 8 answers to
// controller 7.
void send(ParamConsole &con, int controller, int channel, int value) {
    con.m().extension.on_midi_control(controller, channel, value);
}

// Linear ranges are scaled by value / 127 and truncated: Level 64 gives 64 * 15000 / 127 =
// 7559.06, so 7559, and Pan 126 gives 126.99, so 126. The EqMidFreq figures fit an exponential
// curve, 20 * 800^(value / 127): 64 gives about 580.8, so 580. Mode switches between 63 and 64.
TEST(MidiControl, ControllerValuesBecomeHostValues) {
    struct Case {
        const char *what;
        MidiBinding binding;
        int value, host_value;
    } cases[] = {
        {"Level 127", track_binding(2, track_level), 127, 15000},
        {"Level 64", track_binding(2, track_level), 64, 7559},
        {"Level 0", track_binding(2, track_level), 0, 0},
        {"Pan 64", track_binding(0, track_pan), 64, 64},
        {"Pan 126", track_binding(0, track_pan), 126, 126},
        {"Pan 127", track_binding(0, track_pan), 127, 128},
        {"Mode 63", track_binding(1, track_mode), 63, mode_normal},
        {"Mode 64", track_binding(1, track_mode), 64, mode_mute},
        {"Mode 127", track_binding(1, track_mode), 127, mode_mute},
        {"EqMidFreq 0", track_binding(3, track_eq_mid_freq), 0, 20},
        {"EqMidFreq 1", track_binding(3, track_eq_mid_freq), 1, 21},
        {"EqMidFreq 64", track_binding(3, track_eq_mid_freq), 64, 580},
        {"EqMidFreq 127", track_binding(3, track_eq_mid_freq), 127, 16000},
        {"Aux2 127", track_binding(3, track_aux2), 127, 32768},
        {"Output 127", track_binding(3, track_output), 127, 4},
        {"RecMode 100", track_binding(3, track_rec_mode), 100, 2},
        {"Master 64", master_binding(), 64, 7559},
        {"G2-Level 127", group_binding(2, group_level), 127, 15000},
        {"G3-Mode 64", group_binding(3, group_mode), 64, mode_mute},
        {"G4-EqMidFreq 127", group_binding(4, group_eq_mid_freq), 127, 16000},
        {"G1-Mix 127", group_binding(1, group_mix), 127, 2},
        {"a value beyond 127 counts as 127", track_binding(2, track_level), 300, 15000},
    };
    // A new console for each case keeps earlier bindings to the same controller from firing as
    // well.
    for (const Case &c : cases) {
        ParamConsole con;
        ASSERT_TRUE(bind_controller(con.m().console, c.binding, 8));
        con.host.parameter_changes.clear();
        send(con, 7, 0, c.value);
        // Comparing the whole list also fails on a second, unwanted change.
        EXPECT_TRUE(con.host.parameter_changes ==
                    (Changes{{c.binding.host_group, c.binding.host_track, c.binding.host_param, c.host_value}}))
            << c.what;
    }
}

// The channel is compared as sent, without the offset of one that controllers have.
TEST(MidiControl, OnlyTheConsolesChannelAndBoundControllersAct) {
    ParamConsole con;
    bind_controller(con.m().console, track_binding(0, track_level), 11); // controller 10
    con.m().console.midi_channel = 3;
    con.host.parameter_changes.clear();
    send(con, 10, 0, 127);
    send(con, 10, 15, 127);
    // The binding stores 11, so this fails if the one-based number is compared without conversion.
    send(con, 11, 3, 127); // not bound
    // Converted to one-based, -1 would become 0, the number an entry carries before it is bound.
    send(con, -1, 3, 127); // not a controller
    send(con, 500, 3, 127);
    EXPECT_TRUE(con.host.parameter_changes.empty());
    // The right channel and controller do act, so the silence above comes from the filtering and
    // not from a dead binding.
    send(con, 10, 3, 127);
    EXPECT_TRUE(con.host.parameter_changes == (Changes{{track, 0, track_level, 15000}}));
}

// Table order here is the order of binding, not of track numbers: track 4 fires before track 1. A
// Mode ends the walk through the table, so where it stands decides which bindings of that
// controller act.
TEST(MidiControl, BindingsOfOneControllerFireInTableOrderUpToTheFirstMode) {
    ParamConsole con;
    MixerMachine &m = con.m();
    bind_controller(m.console, track_binding(4, track_level), 6);
    bind_controller(m.console, track_binding(1, track_pan), 6);
    bind_controller(m.console, track_binding(0, track_aux1), 9); // another controller
    bind_controller(m.console, group_binding(2, group_mode), 6);
    bind_controller(m.console, track_binding(3, track_level), 6); // after the Mode: not reached
    bind_controller(m.console, MidiBinding{0, 0, 7, 0, 0, 0}, 6); // names nothing: skipped
    con.host.parameter_changes.clear();
    send(con, 5, 0, 127);
    EXPECT_TRUE(con.host.parameter_changes == (Changes{{track, 4, track_level, 15000},
                                                       {track, 1, track_pan, 128},
                                                       {global, 0, global_index(2, group_mode), mode_mute}}));
}

// With length 8 and offset 0, position 7 is inside the loop and position 8 is a loop point. The
// Mode value 100 is above the switch at 64, so it queues a mute.
TEST(MidiControl, WithPunchInAModeWaitsForTheLoopPointAndALevelGoesAtOnce) {
    ParamConsole con;
    MixerMachine &m = con.m();
    m.console.punch_in = true;
    m.console.loop_length = 8;
    m.console.loop_offset = 0;
    bind_controller(m.console, track_binding(2, track_level), 1);
    bind_controller(m.console, track_binding(2, track_mode), 2);
    con.host.parameter_changes.clear();
    send(con, 0, 0, 0);
    send(con, 1, 0, 100);
    EXPECT_TRUE(con.host.parameter_changes == (Changes{{track, 2, track_level, 0}}));
    EXPECT_EQ(m.console.deferred.pending(), 1);
    con.host.transport = 1;
    con.host.position = 7;
    con.tick();
    // The tick at position 7 must leave the queue alone: only the Level sent earlier is recorded.
    EXPECT_EQ(con.host.parameter_changes.size(), 1u);
    con.host.position = 8;
    con.tick();
    EXPECT_TRUE(con.host.parameter_changes == (Changes{{track, 2, track_level, 0}, {track, 2, track_mode, mode_mute}}));
    // The loop point only hands the Mode to the host; the strip is checked after one more tick,
    // when the entered value has come back in a row.
    con.host.position = 9;
    con.tick();
    EXPECT_EQ(con.strip(2).mode, mode_mute);
}

// Binding a known key overwrites its controller in place, so the count stays 3 after four calls.
TEST(MidiControl, BindingTableKeepsOneEntryPerKey) {
    ParamConsole con;
    MixerMachine &m = con.m();
    const MidiBinding a = track_binding(0, track_level), b = track_binding(1, track_pan), c = master_binding();
    bind_controller(m.console, a, 1);
    bind_controller(m.console, b, 2);
    bind_controller(m.console, c, 3);
    bind_controller(m.console, a, 5); // same key: only the controller changes
    ASSERT_EQ(m.console.bindings.published().count, 3);
    EXPECT_EQ(m.console.bindings.published().entries[0].controller, 5);
    EXPECT_EQ(m.console.bindings.published().entries[0].host_param, track_level);
    // Entry 2, the master, moves to place 0 while the Pan stays at 1. Removal therefore changes
    // table order, which is also the firing order.
    unbind(m.console, a); // the last binding moves into the freed place
    ASSERT_EQ(m.console.bindings.published().count, 2);
    EXPECT_EQ(m.console.bindings.published().entries[0].strip, -1);
    EXPECT_EQ(m.console.bindings.published().entries[0].controller, 3);
    EXPECT_EQ(m.console.bindings.published().entries[1].controller, 2);
    unbind(m.console, a); // not bound: nothing happens
    EXPECT_EQ(m.console.bindings.published().count, 2);
}

// The count claims 1000 entries more than the table holds. As every entry is bound to controller
// 0, one message must give exactly max_bindings changes; a loop that trusted the count would read
// past the array.
TEST(MidiControl, ADamagedBindingCountStaysInsideTheTable) {
    ParamConsole con;
    MixerMachine &m = con.m();
    m.console.bindings.replace([](BindingTable::Table &t) {
        for (MidiBinding &b : t.entries) b = MidiBinding{0, 0, track, 0, track_level, 1};
        t.count = max_bindings + 1000;
    });
    con.host.parameter_changes.clear();
    send(con, 0, 0, 127);
    EXPECT_EQ(con.host.parameter_changes.size(), static_cast<size_t>(max_bindings));
    // Puts the count at exactly full, so that the next two calls differ only in whether the key is
    // already there.
    m.console.bindings.update([](BindingTable::Table &t) { t.count = max_bindings; });
    EXPECT_FALSE(bind_controller(m.console, track_binding(5, track_pan), 4)); // full: a new key is refused
    // A known key needs no free place, so a full table still accepts it; the 0 in the controller
    // field plays no part in the match.
    EXPECT_TRUE(bind_controller(m.console, MidiBinding{0, 0, track, 0, track_level, 0}, 4)); // a known key changes
}

} // namespace
} // namespace corvane
