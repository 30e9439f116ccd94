// The host's parameter state and value-block delivery: layout from a
// description, no-values before every tick, values entered through the
// callback table arriving in the next row.
#include "description_view.h"
#include "host_side.h"
#include "parameter_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane::hostprog {
namespace {

// A small description: globals word, byte, switch(event), word; tracks
// byte, word, switch(event). Blocks: 6 bytes global, 4 per track.
struct Fixture {
    // Members are initialised in declaration order, so the records must stay above the table that
    // points to them, and the table above the record that uses it.
    ParameterRecord g0{kind_word, "Master", "Master", 0, 15000, 65535, 2, 10000};
    ParameterRecord g1{kind_byte, "G1-Pan", "G1-Pan", 0, 128, 255, 2, 64};
    ParameterRecord g2{kind_switch, "Go", "Go", 0, 1, 255, 0, 0};
    ParameterRecord g3{kind_word, "G1-EqMidFreq", "f", 20, 16000, 65535, 2, 2400};
    ParameterRecord t0{kind_byte, "Pan", "Pan", 0, 128, 255, 2, 64};
    ParameterRecord t1{kind_word, "Level", "Level", 0, 15000, 65535, 2, 10000};
    ParameterRecord t2{kind_switch, "Marker", "Marker", 0, 1, 255, 0, 0};
    // These pointers lead into the same Fixture. A copy would still point at the original's
    // records, so each test makes its own.
    const ParameterRecord *table[7] = {&g0, &g1, &g2, &g3, &t0, &t1, &t2};
    DescriptionRecord record{2, 23, 16, 2, 8, 4, 3, table, 0, nullptr, "m", "m", "a", "A\nB", nullptr};
    DescriptionView view;
    Fixture() {
        std::string error;
        // ADD_FAILURE because the ASSERT macros return from the function, which a constructor does
        // not allow.
        if (!view.read(&record, &error)) ADD_FAILURE() << error;
    }
};

// Fields follow each other without padding: the globals take 2 + 1 + 1 + 2 = 6 bytes, and a track
// takes 1 + 2 + 1 = 4. The track word therefore sits at the odd offset 1 and has to be handled
// byte by byte.
TEST(DescriptionView, PacksFieldsInTableOrder) {
    Fixture f;
    EXPECT_EQ(f.view.global_block_bytes, 6);
    EXPECT_EQ(f.view.track_block_bytes, 4);
    const int global_offsets[] = {0, 2, 3, 4};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.view.globals[i].offset, global_offsets[i]) << i;
    const int track_offsets[] = {0, 1, 3};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.view.tracks[i].offset, track_offsets[i]) << i;
    EXPECT_EQ(f.view.commands, (std::vector<std::string>{"A", "B"}));
}

TEST(DescriptionView, FindsScriptNames) {
    Fixture f;
    struct Case {
        const char *name;
        bool found;
        Group group;
        int track, parameter;
    };
    // Letter case is ignored, and a track parameter needs its track number in front. The
    // description allows 8 tracks, so 7 is the last one. 3.Master fails because Master is a
    // global, and 99999999999 is too large for an int.
    const Case cases[] = {
        {"Master", true, Group::global, 0, 0},
        {"g1-eqmidfreq", true, Group::global, 0, 3},
        {"0.Pan", true, Group::track, 0, 0},
        {"7.marker", true, Group::track, 7, 2},
        {"8.Pan", false, Group::track, 0, 0},
        {"Pan", false, Group::global, 0, 0},
        {"x.Pan", false, Group::track, 0, 0},
        {"3.Master", false, Group::track, 0, 0},
        {"99999999999.Pan", false, Group::track, 0, 0},
    };
    for (const Case &c : cases) {
        ParameterAddress a;
        ASSERT_EQ(f.view.find(c.name, &a), c.found) << c.name;
        // For a name that is not found only the result counts; the group and numbers in those
        // cases are fillers.
        if (!c.found) continue;
        EXPECT_EQ(a.group, c.group) << c.name;
        EXPECT_EQ(a.track, c.track) << c.name;
        EXPECT_EQ(a.parameter, c.parameter) << c.name;
    }
}

TEST(ParameterState, EachRowIsNoValuesThenTheEnteredValues) {
    Fixture f;
    ParameterState state(f.view);
    // 0xaa is neither a no-value nor a value entered here, so a byte that still holds it was not
    // written.
    std::vector<uint8_t> global(6, 0xaa), tracks(8 * 4, 0xaa);
    state.enter({Group::global, 0, 0}, 0x1234);
    state.enter({Group::track, 1, 1}, 500);
    state.enter({Group::track, 1, 1}, 0x0302); // the later entry wins
    state.enter({Group::track, 2, 2}, 1);
    state.enter({Group::track, 5, 0}, 3); // beyond the 3 tracks in use
    state.write_row(global.data(), tracks.data(), 3);
    // Master 0x1234 goes out low byte first. The other three fields were not entered, so they hold
    // 255 or 0xffff according to their width.
    EXPECT_EQ(global, (std::vector<uint8_t>{0x34, 0x12, 255, 255, 0xff, 0xff}));
    const std::vector<uint8_t> expected_tracks = {255, 0xff, 0xff, 255, // track 0: no-values
                                                  255, 0x02, 0x03, 255, // track 1: Level 0x0302, LE
                                                  255, 0xff, 0xff, 1};  // track 2: Marker
    EXPECT_EQ(std::vector<uint8_t>(tracks.begin(), tracks.begin() + 12), expected_tracks);
    EXPECT_EQ(tracks[12], 0xaa) << "tracks beyond the count are left alone";
    // The entry for track 5 is counted as dropped when the row is written for 3 tracks.
    EXPECT_EQ(state.dropped(), 1);

    // The next row carries nothing: every field in use holds its no-value.
    state.write_row(global.data(), tracks.data(), 3);
    EXPECT_EQ(global, (std::vector<uint8_t>{0xff, 0xff, 255, 255, 0xff, 0xff}));
    // Byte 5 is the low byte of track 1's Level (4 + 1) and byte 11 is track 2's Marker (8 + 3),
    // both of which carried values in the row before.
    EXPECT_EQ(tracks[5], 0xff);
    EXPECT_EQ(tracks[11], 255);

    // The first row after creation starts from the current state: state
    // parameters carry their value, event parameters their no-value.
    state.enter({Group::track, 0, 0}, 7);
    state.write_row(global.data(), tracks.data(), 2, true);
    // Master was entered two rows ago and is sent again, while Pan and EqMidFreq send their
    // defaults: 64, and 2400 = 0x0960 as 0x60 0x09. The switch Go is an event and stays at 255.
    EXPECT_EQ(global, (std::vector<uint8_t>{0x34, 0x12, 64, 255, 0x60, 0x09}));
    // Track 0 has the new Pan 7 and the default Level 10000 = 0x2710. Track 1 has the default Pan
    // 64 and the Level 0x0302 entered earlier.
    EXPECT_EQ(std::vector<uint8_t>(tracks.begin(), tracks.begin() + 8),
              (std::vector<uint8_t>{7, 0x10, 0x27, 255, 64, 0x02, 0x03, 255}));
    EXPECT_EQ(tracks[8], 255) << "a track beyond the count keeps what it had";

    // State parameters keep their value, event parameters do not.
    EXPECT_EQ(state.current({Group::track, 1, 1}), 0x0302);
    EXPECT_EQ(state.current({Group::global, 0, 1}), 64);
    // Marker was entered as 1 and delivered, yet its current value is the default 0.
    EXPECT_EQ(state.current({Group::track, 2, 2}), 0);
}

TEST(HostSide, SetParameterThroughTheTableArrivesInTheNextRow) {
    Fixture f;
    ParameterState state(f.view);
    SongClock clock;
    HostSide host(f.view, &f.record, state, clock, "Console");
    std::vector<std::string> lines;
    host.print = [&](const std::string &l) { lines.push_back(l); };
    // The cast to the table's type comes first because a void pointer keeps no type: call_slot
    // needs the address of the HostCallbackTable part, which need not be that of the whole
    // HostSide.
    void *table = static_cast<HostCallbackTable *>(&host);
    Handle self = call_slot<Handle>(table, 34);
    // As the machine calls it: slot 35 (handle, group, track, parameter, value).
    call_slot<void>(table, 35, self, 2, 4, 1, 7500);
    call_slot<void>(table, 35, self, 1, 0, 3, 880);
    call_slot<void>(table, 35, self, 2, 8, 1, 1);                        // track out of range
    call_slot<void>(table, 35, self, 1, 0, 4, 1);                        // no global parameter 4
    call_slot<void>(table, 35, static_cast<Handle>(&clock), 1, 0, 0, 1); // another machine
    EXPECT_EQ(host.parameter_calls, 5);
    // Refused calls are counted among the five as well, and each also prints its line, which makes
    // five lines.
    EXPECT_EQ(host.refused_parameters, 3);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "tick 0: machine entered 4.Level = 7500 (group 2, track 4, parameter 1)");

    std::vector<uint8_t> global(6), tracks(8 * 4);
    state.write_row(global.data(), tracks.data(), 8);
    // Track 4 starts at byte 16 and Level at offset 1, so bytes 17 and 18 hold 7500 = 0x1d4c as
    // 0x4c 0x1d. The shift binds tighter than the or.
    EXPECT_EQ(tracks[4 * 4 + 1] | tracks[4 * 4 + 2] << 8, 7500);
    EXPECT_EQ(global[4] | global[5] << 8, 880);
    // Writing the row uses up the entries, so none can be delivered twice.
    EXPECT_EQ(state.pending(), 0u);
}

TEST(HostSide, AnswersForTheMachinesItKnows) {
    Fixture f;
    ParameterState state(f.view);
    SongClock clock;
    clock.position = 41;
    HostSide host(f.view, &f.record, state, clock, "Console");
    void *table = static_cast<HostCallbackTable *>(&host);
    Handle drums = host.add_machine("Drums");
    EXPECT_EQ(call_slot<Handle>(table, 44, "drums"), drums) << "letter case ignored";
    EXPECT_EQ(call_slot<Handle>(table, 44, "console"), host.console_handle());
    EXPECT_EQ(call_slot<Handle>(table, 44, "nobody"), nullptr);
    // An added machine gets a description of its own with type 1, while the console's handle gives
    // back the very record the host was built with.
    EXPECT_EQ(call_slot<const DescriptionRecord *>(table, 45, drums)->type, 1);
    EXPECT_EQ(call_slot<const DescriptionRecord *>(table, 45, host.console_handle()), &f.record);
    EXPECT_STREQ(call_slot<const char *>(table, 46, drums), "Drums");
    // The handle stays valid through a rename: the same drums handle now answers with the new
    // name.
    host.rename_machine(host.machine("DRUMS"), "Kit");
    EXPECT_STREQ(call_slot<const char *>(table, 46, drums), "Kit");
    // The clock's address serves as a handle the host never gave out; it must be answered with
    // null.
    EXPECT_EQ(call_slot<const char *>(table, 46, static_cast<Handle>(&clock)), nullptr);
    EXPECT_NE(call_slot<void *>(table, 16, -2, -2), nullptr);
    EXPECT_EQ(call_slot<void *>(table, 16, 1, 2), nullptr);
    EXPECT_EQ(call_slot<int>(table, 48), 2);
    EXPECT_EQ(call_slot<int>(table, 49), 41);
    EXPECT_EQ(call_slot<int>(table, 38), 1);
    clock.playing = false;
    EXPECT_EQ(call_slot<int>(table, 38), 0);
    // The lowest byte is sent first: 0x0647b0 is B0, 47, 06.
    call_slot<void>(table, 12, 0, 0x647b0u);
    ASSERT_EQ(host.midi_sent.size(), 1u);
    EXPECT_EQ(midi_bytes(host.midi_sent[0].second), "B0 47 06");
}

TEST(HostSide, ShortTableKeepsSlotsUpTo47AndEndsThere) {
    Fixture f;
    ParameterState state(f.view);
    SongClock clock;
    HostSide host(f.view, &f.record, state, clock, "Console");
    void *table = static_cast<HostCallbackTable *>(&host);
    // Reads the vtable pointer at the start of the object, which is where call_slot finds the
    // functions. This relies on the usual ABI layout, not on the C++ standard.
    const void *const *before = *static_cast<const void *const *const *>(table);
    // Copied before the switch, so the comparison below does not depend on what use_short_table
    // does to the old table.
    std::vector<const void *> original(before, before + 50);
    host.use_short_table();
    const void *const *after = *static_cast<const void *const *const *>(table);
    EXPECT_NE(after, before);
    // Slots 0 to 47 must be the same functions as before; 48 and 49 are the first two past the end
    // of the short table and must differ.
    for (int i = 0; i < 48; ++i) EXPECT_EQ(after[i], original[i]) << i;
    EXPECT_NE(after[48], original[48]);
    EXPECT_NE(after[49], original[49]);
    // Made after the switch, so these calls go through the new table and show that the kept slots
    // still work on the same host object.
    EXPECT_NE(call_slot<void *>(table, 16, -2, -2), nullptr) << "the probe still answers";
    EXPECT_STREQ(call_slot<const char *>(table, 46, host.console_handle()), "Console");
}

} // namespace
} // namespace corvane::hostprog
