// The input list at the head of the song data: saved, restored as pending
// records, adopted by the next add_input calls; damaged lists.
#include "probe_machine.h"

#include "host/mixer_machine.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace corvane::test {
namespace {

// Reads a name straight from saved bytes: 8 bytes of marker and count, then 76 per record, with
// the name 4 bytes in. Record 1's name starts at 8 + 76 + 4 = 88. The tests below use the same
// layout to check what a machine saves, then load such data into a new machine and let add_input
// adopt the waiting records. The length is bounded by 64 because the field need not end in a zero.
std::string name_at(const std::vector<uint8_t> &song, size_t record) {
    const char *p = reinterpret_cast<const char *>(song.data()) + 8 + 76 * record + 4;
    return std::string(p, strnlen(p, 64));
}

TEST(InputList, SavedInputsComeBackPendingAndAreAdoptedInOrder) {
    std::vector<uint8_t> song;
    {
        // The saving machine lives only in this block, so the bytes in song are all that reaches
        // the second one.
        ProbeMachine m(8);
        for (const char *n : {"Drums", "Bass", "Pad"}) m.host.add_machine(n);
        m.extension.add_input("Drums", true);
        m.extension.add_input("Bass", false);
        m.extension.add_input("Pad", true);
        // Three different tracks, none of them 0, so a record that lost its track or swapped it
        // with another would show.
        set_record_track(m.state().records[0], 5);
        set_record_track(m.state().records[1], 2);
        set_record_track(m.state().records[2], 7);
        MemoryOutput out;
        m.save(&out);
        song = out.bytes;
    }
    // 8 bytes of head, three records and the 4-byte state word: 240 in all.
    ASSERT_EQ(song.size(), 8u + 3 * 76 + 4);
    EXPECT_EQ(get32(song, 0), 1000u);
    EXPECT_EQ(get32(song, 4), 3u);
    EXPECT_EQ(name_at(song, 1), "Bass");
    EXPECT_EQ(song[8 + 76 + 68], 0);         // Bass: mono
    EXPECT_EQ(get32(song, 8 + 76 + 72), 2u); // Bass: track 2
    EXPECT_EQ(get32(song, 8 + 3 * 76), probe_state_word);

    ProbeMachine m(8, &song);
    EXPECT_EQ(m.first_state_word, probe_state_word); // the derived state follows the list
    MultiInputState &s = m.state();
    // Restored records are counted as pending and not as in use until add_input takes them.
    EXPECT_EQ(s.pending, 3);
    EXPECT_EQ(s.record_count, 0);
    MachineHandle x = m.host.add_machine("X");
    MachineHandle y = m.host.add_machine("Y");
    // Whatever the host connects next takes the waiting records in order;
    // the stereo argument does not override the saved flag.
    m.extension.add_input("X", false);
    // Adopts "Bass", which was saved as mono, so the true given here has no effect.
    m.extension.add_input("Y", true);
    m.extension.add_input("Z", false);
    ASSERT_EQ(s.record_count, 3);
    EXPECT_EQ(s.pending, 0);
    EXPECT_EQ(std::string(s.records[0].source_name), "Drums");
    // The source is looked up by the name the host passes, "X", while the record goes on showing
    // its saved name.
    EXPECT_EQ(s.records[0].source, x);
    EXPECT_TRUE(record_stereo(s.records[0]));
    EXPECT_EQ(record_track(s.records[0]), 5);
    EXPECT_EQ(std::string(s.records[1].source_name), "Bass");
    EXPECT_EQ(s.records[1].source, y);
    EXPECT_FALSE(record_stereo(s.records[1]));
    EXPECT_EQ(record_track(s.records[1]), 2);
    EXPECT_EQ(record_track(s.records[2]), 7);
    EXPECT_EQ(s.records[2].source, nullptr); // "Z" is unknown to the host
    // Adoption asks nothing and renames nothing.
    EXPECT_TRUE(m.changed.empty());
    // A fourth input is new: track 0.
    m.extension.add_input("W", false);
    EXPECT_EQ(record_track(s.records[3]), 0);
}

TEST(InputList, ConsoleRoundTripKeepsNamesStereoAndTracks) {
    std::vector<uint8_t> song;
    {
        Console c(2);
        c.host.add_machine("Kick");
        c.host.add_machine("Lead");
        c.machine->extension.add_input("Kick", false);
        c.machine->extension.add_input("Lead", true);
        // Raises the count from 2 so that track 4, set below, is one of the tracks in use.
        c.machine->set_track_count(6);
        set_record_track(c.machine->input_state->records[0], 4);
        set_record_track(c.machine->input_state->records[1], 1);
        song = c.save();
    }
    Console c(6, &song);
    c.host.add_machine("Kick");
    c.host.add_machine("Lead");
    MultiInputState &s = *c.machine->input_state;
    ASSERT_EQ(s.pending, 2);
    c.machine->extension.add_input("Kick", false);
    // Passes mono on purpose: the saved stereo flag has to win, as checked below.
    c.machine->extension.add_input("Lead", false);
    EXPECT_EQ(record_track(s.records[0]), 4);
    EXPECT_EQ(record_track(s.records[1]), 1);
    EXPECT_TRUE(record_stereo(s.records[1]));
    std::vector<uint8_t> again = c.save();
    // Guards the ranges below, which would run past the end of a shorter save.
    ASSERT_GE(again.size(), 8u + 2 * 76);
    // Compares the head and both records, 160 bytes, and leaves out the state that follows them.
    EXPECT_EQ(std::vector<uint8_t>(song.begin(), song.begin() + 8 + 2 * 76),
              std::vector<uint8_t>(again.begin(), again.begin() + 8 + 2 * 76));
}

TEST(InputList, SavingBeforeAnyAdoptionWritesAnEmptyList) {
    std::vector<uint8_t> song = song_with_records(3, {{"A", 0, 0}, {"B", 1, 1}, {"C", 0, 2}});
    // A null entry stands for a new machine without song data; both cases must save the same
    // bytes.
    const std::vector<uint8_t> *datas[] = {nullptr, &song};
    for (const std::vector<uint8_t> *data : datas) {
        ProbeMachine m(4, data);
        MemoryOutput out;
        m.save(&out);
        // Marker, count and state word, 4 bytes each. The list covers records in use, so the three
        // still waiting are left out.
        ASSERT_EQ(out.bytes.size(), 12u);
        EXPECT_EQ(get32(out.bytes, 0), 1000u);
        EXPECT_EQ(get32(out.bytes, 4), 0u);
        EXPECT_EQ(get32(out.bytes, 8), probe_state_word);
    }
}

TEST(InputList, RestoredRecordsGetRoomForTheNextOnes) {
    struct Case {
        int32_t count;
        int32_t capacity;
    };
    // The capacity is the next multiple of 32 above the count, so at least one slot stays free: 31
    // gives 32, but 32 already gives 64. Records added one by one differ, as 32 of them fit in 32.
    for (Case c : {Case{1, 32}, Case{31, 32}, Case{32, 64}, Case{33, 64}, Case{100, 128}}) {
        std::vector<SavedRecord> records(static_cast<size_t>(c.count), SavedRecord{"M", 0, 0});
        std::vector<uint8_t> song = song_with_records(c.count, records);
        ProbeMachine m(4, &song);
        EXPECT_EQ(m.state().record_capacity, c.capacity) << c.count;
        EXPECT_EQ(m.state().pending, c.count);
        EXPECT_EQ(m.first_state_word, probe_state_word) << c.count;
    }
}

TEST(InputList, DamagedCountsRestoreNothingAndTheDerivedStateFollows) {
    // Counts that are not 1..4096 restore no list; the derived state is
    // read right after the count.
    for (int32_t count : {0, -1, INT_MIN, 4097, INT_MAX}) {
        // No records follow the count, so reading even one would swallow the state word and fail
        // the last check.
        std::vector<uint8_t> song = song_with_records(count, {});
        ProbeMachine m(4, &song);
        EXPECT_EQ(m.state().pending, 0) << count;
        EXPECT_EQ(m.state().records, nullptr) << count;
        EXPECT_EQ(m.first_state_word, probe_state_word) << count;
    }
    // No marker: no list, the derived state starts at the fifth byte.
    std::vector<uint8_t> song;
    // Any first word other than 1000 means there is no list. Those 4 bytes are still consumed, but
    // the next word is left for the derived state instead of being taken as a count.
    put32(song, 999);
    put32(song, probe_state_word);
    ProbeMachine m(4, &song);
    EXPECT_EQ(m.state().pending, 0);
    EXPECT_EQ(m.first_state_word, probe_state_word);
    EXPECT_TRUE(m.loaded_with_data);
    // A machine made without a song must be told apart from one whose song merely lacks a list.
    ProbeMachine fresh(4);
    EXPECT_FALSE(fresh.loaded_with_data);
}

TEST(InputList, AListThatEndsEarlyIsBounded) {
    // The host's reader gives zeros past the end: the largest count accepted
    // restores that many empty records and no more.
    std::vector<uint8_t> song = song_with_records(4096, {{"Only", 1, 3}});
    ProbeMachine m(4, &song);
    EXPECT_EQ(m.state().pending, 4096);
    // 4096 is itself a multiple of 32, so the room goes one step further: 4096 + 32.
    EXPECT_EQ(m.state().record_capacity, 4128);
    EXPECT_EQ(std::string(m.state().records[0].source_name), "Only");
    EXPECT_EQ(std::string(m.state().records[1].source_name), "");
}

TEST(InputList, RestoredNamesAreTerminatedWhateverTheBytes) {
    // Fills the whole 64-byte field and leaves no terminating zero; the stereo byte is 7 rather
    // than 1.
    std::vector<uint8_t> song = song_with_records(1, {{std::string(64, 'x'), 7, 0}});
    ProbeMachine m(4, &song);
    m.extension.add_input("anything", false);
    EXPECT_EQ(std::string(m.state().records[0].source_name), std::string(63, 'x'));
    EXPECT_TRUE(record_stereo(m.state().records[0])); // any nonzero byte is stereo
    // The name is saved as read: 63 characters and a zero.
    MemoryOutput out;
    m.save(&out);
    EXPECT_EQ(name_at(out.bytes, 0), std::string(63, 'x'));
    // The last byte of the name field, offset 63 within it, held an x in the song and is zero once
    // saved.
    EXPECT_EQ(out.bytes[8 + 4 + 63], 0);
}

TEST(InputList, RestoredTracksOutsideTheTracksInUseFeedTheLastTrack) {
    std::vector<uint8_t> song = song_with_records(3, {{"High", 0, 99}, {"Negative", 0, -5}, {"Fine", 0, 1}});
    ProbeMachine m(4, &song);
    // Adoption follows the saved order, so the buffers a, b and c below belong to "High",
    // "Negative" and "Fine".
    for (int i = 0; i < 3; ++i) m.extension.add_input("in", false);
    float a[256], b[256], c[256];
    // 100, 10 and 1 act like decimal digits: the sum on a track tells which inputs reached it.
    for (int i = 0; i < 256; ++i) {
        a[i] = 100.0f;
        b[i] = 10.0f;
        c[i] = 1.0f;
    }
    float out[512];
    m.block({{a, 1.0f}, {b, 1.0f}, {c, 1.0f}}, out, 256);
    const ProbeMachine::Block &blk = m.blocks.back();
    ASSERT_EQ(blk.inputs.size(), 4u);
    // A track that no input feeds gets a null pointer, not a silent buffer.
    EXPECT_EQ(blk.inputs[0], nullptr);
    EXPECT_EQ(blk.inputs[2], nullptr);
    ASSERT_NE(blk.inputs[3], nullptr);
    // Tracks 99 and -5 both end up on index 3, the last of four, where 100 and 10 add up. A
    // negative track does not fall back to track 0.
    EXPECT_EQ(blk.seen[3][0], 110.0f);
    // The 256 mono frames become 512 samples, two per frame, so this checks the very last one.
    EXPECT_EQ(blk.seen[3][511], 110.0f);
    EXPECT_EQ(blk.seen[1][0], 1.0f);
}

} // namespace
} // namespace corvane::test
