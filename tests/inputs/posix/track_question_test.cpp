// The deferred track question natively: add_input returns, the posted task
// runs the Inputs dialog (answered from the UI script), and track names
// follow the inputs.
#include "../probe_machine.h"

#include "host/mixer_machine.h"
#include "inputs/connections.h"
#include "platform/platform.h"
#include "platform/posix/stand_ins.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <memory>

#include <string>

namespace corvane::test {
namespace {

// The Inputs dialogs shown natively since the last reset.
std::vector<platform::stand_in::UiRecord> dialogs_shown() {
    std::vector<platform::stand_in::UiRecord> shown;
    for (const auto &r : platform::stand_in::ui_records())
        if (r.kind == "inputs") shown.push_back(r);
    return shown;
}

// No scripted answers, no records, no questions left from earlier tests.
int fresh_ui(int tracks) {
    platform::stand_in::reset();
    platform::run_posted_tasks();
    return tracks;
}

struct ConsoleWithMachines {
    explicit ConsoleWithMachines(int tracks) : c(fresh_ui(tracks)) {
        for (const char *n : {"Drums", "Bass", "Pad", "A machine with a long name"}) c.host.add_machine(n);
    }
    MixerMachine &m() { return *c.machine; }
    MultiInputState &s() { return *c.machine->input_state; }
    std::string name(int track) { return c.machine->console.tracks[track].name; }
    Console c;
};

TEST(Connections, WithOneTrackAnInputIsPlacedAtOnce) {
    fresh_ui(0);
    ProbeMachine m(1);
    m.extension.add_input("Drums", false);
    EXPECT_EQ(m.changed, std::vector<int>{0});
    EXPECT_EQ(platform::run_posted_tasks(), 0);
    EXPECT_TRUE(dialogs_shown().empty());
    EXPECT_EQ(record_track(m.state().records[0]), 0);
}

TEST(Connections, WithSeveralTracksTheQuestionComesAfterAddInputReturns) {
    ConsoleWithMachines k(4);
    k.m().extension.add_input("Drums", true);
    platform::stand_in::push_answer("inputs", "2");
    k.m().extension.add_input("Bass", false);
    // Both returned without a dialog; both inputs wait on track 0.
    EXPECT_TRUE(dialogs_shown().empty());
    EXPECT_EQ(record_track(k.s().records[1]), 0);
    EXPECT_EQ(platform::run_posted_tasks(), 2);
    std::vector<platform::stand_in::UiRecord> shown = dialogs_shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "Inputs Mixer");
    // Each question is about the newest input: Bass, first with Drums
    // beside it on track 0.
    EXPECT_EQ(shown[0].text, "->0\n1\n2\n3");
    EXPECT_EQ(shown[0].answer, "2");
    EXPECT_EQ(shown[0].detail, "");
    EXPECT_EQ(shown[1].answer, "2"); // no answer left: the selection stays
    EXPECT_EQ(record_track(k.s().records[1]), 2);
    EXPECT_EQ(record_track(k.s().records[0]), 0);
    // Names follow the only input of a track.
    EXPECT_EQ(k.name(2), "Bass");
    EXPECT_EQ(k.name(0), "0"); // the question for Drums never came: unchanged
}

TEST(Connections, ClosingWithoutAChoiceLeavesANewInputOnTrackZero) {
    ConsoleWithMachines k(3);
    k.m().extension.add_input("Pad", false);
    platform::run_posted_tasks();
    ASSERT_EQ(dialogs_shown().size(), 1u);
    EXPECT_EQ(dialogs_shown()[0].answer, "0");
    EXPECT_EQ(record_track(k.s().records[0]), 0);
    EXPECT_EQ(k.name(0), "Pad");
}

TEST(Connections, TrackNamesFollowTheOnlyInput) {
    ConsoleWithMachines k(4);
    for (const char *n : {"Drums", "Bass"}) {
        platform::stand_in::push_answer("inputs", "1");
        k.m().extension.add_input(n, false);
        platform::run_posted_tasks();
    }
    EXPECT_EQ(k.name(1), "Drums"); // two inputs: the name stays as it was
    k.m().extension.rename_input("Drums", "Beats");
    EXPECT_EQ(k.name(1), "Drums");
    k.m().extension.delete_input("Beats");
    EXPECT_EQ(k.name(1), "Bass");
    k.m().extension.delete_input("Bass");
    EXPECT_EQ(k.name(1), "1");
    // A strip name holds 19 characters.
    platform::stand_in::push_answer("inputs", "3");
    k.m().extension.add_input("A machine with a long name", false);
    platform::run_posted_tasks();
    EXPECT_EQ(k.name(3), "A machine with a lo");
}

TEST(Connections, AQuestionForADestroyedMachineIsDropped) {
    platform::stand_in::reset();
    platform::run_posted_tasks();
    {
        ConsoleWithMachines k(4);
        k.m().extension.add_input("Drums", false);
    }
    platform::run_posted_tasks();
    EXPECT_TRUE(dialogs_shown().empty());
}

TEST(Connections, MovingAnExistingInputRenamesBothTracks) {
    ConsoleWithMachines k(4);
    platform::stand_in::push_answer("inputs", "1");
    k.m().extension.add_input("Drums", false);
    platform::run_posted_tasks();
    ASSERT_EQ(k.name(1), "Drums");
    platform::stand_in::push_answer("inputs", "3");
    auto alive = std::make_shared<int>(0);
    show_inputs_dialog(k.m(), 0, alive);
    EXPECT_EQ(record_track(k.s().records[0]), 3);
    EXPECT_EQ(k.name(1), "1");
    EXPECT_EQ(k.name(3), "Drums");
    // An index that names no record opens nothing.
    size_t before = dialogs_shown().size();
    show_inputs_dialog(k.m(), 1, alive);
    show_inputs_dialog(k.m(), -1, alive);
    EXPECT_EQ(dialogs_shown().size(), before);
    // A machine gone while the dialog ran is not told of anything after it.
    platform::stand_in::push_answer("inputs", "2");
    show_inputs_dialog(k.m(), 0, std::weak_ptr<const void>());
    EXPECT_EQ(record_track(k.s().records[0]), 2);
    EXPECT_EQ(k.name(3), "Drums");
}

TEST(Connections, AMachineThatPlacesInputsIsNotAsked) {
    ProbeMachine m(4);
    m.place_answer = true;
    m.extension.add_input("A", false);
    EXPECT_EQ(m.changed, std::vector<int>{0});
    EXPECT_EQ(platform::run_posted_tasks(), 0);
}

} // namespace
} // namespace corvane::test
