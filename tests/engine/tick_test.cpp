// tick: values from the value blocks reach the strips through the laws and
// ramps; modes with solo bookkeeping and mute fades; the first-tick
// defaults; the track-count change.
#include "engine/value_laws.h"
#include "param_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace corvane {
namespace {

using test::global;
using test::ParamConsole;
using test::track;

// --- laws through the engine path --------------------------------------------

enum class Ramp { level, pan, eq_low, eq_mid, eq_high, mid_freq, aux1, aux3, aux4, gain, distortion, master };

// The master ramp belongs to the console and not to a strip, so its case leaves the switch and
// ignores s. Aux sends are numbered from 1 in the enumerators and from 0 in the array: aux3 is
// aux_send[2].
ParamRamp &ramp_of(MixerMachine &m, ChannelStrip &s, Ramp r) {
    switch (r) {
    case Ramp::level: return s.level;
    case Ramp::pan: return s.pan;
    case Ramp::eq_low: return s.eq_low_gain;
    case Ramp::eq_mid: return s.eq_mid_gain;
    case Ramp::eq_high: return s.eq_high_gain;
    case Ramp::mid_freq: return s.eq_mid_freq;
    case Ramp::aux1: return s.aux_send[0];
    case Ramp::aux3: return s.aux_send[2];
    case Ramp::aux4: return s.aux_send[3];
    case Ramp::gain: return s.gain;
    case Ramp::distortion: return s.distortion;
    case Ramp::master: break;
    }
    return m.console.master_level;
}

// Each case gets a fresh console, one value and one tick. A strip's first value jumps instead of
// gliding, so current and target must both equal the expected number after that single tick, and
// the comparison can be exact.
TEST(Tick, LandmarkValuesReachTheirStripFieldsExactly) {
    // group: host group; strip: track number, or group 1-4 for global group
    // parameters (0 for the master).
    struct Case {
        int group, strip, parameter, value;
        Ramp ramp;
        double expected;
    } cases[] = {
        {track, 3, track_level, 10000, Ramp::level, 1.0},
        {track, 3, track_level, 0, Ramp::level, 0.0},
        {track, 1, track_aux3, 24576, Ramp::aux3, 1.0},
        {track, 1, track_aux1, 0, Ramp::aux1, 0.0},
        {track, 0, track_pan, 64, Ramp::pan, 0.5},
        {track, 7, track_eq_low, 64, Ramp::eq_low, 1.0},
        {track, 7, track_eq_mid, 64, Ramp::eq_mid, 1.0},
        {track, 7, track_eq_high, 64, Ramp::eq_high, 1.0},
        {track, 2, track_gain, 64, Ramp::gain, 1.0},
        {track, 2, track_eq_mid_freq, 2400, Ramp::mid_freq, 2400.0},
        {track, 5, track_distortion, 128, Ramp::distortion, distortion_amount(128)},
        {global, 0, global_master, 0, Ramp::master, 0.0},
        {global, 0, global_master, 10000, Ramp::master, 1.0},
        {global, 2, global_index(2, group_level), 10000, Ramp::level, 1.0},
        {global, 3, global_index(3, group_aux4), 24576, Ramp::aux4, 1.0},
        {global, 4, global_index(4, group_pan), 64, Ramp::pan, 0.5},
        {global, 1, global_index(1, group_eq_high), 64, Ramp::eq_high, 1.0},
        {global, 1, global_index(1, group_eq_mid_freq), 800, Ramp::mid_freq, 800.0},
    };
    for (const Case &c : cases) {
        ParamConsole con;
        // Global parameters carry the group number in the index made by global_index, so the track
        // argument is 0 for them; c.strip then serves only to find the strip to look at.
        con.set(c.group, c.group == track ? c.strip : 0, c.parameter, c.value);
        con.tick();
        // The master cases have strip 0, which is no group. Group 1 stands in to give the
        // reference something to bind to; ramp_of does not read it for Ramp::master.
        ChannelStrip &s = c.group == track ? con.strip(c.strip) : con.group(c.strip == 0 ? 1 : c.strip);
        const ParamRamp &r = ramp_of(con.m(), s, c.ramp);
        EXPECT_EQ(r.current, c.expected) << c.group << "/" << c.strip << "/" << c.parameter; // taken at once
        EXPECT_EQ(r.target, c.expected) << c.group << "/" << c.strip << "/" << c.parameter;
    }
}

// Above 10000 the fader law is a squared line. 12500 gives (2500 * 0.0082842712 + 100) * 0.01 =
// 1.2071, squared 1.4571 or 3.27 dB; 15000 gives 1.4142, squared 2.0 or 6.02 dB. The master
// follows another law: the same 15000 means 24 dB there.
TEST(Tick, FaderDecibelsAtHalfAndAboveUnity) {
    ParamConsole con;
    con.set(track, 0, track_level, 5000);
    con.set(track, 1, track_level, 12500);
    con.set(track, 2, track_level, 15000);
    con.set(global, 0, global_master, 15000);
    con.tick();
    EXPECT_NEAR(20 * std::log10(con.strip(0).level.current), -15.02, 0.005);
    EXPECT_DOUBLE_EQ(con.strip(1).level.current, std::pow((2500 * 0.0082842712 + 100) * 0.01, 2));
    EXPECT_NEAR(20 * std::log10(con.strip(1).level.current), 3.27, 0.005);
    EXPECT_NEAR(20 * std::log10(con.strip(2).level.current), 6.02, 0.005);
    EXPECT_NEAR(20 * std::log10(con.m().console.master_level.current), 24.0, 1e-9);
}

// Continuous values are clamped to the nearest end of their range, while selectors (output, aux
// mode, mode, mix) outside their choices are dropped and the old choice stays.
TEST(Tick, ValuesOutsideTheTableAreLimitedOrIgnored) {
    ParamConsole con;
    con.set(track, 0, track_level, 20000);   // above 15000: clamped
    con.set(track, 0, track_pan, 200);       // above 128: clamped
    con.set(track, 0, track_eq_mid_freq, 5); // below 20 Hz: clamped
    con.set(track, 0, track_output, 2);
    con.set(track, 1, track_aux_mode, 1);
    con.tick();
    EXPECT_EQ(con.strip(0).level.current, level_gain(15000));
    EXPECT_EQ(con.strip(0).pan.current, 1.0);
    EXPECT_EQ(con.strip(0).eq_mid_freq.current, 20.0);
    EXPECT_EQ(con.strip(0).output, 2);
    // The first tick has set output to 2 and aux mode to 1, neither of them 0, so these two checks
    // can tell a kept value from one that was reset to 0.
    con.set(track, 0, track_output, 9);   // no group 9: the routing stays
    con.set(track, 1, track_aux_mode, 7); // stays pre-fader
    con.set(track, 2, track_mode, 3);     // no such mode
    con.set(global, 0, global_index(1, group_mix), 5);
    con.tick();
    EXPECT_EQ(con.strip(0).output, 2);
    EXPECT_EQ(con.strip(1).aux_mode, 1);
    EXPECT_EQ(con.strip(2).mode, mode_normal);
    EXPECT_EQ(con.group(1).mix, 0);
}

// With 8 tracks in use, index 7 is the last one applied and 8 the first one skipped. jump_next is
// still set on a strip that has not taken a value yet, which shows that the 5000 for track 8 never
// reached its ramp.
TEST(Tick, OnlyTracksInUseAreApplied) {
    ParamConsole con(8);
    con.set(track, 7, track_level, 5000);
    con.set(track, 8, track_level, 5000);
    con.tick();
    EXPECT_FALSE(con.strip(7).level.jump_next);
    EXPECT_TRUE(con.strip(8).level.jump_next);
}

// --- ramps -------------------------------------------------------------------

TEST(Tick, LaterValuesGlideOverExactlyOneTickOfFrames) {
    const int spt = 1000;
    ParamConsole con(8, spt);
    // The first value is taken at once, which gives the glide below an exact starting point of
    // 0.0.
    con.tick_track(0, track_pan, 0);
    ParamRamp &pan = con.strip(0).pan;
    ASSERT_EQ(pan.current, 0.0);
    con.tick_track(0, track_pan, 128);
    EXPECT_EQ(pan.current, 0.0); // not there yet
    EXPECT_EQ(pan.remaining, spt);
    // 999 of the 1000 frames bring the pan to 0.999, one step short of the target.
    EXPECT_TRUE(pan.advance(spt - 1));
    EXPECT_LT(pan.current, 1.0);
    EXPECT_NEAR(pan.current, (spt - 1) / double(spt), 1e-12);
    // Only one frame is left but 256 are asked for: the ramp must stop on the target and not run
    // past it.
    EXPECT_TRUE(pan.advance(256)); // the last frame of the tick arrives exactly
    EXPECT_EQ(pan.current, 1.0);
    // The previous block still began at 0.999, so this one has a new start position although
    // nothing moves within it. Users of block_start need this extra report; without it they would
    // keep the gains of the old start.
    EXPECT_TRUE(pan.advance(256)); // reported once more in the block after
    EXPECT_EQ(pan.block_start, 1.0);
    EXPECT_FALSE(pan.advance(256));
}

// A glide over zero frames has no step size, so the ramp has to jump. The second value is the one
// that matters here, as the first would jump at any tick length.
TEST(Tick, WithLessThanOneFramePerTickEveryValueJumps) {
    ParamConsole con(8, 0);
    con.tick_track(0, track_level, 10000);
    con.tick_track(0, track_level, 0);
    EXPECT_EQ(con.strip(0).level.current, 0.0);
    EXPECT_EQ(con.strip(0).level.block_start, 0.0);
    EXPECT_EQ(con.strip(0).level.remaining, 0);
}

// A row of no-values leaves every strip, ramp and flag as it was (the take
// bookkeeping and pending take actions may move).
TEST(Tick, ARowOfNoValuesChangesNoStrip) {
    // The rows below give the strips differing values, a muted track, a soloed track and a soloed
    // group, so that a tick which wrongly restored some default would show up in the comparison.
    ParamConsole con(8, 700);
    for (int t = 0; t < 8; ++t) {
        con.set(track, t, track_level, 3000 + 1000 * t);
        con.set(track, t, track_pan, 10 * t);
        con.set(track, t, track_eq_mid_freq, 300 * (t + 1));
        con.set(track, t, track_output, t % 5);
    }
    con.set(track, 1, track_mode, mode_mute);
    con.set(track, 2, track_mode, mode_solo);
    con.set(global, 0, global_index(3, group_mode), mode_solo);
    con.set(global, 0, global_index(2, group_level), 4000);
    con.set(global, 0, global_master, 9000);
    con.tick();
    // Second values put ramps in motion, as they are in a running song.
    for (int t = 0; t < 8; ++t) con.set(track, t, track_level, 8000);
    con.tick();

    // Whole objects are compared as raw bytes, so a field added to the strip later is covered
    // without a change here.
    auto bytes = [](const void *p, size_t n) {
        const unsigned char *b = static_cast<const unsigned char *>(p);
        return std::vector<unsigned char>(b, b + n);
    };
    MixerMachine &m = con.m();
    const auto tracks = bytes(m.console.tracks, sizeof m.console.tracks);
    const auto groups = bytes(m.console.groups, sizeof m.console.groups);
    const auto master = bytes(&m.console.master_level, sizeof m.console.master_level);
    // These two fields may change in the tick under test, so they are kept apart from the byte
    // copies, for all max_tracks strips.
    int32_t take_position[max_tracks];
    TakeAction pending[max_tracks];
    for (int t = 0; t < max_tracks; ++t) {
        take_position[t] = m.console.tracks[t].take_position;
        pending[t] = m.console.tracks[t].pending_take_action;
    }
    const int32_t track_solo = m.console.track_solo, group_solo = m.console.group_solo;

    // Nothing was set since the last tick, so this one sees no-values only. The level ramps are
    // still under way, as no block has advanced them.
    con.tick();

    // Putting the old take fields back hides just these two from the byte comparison; a change to
    // another field of a track still fails it.
    for (int t = 0; t < max_tracks; ++t) {
        m.console.tracks[t].take_position = take_position[t];
        m.console.tracks[t].pending_take_action = pending[t];
    }
    EXPECT_TRUE(bytes(m.console.tracks, sizeof m.console.tracks) == tracks);
    EXPECT_TRUE(bytes(m.console.groups, sizeof m.console.groups) == groups);
    EXPECT_TRUE(bytes(&m.console.master_level, sizeof m.console.master_level) == master);
    EXPECT_EQ(m.console.track_solo, track_solo);
    EXPECT_EQ(m.console.group_solo, group_solo);
}

// --- modes ---------------------------------------------------------------------

TEST(Tick, SoloStateFollowsTheSoloedTracks) {
    // track_solo is a state and not a count: 1 while at least one track is soloed, -1 when none
    // is.
    ParamConsole con;
    EXPECT_EQ(con.m().console.track_solo, -1);
    con.tick_track(0, track_mode, mode_solo);
    EXPECT_EQ(con.m().console.track_solo, 1);
    con.tick_track(3, track_mode, mode_solo);
    con.tick_track(0, track_mode, mode_normal); // one of two released
    EXPECT_EQ(con.m().console.track_solo, 1);
    con.tick_track(3, track_mode, mode_mute); // the only soloed track leaves solo
    EXPECT_EQ(con.m().console.track_solo, -1);
    con.tick_track(5, track_mode, mode_normal); // not soloed: no change
    EXPECT_EQ(con.m().console.track_solo, -1);
    // Every one of the 64 strips counts, in use or not.
    con.m().console.tracks[40].mode = mode_solo;
    // Writing the mode field of track 40 directly leaves track_solo at -1. When track 1 leaves
    // solo, the state must come from looking through the strips, which finds track 40; a counter
    // of entries and releases would end at none.
    con.tick_track(1, track_mode, mode_solo);
    con.tick_track(1, track_mode, mode_normal);
    EXPECT_EQ(con.m().console.track_solo, 1);
}

// Groups keep a solo state of their own: two groups soloed in the same tick leave track_solo at
// -1, and group_solo returns to -1 only when the second of them is released.
TEST(Tick, GroupSoloStateFollowsTheSoloedGroups) {
    ParamConsole con;
    con.set(global, 0, global_index(2, group_mode), mode_solo);
    con.set(global, 0, global_index(4, group_mode), mode_solo);
    con.tick();
    EXPECT_EQ(con.m().console.group_solo, 1);
    EXPECT_EQ(con.m().console.track_solo, -1);
    con.set(global, 0, global_index(2, group_mode), mode_normal);
    con.tick();
    EXPECT_EQ(con.m().console.group_solo, 1);
    con.set(global, 0, global_index(4, group_mode), mode_normal);
    con.tick();
    EXPECT_EQ(con.m().console.group_solo, -1);
    EXPECT_EQ(con.group(4).mode, mode_normal);
}

// The fades span the full range: 250 steps of -1/250 go from 1 to 0, and 40 steps of 0.025 from 0
// to 1. Muting a muted strip starts the fade-out again, while going from mute to solo starts no
// fade. Level, step and frames are unused in rows without a fade.
TEST(Tick, MuteFadesOutAndUnmuteFadesIn) {
    struct Case {
        int from, to;
        bool fade;
        double level, step;
        int frames;
    } cases[] = {
        {mode_normal, mode_mute, true, 1.0, -1.0 / 250, 250},
        {mode_solo, mode_mute, true, 1.0, -1.0 / 250, 250},
        {mode_mute, mode_mute, true, 1.0, -1.0 / 250, 250},
        {mode_mute, mode_normal, true, 0.0, 0.025, 40},
        {mode_solo, mode_normal, false, 0, 0, 0},
        {mode_normal, mode_solo, false, 0, 0, 0},
        {mode_mute, mode_solo, false, 0, 0, 0},
        {mode_normal, mode_normal, false, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // Tracks and groups take their mode through different parameters, so every transition is
        // run for both, each on a new console.
        for (bool group_strip : {false, true}) {
            ParamConsole con;
            auto enter = [&](int v) {
                if (group_strip)
                    con.set(global, 0, global_index(2, group_mode), v);
                else
                    con.set(track, 4, track_mode, v);
                con.tick();
            };
            ChannelStrip &s = group_strip ? con.group(2) : con.strip(4);
            enter(c.from);
            // Entering the first mode may itself have started a fade. The values put here differ
            // from every level and step in the table, so a fade started by the second mode is
            // visible, and so is one that was not started.
            s.fade_remaining = 0; // the blocks would have run the fade out
            s.fade_level = 0.5;
            s.fade_step = 0.125;
            enter(c.to);
            const char *what = group_strip ? "group" : "track";
            EXPECT_EQ(s.mode, c.to) << what << " " << c.from << "->" << c.to;
            if (c.fade) {
                EXPECT_EQ(s.fade_remaining, c.frames) << what << " " << c.from << "->" << c.to;
                EXPECT_EQ(s.fade_level, c.level) << what << " " << c.from << "->" << c.to;
                EXPECT_EQ(s.fade_step, c.step) << what << " " << c.from << "->" << c.to;
            } else {
                EXPECT_EQ(s.fade_remaining, 0) << what << " " << c.from << "->" << c.to;
                EXPECT_EQ(s.fade_level, 0.5) << what << " " << c.from << "->" << c.to;
            }
        }
    }
}

// --- first tick and track count ----------------------------------------------

TEST(Tick, FirstTickFillsDefaultsOfTracksBeyondTheCount) {
    ParamConsole con(8);
    con.tick();
    // Reads the packed value back from the block of track t, at the offset and in the format that
    // parameter j has there.
    auto value = [&](int t, int j) {
        return read_packed_value(con.m().console.track_blocks + t * track_block_bytes, track_value_offset(j),
                                 *track_parameter_spec(j));
    };
    // Track 8 is the first one beyond the count and 63 the last one there is.
    for (int t : {8, 20, 63})
        for (int j = 0; j < track_parameter_count; ++j)
            EXPECT_EQ(value(t, j), track_parameter_spec(j)->default_value) << t << "/" << j;
    for (int j = 0; j < track_parameter_count; ++j)
        EXPECT_EQ(value(7, j), track_parameter_spec(j)->no_value) << j; // in use: left as the host wrote it
    EXPECT_EQ(con.m().console.defaults_filled, 1);
    con.tick(); // the fixture writes no-values everywhere again; only the first tick fills
    // 65535 is the no-value of the level, so the second tick left the row as the fixture wrote it.
    EXPECT_EQ(value(20, track_level), 65535);
    EXPECT_EQ(con.m().console.defaults_filled, 1);
}

TEST(TrackCount, RaisingSendsEveryDefaultOfEachNewTrack) {
    ParamConsole con(8);
    // Drops what was recorded so far, so that the list holds only what set_track_count sends.
    con.host.parameter_changes.clear();
    con.m().set_track_count(10);
    std::vector<test::ParameterChange> expected;
    // The order counts as well: all parameters of track 8 by rising index, then those of track 9.
    for (int t = 8; t < 10; ++t)
        for (int j = 0; j < track_parameter_count; ++j)
            expected.push_back({track, t, j, track_parameter_spec(j)->default_value});
    // Two new tracks with 17 parameters each.
    EXPECT_EQ(con.host.parameter_changes.size(), 34u);
    EXPECT_TRUE(con.host.parameter_changes == expected);
    EXPECT_EQ(con.m().console.track_count, 10);
    con.host.parameter_changes.clear();
    // Lowering the count, or setting the same one again, adds no track and so sends nothing.
    con.m().set_track_count(4);
    EXPECT_TRUE(con.host.parameter_changes.empty());
    EXPECT_EQ(con.m().console.track_count, 4);
    con.m().set_track_count(4);
    EXPECT_TRUE(con.host.parameter_changes.empty());
}

TEST(TrackCount, TheFirstCountAndAnUnknownHostSendNothing) {
    test::TestHost host;
    // Built by hand and not through ParamConsole, because the test needs a machine whose track
    // count is still unknown. It is given up through destroy(1); the checks are EXPECT, which
    // carry on after a failure, so that call is still reached.
    MixerMachine *m = new MixerMachine;
    m->callbacks = &host;
    m->host_machine = host.handle;
    m->set_track_count(10); // the first count only makes the count known
    EXPECT_TRUE(host.parameter_changes.empty());
    EXPECT_EQ(m->console.track_count_known, 1);
    EXPECT_EQ(m->console.track_count, 10);
    m->host_machine = nullptr; // no host handle yet: nothing can be entered
    // Going from 10 to 12 would send the defaults of two tracks if there were a host handle. The
    // count itself must change all the same.
    m->set_track_count(12);
    EXPECT_TRUE(host.parameter_changes.empty());
    EXPECT_EQ(m->console.track_count, 12);
    m->set_track_count(200); // beyond the description: limited to 64
    EXPECT_EQ(m->console.track_count, max_tracks);
    m->destroy(1);
}

} // namespace
} // namespace corvane
