// The engine's feed: mirroring the value blocks, marking controls dirty,
// MIDI feedback, meter levels and names.
#include "window/midi_feedback.h"
#include "window/window_fixture.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using test::WindowBench;

// The bench has 4 tracks in use, so tracks 40 and 41 lie outside them. Track 40 is set before the
// first call and arrives; track 41 is set after it and must stay at 0, while track 3, the last one
// in use, still follows.
TEST(SyncFromEngine, FirstCallMirrorsAll64TracksLaterOnlyThoseInUse) {
    WindowBench b(test::small_skin(), 4);
    b.host.set(StripKind::track, 40, 0, 5000);
    b.window->sync_from_engine();
    EXPECT_EQ(b.window->tracks[40].value[0].load(), 5000);
    b.host.set(StripKind::track, 41, 0, 6000);
    b.host.set(StripKind::track, 3, 0, 7000);
    b.window->sync_from_engine();
    EXPECT_EQ(b.window->tracks[41].value[0].load(), 0);
    EXPECT_EQ(b.window->tracks[3].value[0].load(), 7000);
}

TEST(SyncFromEngine, NoValueLeavesMirrorFlagsAndControllersAlone) {
    WindowBench b;
    b.host.set(StripKind::track, 0, 6, 100);
    b.host.set(StripKind::group, 2, 9, 3000);
    b.host.set(StripKind::master, 0, 0, 12000);
    // The last argument is the controller number plus one, so 5 binds controller 4. This is the
    // only binding made here, which is why three mirrored values lead to a single MIDI message
    // below.
    b.window->mirror_binding(StripKind::track, 0, 6, 5);
    b.window->sync_from_engine();
    EXPECT_EQ(b.window->tracks[0].value[6].load(), 100);
    EXPECT_EQ(b.window->groups[2].value[9].load(), 3000);
    EXPECT_EQ(b.window->master.value[0].load(), 12000);
    EXPECT_EQ(b.host.midi.size(), 1u);

    // The first sync left its own marks. They are cleared so that the zeros checked below speak
    // for the second call alone.
    b.window->track_dirty[0].store(0);
    b.window->group_dirty[2].store(0);
    b.window->master_dirty.store(0);
    b.window->redraw_request.store(0);
    b.host.no_values();
    b.window->sync_from_engine();
    EXPECT_EQ(b.window->tracks[0].value[6].load(), 100);
    EXPECT_EQ(b.window->track_dirty[0].load(), 0u);
    EXPECT_EQ(b.window->redraw_request.load(), 0u) << "nothing changed: no controls pass";
    EXPECT_EQ(b.host.midi.size(), 1u) << "no feedback without a value";
}

TEST(SyncFromEngine, ChangesMarkTheirControlAndAskForAControlsPassOnce) {
    WindowBench b;
    // The first call mirrors all tracks and marks what changed. Getting it out of the way leaves
    // only the two values set below as changes.
    b.window->sync_from_engine();
    b.window->track_dirty[1].store(0);
    b.window->group_dirty[3].store(0);
    b.window->redraw_request.store(0);
    b.host.no_values();
    b.host.set(StripKind::track, 1, 12, 2);
    b.host.set(StripKind::group, 3, 11, 2);
    b.window->sync_from_engine();
    // The bit number is the slot number. Comparing the whole mask also proves that no other
    // control of the strip was marked.
    EXPECT_EQ(b.window->track_dirty[1].load(), 1u << 12);
    EXPECT_EQ(b.window->group_dirty[3].load(), 1u << 11);
    // Two changed strips still leave one flag, and no region redraw is requested with it.
    EXPECT_EQ(b.window->redraw_request.load(), uint32_t(redraw_controls));
}

// Feedback and redraw follow different rules: each sync that carries a value for a bound control
// sends its message, but only a value that differs from the mirror sets a dirty bit. Hence two
// messages and no mark after the second call.
TEST(SyncFromEngine, AnEqualValueSendsFeedbackAgainButMarksNothing) {
    WindowBench b;
    b.host.channel = 3;
    b.window->mirror_binding(StripKind::track, 2, 0, 8); // controller 7
    b.host.set(StripKind::track, 2, 0, 15000);
    b.window->sync_from_engine();
    b.window->track_dirty[2].store(0);
    b.window->sync_from_engine();
    EXPECT_EQ(b.window->track_dirty[2].load(), 0u);
    ASSERT_EQ(b.host.midi.size(), 2u);
    for (const auto &[device, message] : b.host.midi) {
        EXPECT_EQ(device, 0);
        EXPECT_EQ(message, 0xb3u | 7u << 8 | 127u << 16); // B0 + channel, cc, 15000 * 127 / 15000
    }
}

// The data byte echoed for a value, for every kind of law.
struct FeedbackCase {
    StripKind kind;
    // A data of -1 means that nothing is echoed for the value.
    int32_t slot, value, data;
    const char *what;
};

const FeedbackCase feedback_cases[] = {
    {StripKind::track, 0, 0, 0, "Level 0"},
    {StripKind::track, 0, 15000, 127, "Level maximum"},
    {StripKind::track, 0, 7559, 64, "Level from controller 64 (7559 * 127 / 15000 truncates to 63)"},
    {StripKind::track, 6, 64, 64, "Pan 64 comes back as 64"},
    {StripKind::group, 6, 128, 127, "group Pan maximum"},
    {StripKind::track, 9, 580, 64, "EqMidFreq from controller 64 is about 580 Hz"},
    {StripKind::track, 9, 20, 0, "EqMidFreq 20 Hz"},
    {StripKind::track, 9, 16000, 127, "EqMidFreq maximum"},
    {StripKind::group, 9, 1000, 74, "EqMidFreq 1000 Hz: the nearest controller value (983 Hz)"},
    {StripKind::track, 11, 0, 0, "Mode Normal"},
    {StripKind::track, 11, 1, 127, "Mode Mute"},
    {StripKind::track, 11, 2, -1, "Mode Solo is not echoed"},
    {StripKind::group, 12, 1, 127, "group Mode Mute"},
    {StripKind::group, 11, 1, 64, "group Mix (0-2): the first controller value giving Mix"},
    {StripKind::track, 5, 1, 127, "AuxMode Pre"},
    {StripKind::master, 0, 10000, 85, "Master 10000"},
    {StripKind::track, 1, 40000, 127, "a value beyond the maximum echoes the top"},
};

// Plain truncation would fail here: Master 10000 gives 10000 * 127 / 15000 = 84.67 and must echo
// as 85.
TEST(MidiFeedback, DataByteInvertsTheInputLaw) {
    for (const FeedbackCase &c : feedback_cases)
        EXPECT_EQ(midi_feedback_data(c.kind, c.slot, c.value), c.data) << c.what;
}

TEST(MidiFeedback, EveryControllerValueComesBackUnchanged) {
    // A controller that echoes what it receives must not walk the
    // parameter: for every slot and every data byte, the value MIDI input
    // gives is echoed as a byte that gives the same value (the same byte
    // where the law tells every byte apart).
    for (StripKind kind : {StripKind::track, StripKind::group, StripKind::master})
        for (int32_t slot = 0; slot < control_slot_count(kind); ++slot) {
            const int32_t maximum = control_slot(kind, slot)->maximum;
            for (int32_t data = 0; data < 128; ++data) {
                const int32_t value = midi_input_value(kind, slot, data);
                const int32_t echoed = midi_feedback_data(kind, slot, value);
                // Mode input must therefore never produce Solo, because Solo echoes as -1.
                ASSERT_GE(echoed, 0);
                // Values are compared, not bytes, since a short range folds many bytes together:
                // for group Mix, bytes 64 to 126 all give 1, and 1 echoes as 64.
                ASSERT_EQ(midi_input_value(kind, slot, echoed), value)
                    << "kind " << int(kind) << " slot " << slot << " data " << data;
                // With a maximum of 127 or more, a linear law moves at least one unit per byte, so
                // no two bytes share a value. EqMidFreq also qualifies: its smallest step, at 20
                // Hz, is about 1.08 Hz. Mode is left out because input gives it just two values.
                if (maximum >= 127 && slot != mode_slot(kind)) {
                    ASSERT_EQ(echoed, data) << "kind " << int(kind) << " slot " << slot;
                }
            }
        }
}

// The law depends on kind and slot together: slot 11 is Mode on a track but Mix on a group, whose
// Mode is slot 12. Mode switches between bytes 63 and 64. Results are truncated: 64 * 15000 / 127
// = 7559.06 gives 7559, and 20 * 800^(64/127), about 580.8, gives 580.
TEST(MidiFeedback, SlotsTakeTheLawOfTheirParameter) {
    EXPECT_EQ(midi_input_value(StripKind::track, 0, 64), 7559); // Level: linear
    EXPECT_EQ(midi_input_value(StripKind::track, 11, 64), 1);   // Mode
    EXPECT_EQ(midi_input_value(StripKind::group, 12, 63), 0);   // group Mode
    EXPECT_EQ(midi_input_value(StripKind::group, 11, 127), 2);  // group Mix: linear
    EXPECT_EQ(midi_input_value(StripKind::group, 9, 64), 580);  // EqMidFreq: exponential
    EXPECT_EQ(midi_input_value(StripKind::master, 0, 127), 15000);
}

TEST(FeedMeter, LargerLevelOfAnIntervalCountsAndADrawOpensANewOne) {
    WindowBench b;
    b.draw_all();
    MeterChannel &m = b.window->tracks[1].meters[0];
    b.window->feed_meter(2, 1, 9000);
    b.window->feed_meter(2, 1, 12000);
    // A smaller level within the same interval must not lower the one already held.
    b.window->feed_meter(2, 1, 3000);
    EXPECT_EQ(m.interval_max.load(), 12000);
    EXPECT_EQ(m.level.load(), 12000);
    // Drawing the meter closes the interval: it records the level drawn and clears fresh, so the
    // next level replaces the maximum instead of being compared with it.
    b.window->refresh_meters(draw_clip(Rect{0, 0, b.width, b.height}, true));
    EXPECT_EQ(m.drawn, 12000);
    EXPECT_EQ(m.fresh.load(), 0);
    b.window->feed_meter(2, 1, 100); // smaller, but the first of a new interval
    EXPECT_EQ(m.level.load(), 100);
    EXPECT_EQ(m.interval_max.load(), 100);
}

TEST(FeedMeter, LevelWhileBusyIsLostTheNextOneCounts) {
    WindowBench b;
    b.window->busy.store(2);
    b.window->feed_meter(0, 1, 20000);
    EXPECT_EQ(b.window->master.meters[1].fresh.load(), 0);
    b.window->busy.store(0);
    // 500 is far below the 20000 fed while busy, so it could not become the level if the lost one
    // had been kept as the interval's maximum.
    b.window->feed_meter(0, 1, 500);
    EXPECT_EQ(b.window->master.meters[1].level.load(), 500);
}

TEST(FeedMeter, IgnoresChannelsThatDoNotExist) {
    WindowBench b;
    // Each index is one past the last channel of its kind: master has 0 and 1, groups 0 to 3,
    // tracks 0 to 63. Kind 3 does not exist at all.
    b.window->feed_meter(0, 2, 100);
    b.window->feed_meter(1, 4, 100);
    b.window->feed_meter(2, 64, 100);
    b.window->feed_meter(3, 0, 100);
    // This channel does exist; its level is beyond full scale and is limited to 32768.
    b.window->feed_meter(2, 0, 99999);
    EXPECT_EQ(b.window->tracks[0].meters[0].level.load(), 32768);
}

} // namespace
} // namespace corvane
