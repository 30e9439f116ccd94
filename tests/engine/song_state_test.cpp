// The console's song state: the saved layout, save then load, what a new
// machine sets up with the host, the wave-directory question, aux
// reconnection and the filter designs after loading.
#include "console/timing.h"
#include "engine/dsp/strip_dsp.h"
#include "engine/midi_control.h"
#include "engine/song_state.h"
#include "engine/song_test_support.h"
#include "host/auxbus.h"
#include "host/host_paths.h"
#include "platform/platform.h"
#include "platform/posix/stand_ins.h"
#include "recording/wave_directory.h"
#include "support/test_host.h"

#include "auxbus_stand_in.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace corvane {
namespace {

using test::Console;
namespace off = test::song_offset;

// ---- the recording aux bus ------------------------------------------------

// The process's aux bus is the recording stand-in (loaded through "BuzzPath"
// before any machine exists; the binding is made once per process).
struct AuxRecorder {
    AuxBusStandInCallsFunction calls = nullptr;
    AuxBusStandInResetFunction reset = nullptr;
    AuxBusStandInDropFunction drop = nullptr;

    bool loaded() const { return calls && reset && drop; }
    // The AB_ConnectInput calls since the last reset.
    std::vector<AuxBusStandInCall> connects() const {
        std::vector<AuxBusStandInCall> found;
        // The log covers the bus's entries in general, so it is filtered by entry name. The order
        // of the calls is kept, and tests rely on it.
        const AuxBusStandInLog *log = calls();
        for (int i = 0; i < log->count; ++i)
            if (std::string(log->calls[i].entry) == "AB_ConnectInput") found.push_back(log->calls[i]);
        return found;
    }
};

AuxRecorder &aux_recorder() {
    // A function-local static is built on first use, so it is ready whatever the order in which
    // the file's other globals are initialized.
    static AuxRecorder r;
    return r;
}

class AuxRecorderEnvironment : public ::testing::Environment {
public:
    // Runs once, before the first test. The folder has to be in the registry before aux_bus() is
    // first called, because that call fixes the binding for the whole process.
    void SetUp() override {
        platform::stand_in::reset();
        platform::registry_write_text(host_settings_key, "BuzzPath", CORVANE_AUXBUS_FOLDER);
        // Without a real library the pointers stay null and loaded() reports false. Tests that can
        // do without the recorder then skip those checks.
        if (aux_bus().real) {
            void *library = platform::library_load((host_folder() + "auxbus.dll").c_str());
            AuxRecorder &r = aux_recorder();
            r.calls =
                reinterpret_cast<AuxBusStandInCallsFunction>(platform::library_symbol(library, "AB_StandInCalls"));
            r.reset =
                reinterpret_cast<AuxBusStandInResetFunction>(platform::library_symbol(library, "AB_StandInReset"));
            r.drop = reinterpret_cast<AuxBusStandInDropFunction>(platform::library_symbol(library, "AB_StandInDrop"));
        }
        // The registry entry has served its purpose once the bus is bound, so the tests begin with
        // a reset platform and keep the binding.
        platform::stand_in::reset();
    }
};

// The initializer runs before main, which registers the environment in time for the test run.
// GoogleTest owns the object and deletes it, so it must not be deleted here.
const ::testing::Environment *const aux_environment = ::testing::AddGlobalTestEnvironment(new AuxRecorderEnvironment);

// ---- helpers ----------------------------------------------------------------

std::vector<uint8_t> derived_state(const std::vector<uint8_t> &song) {
    // Dropping the host's input list lets the off:: offsets index the result directly. The song
    // must be at least input_list_bytes long.
    return std::vector<uint8_t>(song.begin() + test::input_list_bytes, song.end());
}

// Gives the settings values that differ from strip to strip, so a swapped field or a shifted
// record shows up. The values must stay inside the limits applied on loading, or a round trip
// would change them.
void fill_distinct_settings(MixerMachine &m) {
    for (int t = 0; t < max_tracks; ++t) {
        ChannelStrip &s = m.console.tracks[t];
        // Track 7 gets a name of 19 characters, the longest that fits the 20-byte field with its
        // zero.
        std::snprintf(s.name, sizeof s.name, t == 7 ? "abcdefghijklmnopqrs" : "Trk %d", t);
        // At the last track, 63, this gives 19000, still under the limit of 20000. By the same sum
        // the delay below ends at 1639, under 1700, so raising a step can push the last tracks out
        // of range.
        s.high_freq = 100 + 300 * t;
        s.mid_width = 1 + t;
        s.low_freq = 20 + 7 * t;
        s.latency_adjust = -6000 + 190 * t;
        s.latency_in_ms = t % 2;
        // Multiples of 937.5 are exact in a float, so the tests can compare the loaded values for
        // equality.
        s.asymmetry = -30000.0f + 937.5f * static_cast<float>(t);
        s.delay = -1700 + 53 * t;
    }
    for (int g = 0; g < group_count; ++g) {
        ChannelStrip &s = m.console.groups[g];
        std::snprintf(s.name, sizeof s.name, "Bus %c", 'A' + g);
        s.high_freq = 12000 + g;
        s.mid_width = 80 - g;
        s.low_freq = 30 + g;
        // Gives -150, -50, 50 and 150, so both signs are covered.
        s.delay = 100 * g - 150;
    }
    m.console.punch_in = true;
    // 1024 and MIDI channel 15 are the highest values that loading accepts, so the round trip also
    // covers the upper ends.
    m.console.loop_length = 1024;
    m.console.loop_offset = 17;
    m.console.midi_channel = 15;
    // Covers the master, a group and two tracks, with both ends of the controller range. The last
    // field is the controller number plus one. The group entry has strip 2 but global_index(3,
    // 12), since strips count from 0 and host groups from 1.
    const MidiBinding bindings[] = {
        {0, -1, 1, 0, 0, 8},                                // master level, controller 7
        {12, 2, 1, 0, global_index(3, 12), 65},             // group 3 Mode
        {0, 63, 2, 63, 0, 128},                             // track 63 Level
        {track_eq_mid_freq, 4, 2, 4, track_eq_mid_freq, 1}, // track 4 EqMidFreq, controller 0
    };
    load_bindings(m.console, bindings, 4);
}

bool same_binding(const MidiBinding &a, const MidiBinding &b) {
    // Compares field by field, so a failed match never comes from padding or from anything else
    // the struct may hold.
    return a.param == b.param && a.strip == b.strip && a.host_group == b.host_group && a.host_track == b.host_track &&
           a.host_param == b.host_param && a.controller == b.controller;
}

// ---- layout and save/load -------------------------------------------------------

TEST(SongState, SavedLayoutIsFieldByFieldLittleEndian) {
    platform::stand_in::reset();
    Console c(4);
    fill_distinct_settings(*c.machine);
    std::vector<uint8_t> d = derived_state(c.save());

    // without_bindings already counts the binding count and the instance id. Four bindings add 4
    // bytes for the MIDI channel and 24 for each record, 100 bytes in all.
    ASSERT_EQ(d.size(), off::without_bindings + 4 + 4 * 24);
    EXPECT_EQ(d[0], 0); // no wave directory
    // An aux connection without a channel is saved as -1, so the eight ids are always present and
    // the offsets behind them do not move.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(test::get_i32(d, off::aux_ids + 4 * i), -1);
    const size_t t5 = off::track(5);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&d[t5])), "Trk 5");
    // The expected numbers follow from fill_distinct_settings with t = 5: 100 + 300 * 5 = 1600
    // here, and -6000 + 190 * 5 = -5050 for the latency.
    EXPECT_EQ(test::get_i32(d, t5 + 20), 1600);  // high_freq
    EXPECT_EQ(test::get_i32(d, t5 + 24), 6);     // mid_width
    EXPECT_EQ(test::get_i32(d, t5 + 28), 55);    // low_freq
    EXPECT_EQ(test::get_i32(d, t5 + 32), -5050); // latency_adjust
    EXPECT_EQ(test::get_i32(d, t5 + 36), 1);     // latency_in_ms
    float asymmetry;
    // The float is saved as its 32 bits. They are read as an integer and copied over, which gives
    // -30000 + 937.5 * 5 = -25312.5.
    uint32_t bits = test::get_u32(d, t5 + 40);
    std::memcpy(&asymmetry, &bits, 4);
    EXPECT_EQ(asymmetry, -25312.5f);
    EXPECT_EQ(test::get_i32(d, t5 + 44), -1435); // delay
    // group(1) is the second group, "Bus B", whose delay is 100 * 1 - 150 = -50.
    const size_t g2 = off::group(1);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&d[g2])), "Bus B");
    EXPECT_EQ(test::get_i32(d, g2 + 20), 12001);
    EXPECT_EQ(test::get_i32(d, g2 + 24), 79);
    EXPECT_EQ(test::get_i32(d, g2 + 28), 31);
    EXPECT_EQ(test::get_i32(d, g2 + 32), -50);
    EXPECT_EQ(d[off::punch_in], 1);
    EXPECT_EQ(test::get_i32(d, off::loop_length), 1024);
    EXPECT_EQ(test::get_i32(d, off::loop_offset), 17);
    EXPECT_EQ(test::get_i32(d, off::binding_count), 4);
    EXPECT_EQ(test::get_i32(d, off::after_count), 15); // MIDI channel
    // Skips the 4-byte MIDI channel and the first 24-byte record.
    const size_t b1 = off::after_count + 4 + 24;       // second binding
    const int32_t expected[6] = {12, 2, 1, 0, global_index(3, 12), 65};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(test::get_i32(d, b1 + 4 * k), expected[k]) << "field " << k;
    // The id is the last item of the song, so it is found from the end however many bindings
    // precede it.
    EXPECT_EQ(0, std::memcmp(&d[d.size() - 16], c.machine->console.instance_id, 16));
}

TEST(SongState, WithoutBindingsTheMidiChannelIsNotSaved) {
    platform::stand_in::reset();
    Console c(4);
    // The channel is changed while the binding table is empty. Saving leaves it out, so the loaded
    // machine has its default of 0 and not 9.
    c.machine->console.midi_channel = 9;
    std::vector<uint8_t> song = c.save();
    EXPECT_EQ(derived_state(song).size(), off::without_bindings);
    Console loaded(4, &song);
    EXPECT_EQ(loaded.machine->console.midi_channel.load(), 0);
}

TEST(SongState, SaveThenLoadReproducesEverySetting) {
    platform::stand_in::reset();
    // The directory must really exist, because loading tests for it and would otherwise show the
    // message and the dialog.
    test::ScratchDirectory takes("corvane-song-takes");
    Console a(5);
    fill_distinct_settings(*a.machine);
    ASSERT_TRUE(set_wave_directory(a.machine->console, takes.path().c_str()));
    std::vector<uint8_t> song = a.save();

    // The two consoles have 5 and 3 tracks on purpose. The settings of all max_tracks strips are
    // saved and loaded, whatever number the machine uses.
    Console b(3, &song);
    const MixerMachine &m = *b.machine;
    for (int t = 0; t < max_tracks; ++t) {
        SCOPED_TRACE("track " + std::to_string(t));
        const ChannelStrip &x = a.machine->console.tracks[t], &y = m.console.tracks[t];
        EXPECT_STREQ(y.name, x.name);
        EXPECT_EQ(y.high_freq.load(), x.high_freq.load());
        EXPECT_EQ(y.mid_width.load(), x.mid_width.load());
        EXPECT_EQ(y.low_freq.load(), x.low_freq.load());
        EXPECT_EQ(y.latency_adjust.load(), x.latency_adjust.load());
        EXPECT_EQ(y.latency_in_ms.load(), x.latency_in_ms.load());
        EXPECT_EQ(y.asymmetry.load(), x.asymmetry.load());
        EXPECT_EQ(y.delay.load(), x.delay.load());
        // Take paths are not part of the song. They are rebuilt from the directory, with a
        // backslash on every platform.
        EXPECT_STREQ(y.take_path, (takes.path() + "\\track" + std::to_string(t) + ".wav").c_str());
    }
    for (int g = 0; g < group_count; ++g) {
        SCOPED_TRACE("group " + std::to_string(g + 1));
        const ChannelStrip &x = a.machine->console.groups[g], &y = m.console.groups[g];
        EXPECT_STREQ(y.name, x.name);
        EXPECT_EQ(y.high_freq.load(), x.high_freq.load());
        EXPECT_EQ(y.mid_width.load(), x.mid_width.load());
        EXPECT_EQ(y.low_freq.load(), x.low_freq.load());
        EXPECT_EQ(y.delay.load(), x.delay.load());
    }
    EXPECT_TRUE(m.console.punch_in.load());
    EXPECT_EQ(m.console.loop_length.load(), 1024);
    EXPECT_EQ(m.console.loop_offset.load(), 17);
    EXPECT_EQ(m.console.midi_channel.load(), 15);
    ASSERT_EQ(m.console.bindings.published().count, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(
            same_binding(m.console.bindings.published().entries[i], a.machine->console.bindings.published().entries[i]))
            << i;
    EXPECT_EQ(0, std::memcmp(m.console.instance_id, a.machine->console.instance_id, 16));
    EXPECT_TRUE(m.console.wave_dir_set.load());
    EXPECT_STREQ(m.console.wave_dir, takes.path().c_str());
    EXPECT_TRUE(platform::stand_in::ui_records().empty()); // the directory exists: no question
    // Saving the loaded machine gives the same bytes.
    EXPECT_EQ(b.save(), song);
}

TEST(SongState, AWaveDirectoryOfLCharactersAddsLPlus3Bytes) {
    platform::stand_in::reset();
    Console c(2);
    std::vector<uint8_t> without = derived_state(c.save());
    // This directory need not exist: setting it succeeds, and existence matters only when a song
    // is loaded. It has 24 characters, so the song must grow by 27 bytes: two for the length, 24
    // for the text and one for the zero.
    const std::string dir = "D:\\some takes\\session 12";
    ASSERT_TRUE(set_wave_directory(c.machine->console, dir.c_str()));
    std::vector<uint8_t> with = derived_state(c.save());
    ASSERT_EQ(with.size(), without.size() + dir.size() + 3);
    EXPECT_EQ(with[0], 1);
    // The shift binds tighter than the or, so this puts the 16-bit length together from its low
    // and high bytes.
    EXPECT_EQ(with[1] | with[2] << 8, static_cast<int>(dir.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&with[3])), dir);
    EXPECT_EQ(with[3 + dir.size()], 0);
    // Both songs come from the same machine, instance id included, so everything behind the
    // directory must be identical. It starts at byte 1 of the first song and at byte 28 of the
    // second.
    EXPECT_TRUE(std::equal(without.begin() + 1, without.end(), with.begin() + 3 + static_cast<long>(dir.size()) + 1));
}

// ---- a new machine ---------------------------------------------------------

TEST(SongState, NewMachineCompletesItsSetUpAndReadsNothing) {
    platform::stand_in::reset();
    // Clears what earlier machines logged, so the connects checked below can only come from this
    // one. The guard is needed because the pointers are null when the library did not load.
    if (aux_recorder().loaded()) aux_recorder().reset();
    Console c(8);
    const MixerMachine &m = *c.machine;
    EXPECT_EQ(m.host_machine, c.host.handle);
    EXPECT_NE(c.host.event_handler, nullptr);
    EXPECT_EQ(c.host.event_data, nullptr);
    EXPECT_EQ(c.host.output_channels, 2);
    // -1 means that no strip is soloed. 0 would not do, since it is the first track or group.
    EXPECT_EQ(m.console.track_solo, -1);
    EXPECT_EQ(m.console.group_solo, -1);
    const char *names[8] = {"Mixer_1L", "Mixer_1R", "Mixer_2L", "Mixer_2R",
                            "Mixer_3L", "Mixer_3R", "Mixer_4L", "Mixer_4R"};
    // The connections get their names even when no channel is saved. The list runs left then right
    // for each of the four pairs, and a song's ids are matched to it by position.
    for (int i = 0; i < 8; ++i) {
        EXPECT_STREQ(m.console.aux_connections[i].name, names[i]);
        EXPECT_EQ(m.console.aux_connections[i].channel_id.load(), -1);
    }
    for (const ChannelStrip &s : m.console.tracks) EXPECT_TRUE(s.filters_clear);
    for (const ChannelStrip &s : m.console.groups) EXPECT_TRUE(s.filters_clear);
    // Steps 8-14 did not run: no directory, no question, defaults kept.
    EXPECT_FALSE(m.console.wave_dir_set.load());
    EXPECT_STREQ(m.console.wave_dir, "");
    EXPECT_TRUE(platform::stand_in::ui_records().empty());
    EXPECT_STREQ(m.console.tracks[63].name, "63");
    EXPECT_EQ(m.console.loop_length.load(), 16);
    EXPECT_EQ(m.console.bindings.published().count, 0);
    // With every id at -1 there is nothing to reconnect, so the bus must not have been called to
    // connect.
    if (aux_recorder().loaded()) {
        EXPECT_TRUE(aux_recorder().connects().empty());
    }
    // A fresh identity, different for each machine.
    static const uint8_t zero[16] = {};
    EXPECT_NE(0, std::memcmp(m.console.instance_id, zero, 16));
    // Made while the first machine is still alive, and likewise without a song, so both ids are
    // newly made and neither was loaded.
    Console other(8);
    EXPECT_NE(0, std::memcmp(m.console.instance_id, other.machine->console.instance_id, 16));
}

TEST(SongState, TheDoubleClickHandlerOpensNoWindowWithoutSkin) {
    platform::stand_in::reset();
    Console c(2);
    ASSERT_NE(c.host.event_handler, nullptr);
    EXPECT_EQ(c.machine->window, nullptr);
    // Called as the host would call it, with the machine and the data registered beside the
    // handler. With no window to open it must return false and not fail.
    EXPECT_FALSE(c.host.event_handler(c.machine, c.host.event_data));
}

// ---- the saved wave directory ------------------------------------------------

struct WaveDirCase {
    const char *what;
    // What the saved path names when the song is loaded: a directory, nothing at all, or a plain
    // file.
    enum { existing, missing, is_file } saved;
    // Only "cancel" is passed on as it stands. Any other text that is not empty makes the dialog
    // return a path inside the scratch directory.
    const char *answer; // the open dialog's answer, "" when it must not open
    bool asked;
    bool set_after;
};

class SavedWaveDirectory : public ::testing::TestWithParam<WaveDirCase> {};

TEST_P(SavedWaveDirectory, IsTestedForExistence) {
    const WaveDirCase &k = GetParam();
    platform::stand_in::reset();
    test::ScratchDirectory scratch("corvane-song-dir");
    std::string saved = scratch.path();
    if (k.saved == WaveDirCase::missing) saved = scratch.file("gone");
    if (k.saved == WaveDirCase::is_file) {
        saved = scratch.file("plain");
        std::ofstream(saved) << "x";
    }
    Console a(2);
    // Must succeed for a missing path and for a plain file too: the directory is not tested here
    // but when console b loads the song.
    ASSERT_TRUE(set_wave_directory(a.machine->console, saved.c_str()));
    std::vector<uint8_t> song = a.save();

    std::string chosen = scratch.path();
    // The dialog returns the path of a file, and the directory is what remains without the last
    // part: "\anything" must not appear in wave_dir. Nothing is queued when no dialog is expected.
    if (*k.answer)
        platform::stand_in::push_answer("open", k.answer == std::string("cancel") ? "cancel" : chosen + "\\anything");
    Console b(2, &song);
    std::vector<platform::stand_in::UiRecord> shown = platform::stand_in::ui_records();
    if (k.asked) {
        // Stops the test here if the count is wrong, because the lines below index both records.
        // The message has to come before the dialog.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].kind, "message");
        EXPECT_EQ(shown[0].text, "Saved wave directory is not present, select correct directory");
        EXPECT_EQ(shown[0].caption, "Wave dir changed");
        EXPECT_EQ(shown[0].buttons, "ok");
        EXPECT_EQ(shown[1].kind, "open");
        EXPECT_EQ(shown[1].caption, "Select directory");
    } else {
        EXPECT_TRUE(shown.empty());
    }
    EXPECT_EQ(b.machine->console.wave_dir_set.load(), k.set_after);
    // After a cancel the saved path is kept and the take paths are still built from it. Only
    // wave_dir_set tells that the directory is not usable.
    const std::string expected_dir = k.set_after && k.asked ? chosen : saved;
    EXPECT_STREQ(b.machine->console.wave_dir, expected_dir.c_str());
    EXPECT_STREQ(b.machine->console.tracks[9].take_path, (expected_dir + "\\track9.wav").c_str());
}

// The last case shows that existing is not enough: a plain file under the saved name is treated
// like a missing directory.
INSTANTIATE_TEST_SUITE_P(
    SongState, SavedWaveDirectory,
    ::testing::Values(WaveDirCase{"present", WaveDirCase::existing, "", false, true},
                      WaveDirCase{"missing, cancelled", WaveDirCase::missing, "cancel", true, false},
                      WaveDirCase{"missing, another chosen", WaveDirCase::missing, "chosen", true, true},
                      WaveDirCase{"a file, cancelled", WaveDirCase::is_file, "cancel", true, false}),
    [](const ::testing::TestParamInfo<WaveDirCase> &info) {
        // "missing, cancelled" becomes "missing__cancelled", since GoogleTest accepts only
        // letters, digits and underscores in a name.
        std::string n = info.param.what;
        for (char &ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// ---- aux channels ------------------------------------------------------------

TEST(SongState, SavedAuxChannelsAreReconnectedUnderTheirNames) {
    // The test has to stop here when the library is absent, since the calls below go through the
    // recorder's pointers.
    ASSERT_TRUE(aux_recorder().loaded()) << "the recording aux bus did not load";
    platform::stand_in::reset();
    std::vector<uint8_t> song;
    {
        // Console a lives only in this block, so its destruction is over before the recorder is
        // reset and leaves nothing in the log.
        Console a(2);
        // The ids are written straight into the state to stand for channels picked earlier. Slots
        // 0 and 5 are on different pairs and sides, so a mix-up of names would show.
        a.machine->console.aux_connections[0].channel_id = 3;
        a.machine->console.aux_connections[5].channel_id = 7;
        song = a.save();
    }
    aux_recorder().reset();
    Console b(2, &song);
    std::vector<AuxBusStandInCall> connects = aux_recorder().connects();
    // Only the two slots with a saved id are connected, in slot order. The six at -1 are skipped.
    ASSERT_EQ(connects.size(), 2u);
    EXPECT_EQ(connects[0].channel_id, 3);
    EXPECT_STREQ(connects[0].name, "Mixer_1L");
    // The bus is given the address of the slot itself, inside machine b. That ties a later drop to
    // the right connection.
    EXPECT_EQ(connects[0].connection, &b.machine->console.aux_connections[0]);
    EXPECT_EQ(connects[1].channel_id, 7);
    EXPECT_STREQ(connects[1].name, "Mixer_3R");
    EXPECT_EQ(connects[1].connection, &b.machine->console.aux_connections[5]);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(b.machine->console.aux_connections[i].channel_id.load(), i == 0 ? 3 : i == 5 ? 7 : -1) << i;
    EXPECT_EQ(b.save(), song);
    // When the bus drops a channel, its connection forgets the id.
    EXPECT_EQ(aux_recorder().drop(7), 1);
    EXPECT_EQ(b.machine->console.aux_connections[5].channel_id.load(), -1);
    EXPECT_EQ(b.machine->console.aux_connections[0].channel_id.load(), 3);
}

// ---- filter designs --------------------------------------------------------

bool finite_section(const Biquad &q) {
    // isfinite is false for NaN and for both infinities, so one bad coefficient fails the whole
    // section.
    for (float c : q.coef)
        if (!std::isfinite(c)) return false;
    return true;
}

// A second machine loaded while another already ticked sees a sample rate
// but its own EQ ramps still hold nothing: its sections stay valid numbers.
TEST(SongState, SectionsStayFiniteWhenLoadedBeforeTheFirstTick) {
    platform::stand_in::reset();
    Console a(4);
    fill_distinct_settings(*a.machine);
    std::vector<uint8_t> song = a.save();
    // The rate is shared by the whole process. Setting it here stands in for another machine's
    // tick, so b is loaded with a rate but has had no tick of its own.
    process_timing().sample_rate = 44100;
    Console b(4, &song);
    const ConsoleState &loaded = b.machine->console;
    // Tracks 0 and 63 carry the two ends of the loaded ranges: high_freq 100 and 19000, low_freq
    // 20 and 461. The last group is checked as well because groups are loaded from records of
    // their own.
    for (const ChannelStrip *s : {&loaded.tracks[0], &loaded.tracks[63], &loaded.groups[3]}) {
        EXPECT_TRUE(finite_section(s->low_shelf));
        EXPECT_TRUE(finite_section(s->mid_peak));
        EXPECT_TRUE(finite_section(s->high_shelf));
    }
}

// The first block after the first tick runs with sections designed from the
// loaded frequencies and width, exactly as a direct design of the same
// settings gives them.
TEST(SongState, FirstBlockUsesSectionsDesignedFromTheLoadedSettings) {
    platform::stand_in::reset();
    Console a(4);
    fill_distinct_settings(*a.machine);
    std::vector<uint8_t> song = a.save();
    Console b(4, &song);
    // The song holds the frequencies and the width but not the EQ gains, which are host
    // parameters. They are set here and take effect with the tick below.
    for (int t = 0; t < 4; ++t) {
        b.set(2, t, track_eq_low, 90);
        b.set(2, t, track_eq_mid, 30);
        b.set(2, t, track_eq_mid_freq, 2500);
        b.set(2, t, track_eq_high, 100);
    }
    b.tick();
    float out[2 * 256] = {};
    // The sections are compared only after a block has been worked. The buffer holds 256 stereo
    // frames, two floats each.
    b.work(out, 256);
    for (int t = 0; t < 4; ++t) {
        SCOPED_TRACE("track " + std::to_string(t));
        const ChannelStrip &s = b.machine->console.tracks[t];
        EXPECT_EQ(s.low_freq.load(), a.machine->console.tracks[t].low_freq.load());
        auto reference = std::make_unique<ChannelStrip>();
        // The reference strip takes over the seven inputs of the three designs and nothing else. A
        // design that came to read another field would need it copied here too.
        reference->low_freq = s.low_freq.load();
        reference->high_freq = s.high_freq.load();
        reference->mid_width = s.mid_width.load();
        reference->eq_low_gain = s.eq_low_gain;
        reference->eq_mid_gain = s.eq_mid_gain;
        reference->eq_mid_freq = s.eq_mid_freq;
        reference->eq_high_gain = s.eq_high_gain;
        design_low_shelf(*reference);
        design_mid_peak(*reference);
        design_high_shelf(*reference);
        // Guards against an empty comparison: if no design ran, both sides could hold zeros and
        // every check below would pass.
        EXPECT_NE(reference->low_shelf.coef[2], 0.0f) << "no design ran";
        // The comparison is exact, without tolerance, because the same functions given the same
        // inputs must give the same five coefficients.
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(s.low_shelf.coef[k], reference->low_shelf.coef[k]) << "low " << k;
            EXPECT_EQ(s.mid_peak.coef[k], reference->mid_peak.coef[k]) << "mid " << k;
            EXPECT_EQ(s.high_shelf.coef[k], reference->high_shelf.coef[k]) << "high " << k;
        }
    }
}

} // namespace
} // namespace corvane
