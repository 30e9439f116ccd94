// Per-input intake and the work operations: what the processing receives.
#include "probe_machine.h"

#include "host/mixer_machine.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane::test {
namespace {

std::vector<float> ramp(int values, float start, float step) {
    std::vector<float> v(static_cast<size_t>(values));
    for (int i = 0; i < values; ++i) v[static_cast<size_t>(i)] = start + step * static_cast<float>(i);
    return v;
}

// A probe with inputs already placed: names[i] on tracks[i].
struct Placed {
    Placed(int tracks, const std::vector<std::pair<bool, int>> &inputs) : m(tracks) {
        for (size_t i = 0; i < inputs.size(); ++i) {
            m.extension.add_input(("in" + std::to_string(i)).c_str(), inputs[i].first);
            set_record_track(m.state().records[i], inputs[i].second);
        }
    }
    ProbeMachine m;
    float out[512] = {};
};

TEST(Intake, InputsOnOneTrackAreSummedWithTheirAmplitudes) {
    // A stereo and a mono input on track 1, a mono input on track 3, and a
    // second stereo input on track 1 (added to both channels).
    Placed p(4, {{true, 1}, {false, 1}, {false, 3}, {true, 1}});
    const int n = 64;
    std::vector<float> stereo = ramp(2 * n, 1000.0f, 3.0f);
    std::vector<float> mono = ramp(n, -500.0f, 7.0f);
    std::vector<float> other = ramp(n, 200.0f, 1.0f);
    std::vector<float> second = ramp(2 * n, -3000.0f, 11.0f);
    p.m.block({{stereo.data(), 0.5f}, {mono.data(), 2.0f}, {other.data(), 1.5f}, {second.data(), 0.25f}}, p.out, n);
    ASSERT_EQ(p.m.blocks.size(), 1u);
    const ProbeMachine::Block &b = p.m.blocks[0];
    EXPECT_EQ(b.frames, n);
    ASSERT_EQ(b.inputs.size(), 4u);
    EXPECT_EQ(b.inputs[0], nullptr);
    EXPECT_EQ(b.inputs[2], nullptr);
    EXPECT_EQ(b.inputs[1], p.m.state().intake[1]);
    EXPECT_EQ(b.inputs[3], p.m.state().intake[3]);
    for (int i = 0; i < n; ++i) {
        size_t l = static_cast<size_t>(2 * i), r = l + 1, k = static_cast<size_t>(i);
        EXPECT_EQ(b.seen[1][l], 0.5f * stereo[l] + 2.0f * mono[k] + 0.25f * second[l]) << i;
        EXPECT_EQ(b.seen[1][r], 0.5f * stereo[r] + 2.0f * mono[k] + 0.25f * second[r]) << i;
        // A mono input fills both channels with the same values.
        EXPECT_EQ(b.seen[3][l], 1.5f * other[k]) << i;
        EXPECT_EQ(b.seen[3][r], 1.5f * other[k]) << i;
    }
    // The next block starts afresh: sums do not carry over.
    p.m.block({{stereo.data(), 1.0f}, {mono.data(), 0.0f}, {other.data(), 1.0f}, {nullptr, 1.0f}}, p.out, n);
    EXPECT_EQ(p.m.blocks[1].seen[1][0], stereo[0]);
    EXPECT_EQ(p.m.blocks[1].seen[3][1], other[0]);
}

TEST(Intake, CallsThatCarryNoSignalContributeNothing) {
    const int n = 32;
    std::vector<float> quiet(2 * n, 0.09f), quiet_negative(2 * n, -0.09f), loud = ramp(2 * n, 50.0f, 1.0f);
    std::vector<float> late(2 * n, 0.0f);
    late[2 * n - 1] = 0.2f; // only the last stereo value is above 0.1
    struct Case {
        const char *what;
        const float *samples;
        float amplitude;
        bool stereo;
        bool contributes;
    };
    const Case cases[] = {
        {"quiet", quiet.data(), 1.0f, true, false},
        {"quiet negative", quiet_negative.data(), 4.0f, false, false},
        {"null samples", nullptr, 1.0f, true, false},
        {"zero amplitude", loud.data(), 0.0f, true, false},
        {"signal in the right channel's last value", late.data(), 1.0f, true, true},
        {"mono looks at n values only", late.data(), 1.0f, false, false},
    };
    for (const Case &c : cases) {
        Placed p(2, {{c.stereo, 1}, {true, 1}});
        // Alone on the track: the track has input only when the call counts.
        p.m.block({{c.samples, c.amplitude}, {nullptr, 1.0f}}, p.out, n);
        EXPECT_EQ(p.m.blocks[0].inputs[1] != nullptr, c.contributes) << c.what;
        // Before a loud input on the same track, a silent call leaves
        // nothing in the buffer: the loud block is written, not added.
        p.m.block({{c.samples, c.amplitude}, {loud.data(), 1.0f}}, p.out, n);
        if (!c.contributes) {
            EXPECT_EQ(p.m.blocks[1].seen[1][0], loud[0]) << c.what;
            EXPECT_EQ(p.m.blocks[1].seen[1][2 * n - 1], loud[2 * n - 1]) << c.what;
        }
    }
}

TEST(Intake, ABlockWithoutIntakeCallsHandsOnNoInput) {
    Placed p(2, {{false, 0}});
    std::vector<float> signal(256, 1000.0f);
    p.m.block({{signal.data(), 1.0f}}, p.out, 256);
    EXPECT_NE(p.m.blocks[0].inputs[0], nullptr);
    // The input is disconnected: no intake call in the next blocks.
    p.m.extension.delete_input("in0");
    p.m.block({}, p.out, 256);
    p.m.block({}, p.out, 256);
    EXPECT_EQ(p.m.blocks[1].inputs[0], nullptr);
    EXPECT_EQ(p.m.blocks[2].inputs[0], nullptr);
}

TEST(Intake, HostOutOfStepCannotOverrunTheIntake) {
    Placed p(2, {{true, 0}});
    // More frames than a block holds, and more calls than inputs.
    std::vector<float> big(4096, 300.0f);
    p.m.block({{big.data(), 1.0f}, {big.data(), 1.0f}, {big.data(), 1.0f}}, p.out, 256);
    p.m.extension.input_audio(big.data(), 2048, 1.0f);
    p.m.work_stereo(nullptr, p.out, 256, 2);
    EXPECT_EQ(p.m.blocks[0].seen[0][0], 300.0f); // one input: not summed three times
    EXPECT_EQ(p.m.blocks[0].seen[0][511], 300.0f);
    // Before any track exists, intake does nothing.
    ProbeMachine none(0);
    none.extension.input_audio(big.data(), 256, 1.0f);
}

TEST(WorkOperations, ModeThreeClearsTheBufferAndTheResultIsPassedBack) {
    struct Case {
        int mode;
        bool result;
        bool cleared;
    };
    for (Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, false}, Case{3, false, true},
                   Case{3, true, true}}) {
        ProbeMachine m(2);
        m.process_result = c.result;
        std::vector<float> stereo(2 * 100, 7.0f), mono(100, 7.0f);
        // Frames beyond the block stay as they are in any mode.
        stereo.push_back(9.0f);
        mono.push_back(9.0f);
        EXPECT_EQ(m.work_stereo(nullptr, stereo.data(), 100, c.mode), c.result);
        EXPECT_EQ(m.work(mono.data(), 100, c.mode), c.result);
        EXPECT_EQ(stereo[199], c.cleared ? 0.0f : 7.0f) << c.mode;
        EXPECT_EQ(mono[99], c.cleared ? 0.0f : 7.0f) << c.mode;
        EXPECT_EQ(stereo[200], 9.0f);
        EXPECT_EQ(mono[100], 9.0f);
        ASSERT_EQ(m.blocks.size(), 2u);
        EXPECT_EQ(m.blocks[0].mode, c.mode);
    }
}

TEST(WorkOperations, TheConsoleHandsItsIntakeToTheMix) {
    // The console's own processing gets the state's input pointers.
    Console c(2);
    c.host.add_machine("Synth");
    c.machine->extension.add_input("Synth", true);
    std::vector<float> signal(512, 1234.0f);
    c.machine->extension.input_audio(signal.data(), 256, 0.25f);
    MultiInputState &s = *c.machine->input_state;
    EXPECT_EQ(s.input_ptrs[0], s.intake[0]);
    EXPECT_EQ(s.intake[0][0], 308.5f);
    EXPECT_EQ(s.input_ptrs[1], nullptr);
    float out[512];
    c.work(out, 256);
    c.work(out, 256);
    EXPECT_EQ(s.input_ptrs[0], nullptr);
}

TEST(TrackCount, ReductionMovesInputsToTheLastRemainingTrack) {
    Placed p(8, {{false, 1}, {false, 4}, {false, 7}, {false, 3}});
    std::vector<float> signal(256, 500.0f);
    p.m.block({{signal.data(), 1.0f}, {signal.data(), 1.0f}, {signal.data(), 1.0f}, {signal.data(), 1.0f}}, p.out, 256);
    MultiInputState &s = p.m.state();
    ASSERT_NE(s.input_ptrs[4], nullptr);
    p.m.resize_tracks(4);
    EXPECT_EQ(s.track_slots, 4);
    EXPECT_EQ(record_track(s.records[0]), 1);
    EXPECT_EQ(record_track(s.records[1]), 3);
    EXPECT_EQ(record_track(s.records[2]), 3);
    EXPECT_EQ(record_track(s.records[3]), 3);
    // Growing again: the new tracks start without input, with zeroed buffers.
    p.m.resize_tracks(6);
    EXPECT_EQ(s.track_slots, 6);
    for (int t = 4; t < 6; ++t) {
        EXPECT_EQ(s.input_ptrs[t], nullptr);
        EXPECT_EQ(s.intake[t][0], 0.0f);
    }
}

TEST(TrackCount, OnlyAnEffectMachineHasPerTrackIntake) {
    ProbeMachine m(0);
    m.state().this_machine_handle = m.host.add_machine("Generator"); // described as type 1
    m.resize_tracks(4);
    EXPECT_EQ(m.state().track_slots, 0);
    m.state().this_machine_handle = m.host.handle;
    m.resize_tracks(4);
    EXPECT_EQ(m.state().track_slots, 4);
}

} // namespace
} // namespace corvane::test
