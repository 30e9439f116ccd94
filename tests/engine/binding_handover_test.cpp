// The binding table's hand-over: the user-interface thread binds, unbinds,
// clears and loads while MIDI control reads the table on another thread.
// Every table a reader sees is one that was published whole, and the
// machine's MIDI path stays correct meanwhile. Run under ThreadSanitizer
// too (label concurrency).
#include "console/binding_table.h"
#include "engine/midi_control.h"
#include "engine/song_state.h"
#include "engine/song_test_support.h"
#include "param_fixture.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace corvane {
namespace {

using test::ParamConsole;

// The table of generation g: 1 + g % 97 bindings, each naming the
// generation in its key and its controller, so that a table mixed from two
// generations, or cut short, shows.
int32_t generation_size(int32_t g) { return 1 + g % 97; }

void fill_generation(BindingTable::Table &t, int32_t g) {
    t.count = generation_size(g);
    for (int32_t i = 0; i < t.count; ++i) t.entries[i] = MidiBinding{i, g, 2, g, i, 1 + (g + i) % 128};
}

// Empty text when `t` is a whole table of one generation; what is wrong
// otherwise.
std::string check_whole(const BindingTable::Table &t) {
    if (t.count < 1) return "empty table";
    const int32_t g = t.entries[0].strip;
    if (t.count != generation_size(g))
        return "count " + std::to_string(t.count) + " in generation " + std::to_string(g);
    for (int32_t i = 0; i < t.count; ++i) {
        const MidiBinding &b = t.entries[i];
        if (b.param != i || b.strip != g || b.host_track != g || b.host_param != i || b.controller != 1 + (g + i) % 128)
            return "entry " + std::to_string(i) + " not of generation " + std::to_string(g);
    }
    return "";
}

TEST(BindingHandover, EveryTableTheReaderSeesWasPublishedWhole) {
    auto table = std::make_unique<BindingTable>();
    table->replace([](BindingTable::Table &t) { fill_generation(t, 0); });
    constexpr int32_t generations = 100000;
    std::atomic<bool> done{false};
    std::vector<std::string> faults;
    int32_t last_seen = -1;
    bool went_back = false;
    std::thread reader([&] {
        while (!done.load()) {
            const BindingTable::Reader r(*table);
            const std::string fault = check_whole(r.table());
            if (!fault.empty() && faults.size() < 5) faults.push_back(fault);
            // Generations are published in order: a reader never meets an
            // older one after a newer.
            if (fault.empty()) {
                if (r.table().entries[0].strip < last_seen) went_back = true;
                last_seen = r.table().entries[0].strip;
            }
        }
    });
    for (int32_t g = 1; g < generations; ++g) {
        if (g % 2)
            table->replace([g](BindingTable::Table &t) { fill_generation(t, g); });
        else // a change of the published copy, as bind and unbind make
            table->update([g](BindingTable::Table &t) { fill_generation(t, g); });
    }
    done.store(true);
    reader.join();
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_FALSE(went_back);
    const BindingTable::Reader last(*table);
    EXPECT_EQ(check_whole(last.table()), "");
    EXPECT_EQ(last.table().entries[0].strip, generations - 1);
}

MidiBinding track_level_of(int t) { return MidiBinding{track_level, t, 2, t, track_level, 0}; }

// on_midi_control on a thread of its own while the user-interface thread
// binds and unbinds controller 5 on tracks 0-7, clears the table and loads
// bindings. Whatever the table held, each message that found a binding
// entered Level 15000 on one of those tracks.
TEST(BindingHandover, MidiControlWhileTheUserInterfaceThreadChangesBindings) {
    ParamConsole con;
    MixerMachine &m = con.m();
    con.host.parameter_changes.clear();
    constexpr int rounds = 3000;
    std::atomic<bool> done{false};
    std::thread midi([&] {
        while (!done.load()) m.extension.on_midi_control(4, 0, 127);
    });
    const MidiBinding loaded[] = {track_level_of(6), track_level_of(7)};
    for (int i = 0; i < rounds; ++i) {
        const int t = i % 8;
        bind_controller(m.console, track_level_of(t), 5);
        if (i % 3 == 0) unbind(m.console, track_level_of((t + 5) % 8));
        if (i % 50 == 0) clear_bindings(m.console);
        if (i % 70 == 0) load_bindings(m.console, loaded, 2);
    }
    done.store(true);
    midi.join();
    // One message on the final table, from this thread.
    const size_t before = con.host.parameter_changes.size();
    m.extension.on_midi_control(4, 0, 127);
    for (const test::ParameterChange &c : con.host.parameter_changes) {
        ASSERT_EQ(c.group, 2);
        ASSERT_GE(c.track, 0);
        ASSERT_LT(c.track, 8);
        ASSERT_EQ(c.parameter, track_level);
        ASSERT_EQ(c.value, 15000);
    }
    const BindingTable::Table &final_table = m.console.bindings.published();
    size_t bound = 0;
    for (int i = 0; i < final_table.count; ++i) bound += final_table.entries[i].controller == 5;
    EXPECT_GT(bound, 0u);
    EXPECT_EQ(con.host.parameter_changes.size() - before, bound);
}

// Song loads while MIDI arrives: the loaded table replaces the old one in
// one step, so every message finds all three saved bindings or none.
TEST(BindingHandover, SongLoadsWhileMidiArrives) {
    test::Console source(8);
    for (int t : {1, 2, 3}) bind_controller(source.machine->console, track_level_of(t), 10);
    const std::vector<uint8_t> song = source.save();
    const std::vector<uint8_t> state(song.begin() + static_cast<long>(test::input_list_bytes), song.end());

    ParamConsole con;
    MixerMachine &m = con.m();
    con.host.parameter_changes.clear();
    std::atomic<bool> done{false};
    std::thread midi([&] {
        while (!done.load()) m.extension.on_midi_control(9, 0, 0);
    });
    for (int i = 0; i < 200; ++i) {
        test::MemoryInput input(state);
        read_song_state(input, m.console, m.host_port);
        if (i % 2) clear_bindings(m.console);
    }
    done.store(true);
    midi.join();
    EXPECT_EQ(con.host.parameter_changes.size() % 3, 0u);
    for (const test::ParameterChange &c : con.host.parameter_changes) {
        ASSERT_EQ(c.parameter, track_level);
        ASSERT_GE(c.track, 1);
        ASSERT_LE(c.track, 3);
        ASSERT_EQ(c.value, 0);
    }
}

} // namespace
} // namespace corvane
