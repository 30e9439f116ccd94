// Song data is outside input: damaged values are limited to the ranges the
// extra-parameters dialog allows or refused, and nothing overruns.
#include "console/setting_limits.h"
#include "engine/song_state.h"
#include "engine/song_test_support.h"
#include "platform/posix/stand_ins.h"
#include "recording/wave_directory.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace corvane {
namespace {

using test::Console;
namespace off = test::song_offset;

// The song a new console saves: no inputs, no directory, no bindings.
std::vector<uint8_t> default_song() {
    platform::stand_in::reset();
    Console c(2);
    return c.save();
}

// The off:: offsets count from the start of the derived state, which follows the host's input list
// in a saved song. at(0) is therefore the wave-directory flag and not the first byte of the
// vector.
size_t at(size_t derived_offset) { return test::input_list_bytes + derived_offset; }

// One damaged 32-bit field and the value the machine must hold after loading. `what` also becomes
// the test's name, so two cases must still differ once their punctuation has been replaced.
struct IntCase {
    const char *what;
    size_t offset; // in the derived state
    int32_t saved;
    std::function<int32_t(const MixerMachine &)> loaded;
    int32_t expected;
};

class DamagedNumber : public ::testing::TestWithParam<IntCase> {};

TEST_P(DamagedNumber, IsLimitedToTheDialogRange) {
    // Only one field of an otherwise valid song is overwritten, so a failure points at the
    // handling of that field and not at its neighbours.
    const IntCase &k = GetParam();
    std::vector<uint8_t> song = default_song();
    test::put_i32(song, at(k.offset), k.saved);
    Console c(2, &song);
    EXPECT_EQ(k.loaded(*c.machine), k.expected) << k.what;
}

// Both indexes are zero-based: t3 is the record of tracks[3], and g2 that of groups[1], which the
// host counts as group 2. In a track record the name takes 20 bytes, followed by high_freq at +20,
// mid_width at +24, low_freq at +28, latency_adjust at +32, latency_in_ms at +36, asymmetry at +40
// and delay at +44. A group record has no latency or asymmetry, so its delay sits at +32.
const size_t t3 = off::track(3);
const size_t g2 = off::group(1);
// Takes a pointer to an atomic member and returns a reader for it. The pointer is captured by
// value because the reader is stored in an IntCase and called long after this call has returned.
auto track3 = [](auto field) { return [field](const MixerMachine &m) { return (m.console.tracks[3].*field).load(); }; };
auto group2 = [](auto field) { return [field](const MixerMachine &m) { return (m.console.groups[1].*field).load(); }; };

// Most limits are tried from outside, and some values in or at the range show that good data
// passes unchanged: delay -2000 becomes -1700, while -1700 stays. The loop fields belong to the
// console and not to a strip, so they bring their own readers.
INSTANTIATE_TEST_SUITE_P(
    SongBadInput, DamagedNumber,
    ::testing::Values(
        IntCase{"high freq 0", t3 + 20, 0, track3(&ChannelStrip::high_freq), 100},
        IntCase{"high freq above 20000", t3 + 20, 99999, track3(&ChannelStrip::high_freq), 20000},
        IntCase{"high freq in range", t3 + 20, 12345, track3(&ChannelStrip::high_freq), 12345},
        IntCase{"mid width 0", t3 + 24, 0, track3(&ChannelStrip::mid_width), 1},
        IntCase{"mid width 81", t3 + 24, 81, track3(&ChannelStrip::mid_width), 80},
        IntCase{"low freq 0", t3 + 28, 0, track3(&ChannelStrip::low_freq), 20},
        IntCase{"low freq most negative", t3 + 28, INT_MIN, track3(&ChannelStrip::low_freq), 20},
        IntCase{"low freq above 20000", t3 + 28, 20001, track3(&ChannelStrip::low_freq), 20000},
        // The playback offset is kept as the song holds it: the dialog's
        // +-6000 limits editing, not what a song may carry.
        IntCase{"latency 9999", t3 + 32, 9999, track3(&ChannelStrip::latency_adjust), 9999},
        IntCase{"latency most negative", t3 + 32, INT_MIN, track3(&ChannelStrip::latency_adjust), INT_MIN},
        IntCase{"latency most positive", t3 + 32, INT_MAX, track3(&ChannelStrip::latency_adjust), INT_MAX},
        IntCase{"delay past the ring", t3 + 44, 4096, track3(&ChannelStrip::delay), 1700},
        IntCase{"delay most positive", t3 + 44, INT_MAX, track3(&ChannelStrip::delay), 1700},
        IntCase{"delay -2000", t3 + 44, -2000, track3(&ChannelStrip::delay), -1700},
        IntCase{"delay at the limit", t3 + 44, -1700, track3(&ChannelStrip::delay), -1700},
        IntCase{"group high freq 50", g2 + 20, 50, group2(&ChannelStrip::high_freq), 100},
        IntCase{"group mid width 1000", g2 + 24, 1000, group2(&ChannelStrip::mid_width), 80},
        IntCase{"group low freq 0", g2 + 28, 0, group2(&ChannelStrip::low_freq), 20},
        IntCase{"group delay", g2 + 32, 99999, group2(&ChannelStrip::delay), 1700},
        IntCase{"loop length 0", off::loop_length, 0,
                [](const MixerMachine &m) { return m.console.loop_length.load(); }, 1},
        IntCase{"loop length negative", off::loop_length, -16,
                [](const MixerMachine &m) { return m.console.loop_length.load(); }, 1},
        IntCase{"loop length 5000", off::loop_length, 5000,
                [](const MixerMachine &m) { return m.console.loop_length.load(); }, 1024},
        IntCase{"loop offset negative", off::loop_offset, -3,
                [](const MixerMachine &m) { return m.console.loop_offset.load(); }, 0},
        IntCase{"loop offset 5000", off::loop_offset, 5000,
                [](const MixerMachine &m) { return m.console.loop_offset.load(); }, 1024}),
    [](const ::testing::TestParamInfo<IntCase> &info) {
        // Test names may hold only letters, digits and underscores, so "delay -2000" becomes
        // "delay__2000". The cast matters because isalnum is undefined for negative char values.
        std::string n = info.param.what;
        for (char &ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(SongBadInput, DistortionOffsetKeepsEveryFiniteValueAndRefusesNonNumbers) {
    // No range applies to this setting: 1e9 and the largest float come back as saved. Only NaN and
    // the two infinities are replaced, by 3000.
    struct {
        float saved;
        float expected;
    } cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 3000.0f},
        {std::numeric_limits<float>::infinity(), 3000.0f},
        {-std::numeric_limits<float>::infinity(), 3000.0f},
        {1e9f, 1e9f},
        {-1e9f, -1e9f},
        {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
        {1500.5f, 1500.5f},
    };
    for (const auto &k : cases) {
        std::vector<uint8_t> song = default_song();
        // This is the one float in the track record, stored at +40 between latency_in_ms and
        // delay.
        test::put_f32(song, at(t3 + 40), k.saved);
        Console c(2, &song);
        EXPECT_EQ(c.machine->console.tracks[3].asymmetry.load(), k.expected) << "saved " << k.saved;
    }
}

TEST(SongBadInput, NamesWithoutTerminatingZeroAreCutTo19Characters) {
    std::vector<uint8_t> song = default_song();
    // All 20 bytes of both name fields are filled, which overwrites the terminating zero. The
    // loader has to supply its own, leaving room for 19 characters.
    for (int i = 0; i < 20; ++i) {
        song.at(at(t3 + i)) = 'x';
        song.at(at(g2 + i)) = 'y';
    }
    Console c(2, &song);
    EXPECT_STREQ(c.machine->console.tracks[3].name, std::string(19, 'x').c_str());
    EXPECT_STREQ(c.machine->console.groups[1].name, std::string(19, 'y').c_str());
    EXPECT_EQ(c.machine->console.tracks[4].high_freq.load(), 5500); // the next record is read in place
}

// Replaces the binding part of a default song (count, channel, records) and
// appends an instance id of 0x5a bytes.
std::vector<uint8_t> song_with_bindings(int32_t count, int32_t channel, const std::vector<MidiBinding> &records) {
    std::vector<uint8_t> song = default_song();
    // Cutting at the count removes the default song's count of 0 and the instance id behind it, so
    // both have to be written again below.
    song.resize(at(off::binding_count));
    test::append_i32(song, count);
    // The channel is present only when the count is not zero, as in a saved song. A zero count is
    // followed directly by the instance id.
    if (count != 0) test::append_i32(song, channel);
    // The records written need not match `count`, which lets a test claim 100000 bindings while
    // supplying one.
    for (const MidiBinding &b : records)
        for (int32_t v : {b.param, b.strip, b.host_group, b.host_track, b.host_param, b.controller})
            test::append_i32(song, v);
    song.insert(song.end(), 16, 0x5a);
    return song;
}

TEST(SongBadInput, ABindingCountBeyondTheTableLoadsNoBindings) {
    // max_bindings + 1 is the first count that must be refused. The negative counts check that the
    // lower end is tested too, since a check against the maximum alone would let them through.
    for (int32_t count : {max_bindings + 1, 100000, INT_MAX, -1, INT_MIN}) {
        std::vector<uint8_t> song = song_with_bindings(count, 3, {{0, -1, 1, 0, 0, 8}});
        Console c(2, &song);
        EXPECT_EQ(c.machine->console.bindings.published().count, 0) << count;
        // The song holds channel 3, so 0 shows that the field behind the refused count was not
        // taken.
        EXPECT_EQ(c.machine->console.midi_channel.load(), 0) << count;
        // Reading stopped at the count: the id the song held (16 bytes of
        // 0x5a) was not taken, the machine keeps the one it made.
        const uint8_t *held = c.machine->console.instance_id;
        EXPECT_NE(std::vector<uint8_t>(held, held + 16), std::vector<uint8_t>(16, 0x5a)) << count;
    }
}

TEST(SongBadInput, AFullTableOfBindingsLoads) {
    // The same record is repeated on purpose: duplicates are neither merged nor refused, so the
    // loaded count must equal max_bindings.
    std::vector<MidiBinding> records(max_bindings, MidiBinding{track_pan, 5, 2, 5, track_pan, 11});
    std::vector<uint8_t> song = song_with_bindings(max_bindings, 2, records);
    Console c(2, &song);
    EXPECT_EQ(c.machine->console.bindings.published().count, max_bindings);
    EXPECT_EQ(c.machine->console.midi_channel.load(), 2);
    // The id lies directly behind the last record. Finding its last byte in place shows that the
    // whole table was read, no more and no less.
    EXPECT_EQ(c.machine->console.instance_id[15], 0x5a);
}

TEST(SongBadInput, BindingsThatNameNoParameterAreDropped) {
    // The fields are param, strip, host_group, host_track, host_param and controller. Strip -1 is
    // the master, and host group 2 means a track whose host_track equals the strip. The controller
    // is stored as its number plus one, so 8 is controller 7 and 128 is controller 127, the
    // highest.
    const MidiBinding good_master{0, -1, 1, 0, 0, 8};
    const MidiBinding good_track{track_mode, 63, 2, 63, track_mode, 128};
    // Each record breaks one rule. For a group, the strip is zero-based while global_index takes
    // the group number from 1: strip 1 with param 5 needs global_index(2, 5), so global_index(2,
    // 6) is a mismatch.
    const MidiBinding bad[] = {
        {0, 64, 2, 64, 0, 5},                                       // track 64
        {track_parameter_count, 2, 2, 2, track_parameter_count, 5}, // no 18th track parameter
        {0, 2, 2, 3, 0, 5},                                         // host track is not the strip
        {3, 2, 2, 2, 4, 5},                                         // host parameter is not the parameter
        {13, 1, 1, 0, global_index(2, 12) + 1, 5},                  // no 14th group parameter
        {5, 1, 1, 0, global_index(2, 6), 5},                        // group host parameter mismatch
        {0, 4, 1, 0, global_index(5, 0), 5},                        // group 5
        {1, -1, 1, 0, 1, 5},                                        // the master has one parameter
        {0, -2, 1, 0, 0, 5},                                        // strip -2
        {0, 1, 3, 1, 0, 5},                                         // host group 3
        {0, 1, 2, 1, 0, 129},                                       // controller 128 does not exist
        {0, 1, 2, 1, 0, -1},
    };
    // The twelve bad records stand between two good ones. The second good one can load only if a
    // dropped record is skipped and reading goes on with the next.
    std::vector<MidiBinding> records{good_master};
    records.insert(records.end(), std::begin(bad), std::end(bad));
    records.push_back(good_track);
    std::vector<uint8_t> song = song_with_bindings(static_cast<int32_t>(records.size()), 4, records);
    Console c(2, &song);
    ASSERT_EQ(c.machine->console.bindings.published().count, 2);
    EXPECT_EQ(c.machine->console.bindings.published().entries[0].controller, 8);
    EXPECT_EQ(c.machine->console.bindings.published().entries[1].strip, 63);
    EXPECT_EQ(c.machine->console.bindings.published().entries[1].param, track_mode);
    EXPECT_EQ(c.machine->console.midi_channel.load(), 4);
    // All 14 records must be consumed, the dropped ones included, or the id would be read from the
    // wrong place.
    EXPECT_EQ(c.machine->console.instance_id[0], 0x5a);
}

TEST(SongBadInput, AMidiChannelOutside0To15IsRefused) {
    // 16 is the first channel past the range. Unlike a bad count, a bad channel does not end the
    // reading: the channel becomes 0 and the binding behind it still loads.
    for (int32_t channel : {16, -1, 1000}) {
        std::vector<uint8_t> song = song_with_bindings(1, channel, {{0, -1, 1, 0, 0, 8}});
        Console c(2, &song);
        EXPECT_EQ(c.machine->console.midi_channel.load(), 0) << channel;
        EXPECT_EQ(c.machine->console.bindings.published().count, 1);
    }
}

// A default song with a wave directory of `length` bytes ('d') in front,
// and track 0 named "after" behind it.
std::vector<uint8_t> song_with_directory(size_t length) {
    std::vector<uint8_t> plain = default_song();
    std::vector<uint8_t> song(plain.begin(), plain.begin() + test::input_list_bytes);
    // A set directory is saved as a flag of 1, a 16-bit length with the low byte first, the
    // characters and a zero. A length of 512 is written as the bytes 0 and 2.
    song.push_back(1);
    song.push_back(static_cast<uint8_t>(length));
    song.push_back(static_cast<uint8_t>(length >> 8));
    song.insert(song.end(), length, 'd');
    song.push_back(0);
    const size_t rest = song.size();
    // Copying starts at derived offset 1 because the plain song's own flag byte, 0, has been
    // replaced by the flag written above.
    song.insert(song.end(), plain.begin() + static_cast<long>(at(1)), plain.end());
    // `rest` corresponds to derived offset 1, hence the -1. Six bytes include the terminating zero
    // of "after".
    std::memcpy(&song[rest + off::track(0) - 1], "after", 6);
    return song;
}

TEST(SongBadInput, ADirectoryTooLongForTheTakePathsIsRefused) {
    // The first length is the shortest that must be refused, and 65535 is the largest the 16-bit
    // field can hold.
    for (size_t length : {max_wave_dir_length + 1, size_t{511}, size_t{512}, size_t{65535}}) {
        std::vector<uint8_t> song = song_with_directory(length);
        platform::stand_in::reset();
        Console c(2, &song);
        EXPECT_FALSE(c.machine->console.wave_dir_set.load()) << length;
        EXPECT_STREQ(c.machine->console.wave_dir, "") << length;
        EXPECT_STREQ(c.machine->console.tracks[63].take_path, "") << length;
        EXPECT_TRUE(platform::stand_in::ui_records().empty()) << length;
        // A refused directory must still be skipped by its full length, otherwise track 0's name
        // would be read out of the 'd' bytes.
        EXPECT_STREQ(c.machine->console.tracks[0].name, "after") << "the items behind it are read in place";
    }
}

TEST(SongBadInput, TheLongestDirectoryFitsEveryTakePath) {
    std::vector<uint8_t> song = song_with_directory(max_wave_dir_length);
    platform::stand_in::reset();
    // The directory does not exist, so loading asks for another one. The queued answer makes that
    // dialog return as cancelled.
    platform::stand_in::push_answer("open", "cancel");
    Console c(2, &song);
    const std::string dir(max_wave_dir_length, 'd');
    EXPECT_STREQ(c.machine->console.wave_dir, dir.c_str());
    EXPECT_STREQ(c.machine->console.tracks[63].take_path, (dir + "\\track63.wav").c_str());
    // "\track63.wav" is 12 characters, and a two-digit track gives the longest take path. With the
    // terminating zero it fills path_bytes exactly, so the directory limit cannot grow without the
    // path buffers.
    EXPECT_EQ(std::string(c.machine->console.tracks[63].take_path).size(), size_t{path_bytes - 1});
    EXPECT_FALSE(c.machine->console.wave_dir_set.load()); // no such directory: asked, cancelled
    // One record is the message and the other the directory dialog. The refused directory stays in
    // wave_dir all the same, with only wave_dir_set left false.
    EXPECT_EQ(platform::stand_in::ui_records().size(), 2u);
    EXPECT_STREQ(c.machine->console.tracks[0].name, "after");
}

TEST(SongBadInput, DataEndingEarlyReadsAsZerosWithinTheLimits) {
    std::vector<uint8_t> song = default_song();
    // The cut falls inside the 20-byte name of track 2. Tracks 0 and 1 are complete, and
    // everything later has no data.
    song.resize(at(off::track(2) + 10));
    platform::stand_in::reset();
    Console c(2, &song);
    const MixerMachine &m = *c.machine;
    EXPECT_EQ(m.console.tracks[40].low_freq.load(), 20);
    // A zero read past the end goes through the same limits as a saved zero and becomes 100. An
    // untouched default would have been 5500, so this also shows that the missing fields were
    // really loaded.
    EXPECT_EQ(m.console.tracks[40].high_freq.load(), 100);
    EXPECT_EQ(m.console.tracks[40].mid_width.load(), 1);
    EXPECT_EQ(m.console.groups[3].low_freq.load(), 20);
    EXPECT_EQ(m.console.loop_length.load(), 1);
    EXPECT_EQ(m.console.bindings.published().count, 0);
    EXPECT_EQ(m.console.tracks[1].low_freq.load(), 142); // read before the end
}

} // namespace
} // namespace corvane
