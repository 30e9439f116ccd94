// Renaming and disconnecting inputs, names matched ignoring case, and the
// record storage.
#include "probe_machine.h"

#include "host/mixer_machine.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::test {
namespace {

// Holds a console whose host knows four machines, none of them connected yet. Tests connect them
// through the extension's add_input, then rename, switch or delete them by name and look at the
// records in input_state. Adding and deleting can move the record array or shift its entries, so
// records are reached afresh through s() each time.
struct ConsoleWithMachines {
    explicit ConsoleWithMachines(int tracks) : c(tracks) {
        for (const char *n : {"Drums", "Bass", "Pad", "A machine with a long name"}) c.host.add_machine(n);
    }
    MixerMachine &m() { return *c.machine; }
    MultiInputState &s() { return *c.machine->input_state; }
    Console c;
};

TEST(Connections, NamesMatchIgnoringLetterCase) {
    ConsoleWithMachines k(1);
    k.m().extension.add_input("Drums", false);
    k.m().extension.add_input("Bass", false);
    // Both inputs were added as mono, so a stereo flag on record 1 shows that the call found
    // "Bass" despite the letter case.
    k.m().extension.set_input_channels("bASS", true);
    EXPECT_TRUE(record_stereo(k.s().records[1]));
    k.m().extension.set_input_channels("Bas", false); // a prefix is not a match
    EXPECT_TRUE(record_stereo(k.s().records[1]));
    k.m().extension.rename_input("DRUMS", "Kit");
    EXPECT_EQ(std::string(k.s().records[0].source_name), "Kit");
    k.m().extension.rename_input("drums", "Other"); // the old name is gone
    EXPECT_EQ(std::string(k.s().records[0].source_name), "Kit");
    // A stored name keeps at most 63 characters, so the 80 given here are cut.
    k.m().extension.rename_input("kit", std::string(80, 'n').c_str());
    EXPECT_EQ(std::string(k.s().records[0].source_name), std::string(63, 'n'));
    // The name to delete is the shortened one, since that is what the record now holds.
    k.m().extension.delete_input(std::string(63, 'N').c_str());
    // Record 0 is gone and "Bass" has moved into its place.
    ASSERT_EQ(k.s().record_count, 1);
    EXPECT_EQ(std::string(k.s().records[0].source_name), "Bass");
    // Null names and unknown names change nothing.
    k.m().extension.add_input(nullptr, false);
    k.m().extension.delete_input(nullptr);
    k.m().extension.rename_input(nullptr, "x");
    k.m().extension.rename_input("Bass", nullptr);
    k.m().extension.set_input_channels(nullptr, false);
    k.m().extension.delete_input("Nobody");
    EXPECT_EQ(k.s().record_count, 1);
    EXPECT_EQ(std::string(k.s().records[0].source_name), "Bass");
}

TEST(Connections, DeletingMovesLaterRecordsDownAndTellsTheMachine) {
    ProbeMachine m(1);
    MachineHandle b = m.host.add_machine("B");
    for (const char *n : {"A", "B", "C"}) m.extension.add_input(n, false);
    // The track is stored as given, even though this machine has just one, and serves as a mark to
    // follow the record by.
    set_record_track(m.state().records[2], 5);
    // Drops whatever connecting the inputs reported, so that what remains below comes from the
    // delete alone.
    m.changed.clear();
    m.extension.delete_input("b");
    ASSERT_EQ(m.removed.size(), 1u);
    EXPECT_EQ(m.removed[0], b);
    EXPECT_EQ(m.changed, std::vector<int>{0});
    ASSERT_EQ(m.state().record_count, 2);
    EXPECT_EQ(std::string(m.state().records[1].source_name), "C");
    // The whole record moves from index 2 to 1, its track included, not just the name.
    EXPECT_EQ(record_track(m.state().records[1]), 5);
}

TEST(Connections, StorageGrowsAndShrinksInStepsOf32) {
    ProbeMachine m(1);
    // This refers to the state, not to the array, so s.records is read again after each call that
    // may replace it.
    MultiInputState &s = m.state();
    EXPECT_EQ(s.records, nullptr);
    for (int i = 0; i < 32; ++i) m.extension.add_input(("m" + std::to_string(i)).c_str(), false);
    EXPECT_EQ(s.record_capacity, 32);
    // The first 32 inputs fill the storage exactly; the 33rd needs the next step.
    m.extension.add_input("m32", false);
    EXPECT_EQ(s.record_capacity, 64);
    EXPECT_EQ(std::string(s.records[0].source_name), "m0"); // copied over
    m.extension.delete_input("m32");                        // the 33rd of 33
    EXPECT_EQ(s.record_capacity, 32);
    m.extension.delete_input("m5");
    EXPECT_EQ(s.record_capacity, 32);
    EXPECT_EQ(std::string(s.records[5].source_name), "m6");
    // The loop names m5 again, which is already gone and matches nothing; the other 31 deletes
    // empty the list.
    for (int i = 0; i < 32; ++i) m.extension.delete_input(("m" + std::to_string(i)).c_str());
    EXPECT_EQ(s.record_count, 0);
    // With no record in use and none waiting, the storage is released altogether, back to the
    // state before the first input.
    EXPECT_EQ(s.records, nullptr);
    EXPECT_EQ(s.record_capacity, 0);
}

TEST(Connections, AnUnmatchedDeleteFitsTheStorageToo) {
    // 32 restored records have room for 64; once all are adopted, a delete
    // that finds nothing fits the storage to the 32 in use.
    std::vector<uint8_t> song = song_with_records(32, std::vector<SavedRecord>(32, SavedRecord{"r", 0, 0}));
    ProbeMachine m(1, &song);
    // Each call adopts one waiting record and leaves the capacity alone.
    for (int i = 0; i < 32; ++i) m.extension.add_input("r", false);
    EXPECT_EQ(m.state().record_capacity, 64);
    m.extension.delete_input("nobody");
    EXPECT_EQ(m.state().record_count, 32);
    EXPECT_EQ(m.state().record_capacity, 32);
}

TEST(Connections, DeletingWhileRestoredRecordsWaitKeepsThem) {
    // The fields are name, stereo flag and track. The three tracks differ so that each record can
    // be recognised after it moves.
    std::vector<uint8_t> song = song_with_records(3, {{"R0", 0, 1}, {"R1", 1, 2}, {"R2", 0, 3}});
    ProbeMachine m(4, &song);
    // Fitting the storage to the records in use alone would release it here and lose the three
    // that wait.
    m.extension.delete_input("nobody"); // 0 in use, but three wait
    ASSERT_NE(m.state().records, nullptr);
    m.extension.add_input("first", false);
    // An adopted record keeps its saved name, so "first" would not find it. The waiting records
    // lie behind those in use and must move down with the rest, or the next adoption would take
    // the wrong one.
    m.extension.delete_input("R0"); // the adopted one goes; R1 and R2 still wait
    m.extension.add_input("second", false);
    m.extension.add_input("third", false);
    ASSERT_EQ(m.state().record_count, 2);
    EXPECT_EQ(std::string(m.state().records[0].source_name), "R1");
    EXPECT_EQ(record_track(m.state().records[0]), 2);
    EXPECT_EQ(std::string(m.state().records[1].source_name), "R2");
    EXPECT_EQ(record_track(m.state().records[1]), 3);
}

} // namespace
} // namespace corvane::test
