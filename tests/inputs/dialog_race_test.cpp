// The Inputs dialog moves a record's track on the user-interface thread
// while the audio thread takes that input's blocks. Under ThreadSanitizer
// this must stay silent; in every build each block lands whole on one of
// the tracks the dialog offers.
#include "host/mixer_machine.h"
#include "inputs/inputs_dialog.h"
#include "platform/platform.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace corvane::test {
namespace {

struct Mover {
    MultiInputState *state;
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
};

// What the dialog does while the user clicks through the track list.
void click_through_tracks(void *argument) {
    Mover &mover = *static_cast<Mover *>(argument);
    int line = 0;
    while (!mover.stop.load()) {
        InputsDialog dialog(*mover.state);
        dialog.select(line);
        if (dialog.track_lines().size() != 8 || dialog.selected_track() != line) return;
        dialog.machine_lines();
        line = (line + 1) % 4;
        mover.rounds.fetch_add(1);
    }
}

TEST(InputsDialogRace, TheTrackMovesWhileAudioRuns) {
    std::vector<uint8_t> song;
    for (uint32_t v : {1000u, 2u})
        for (int i = 0; i < 4; ++i) song.push_back(static_cast<uint8_t>(v >> (8 * i)));
    for (uint8_t track : {0, 6}) { // the moving input, and one that stays on track 6
        std::vector<uint8_t> record(76, 0);
        record[4] = 'A' + track;
        record[72] = track;
        song.insert(song.end(), record.begin(), record.end());
    }
    Console c(8, &song);
    c.machine->extension.add_input("first", false);
    c.machine->extension.add_input("second", false);
    MultiInputState &s = *c.machine->input_state;
    s.edit_index = 0;

    std::vector<float> moving(256, 1000.0f), staying(256, -20.0f);
    Mover mover{&s};
    platform::Thread *thread = platform::thread_start(click_through_tracks, &mover);
    ASSERT_NE(thread, nullptr);
    float out[512];
    int whole = 0, blocks = 0;
    for (; blocks < 2000 || (mover.rounds.load() < 50 && blocks < 200000); ++blocks) {
        c.machine->extension.input_audio(moving.data(), 256, 0.5f);
        c.machine->extension.input_audio(staying.data(), 256, 1.0f);
        int fed = 0;
        for (int t = 0; t < 4; ++t)
            if (s.input_ptrs[t]) {
                ++fed;
                if (s.input_ptrs[t][0] == 500.0f && s.input_ptrs[t][511] == 500.0f) ++whole;
            }
        if (fed != 1 || !s.input_ptrs[6] || s.input_ptrs[6][0] != -20.0f) break;
        c.work(out, 256);
    }
    mover.stop.store(true);
    platform::thread_join(thread);
    EXPECT_EQ(whole, blocks);
    EXPECT_GE(mover.rounds.load(), 50);
}

} // namespace
} // namespace corvane::test
