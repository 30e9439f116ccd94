// Audio blocks run while another thread moves every setting the dialogs can
// move. Under ThreadSanitizer this must stay silent; in every build the
// output must stay finite and the filters valid.
#include "engine/dsp/strip_dsp.h"
#include "platform/platform.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

namespace corvane::test {
namespace {

struct Mover {
    MixerMachine *machine;
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
};

// The user-interface side: what the extra-parameters dialog writes, with the
// redesign requests that go with the filter settings.
void move_settings(void *argument) {
    Mover &mover = *static_cast<Mover *>(argument);
    MixerMachine &m = *mover.machine;
    int i = 0;
    while (!mover.stop.load()) {
        for (int t = 0; t < 8; ++t) {
            ChannelStrip &s = m.console.tracks[t];
            s.high_freq.store(100 + (i * 37 + t) % 19900);
            s.low_freq.store(20 + (i * 53 + t) % 19980);
            s.mid_width.store(1 + (i + t) % 80);
            request_redesign(s, design_low | design_mid | design_high);
            s.asymmetry.store(static_cast<float>(((i * 7 + t) % 20001 - 10000) * 3));
            s.delay.store((i * 11 + t) % 3401 - 1700);
            s.latency_adjust.store((i * 13) % 12001 - 6000);
            s.latency_in_ms.store(i & 1);
        }
        for (ChannelStrip &g : m.console.groups) {
            g.mid_width.store(1 + i % 80);
            request_redesign(g, design_mid);
        }
        m.console.punch_in.store((i & 2) != 0);
        m.console.loop_length.store(1 + i % 1024);
        m.console.loop_offset.store(i % 1025);
        m.console.midi_channel.store(i % 16);
        ++i;
        mover.rounds.fetch_add(1);
    }
}

TEST(SettingsStress, AudioBlocksWhileTheDialogMovesSettings) {
    Console c(8);
    // Every track sounds through EQ, distortion, a send and a group.
    for (int t = 0; t < 8; ++t) {
        c.set(2, t, track_eq_low, 90);
        c.set(2, t, track_eq_mid, 30);
        c.set(2, t, track_eq_high, 100);
        c.set(2, t, track_distortion, 40);
        c.set(2, t, track_aux1, 20000);
        c.set(2, t, track_output, t % 2 ? 1 : 0);
    }
    c.tick();
    std::vector<float> input(2 * 256);
    for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<float>(std::sin(i * 0.05) * 20000.0);
    float *input_ptrs[max_tracks] = {};
    for (int t = 0; t < 8; ++t) input_ptrs[t] = input.data();

    Mover mover{c.machine};
    platform::Thread *thread = platform::thread_start(move_settings, &mover);
    ASSERT_NE(thread, nullptr);
    std::vector<float> out(2 * 256);
    bool finite = true;
    for (int block = 0; block < 400 || mover.rounds.load() < 20; ++block) {
        if (block % 21 == 0) c.tick();
        c.machine->process_stereo(input_ptrs, out.data(), 256, 2);
        for (float v : out) finite = finite && std::isfinite(v);
        if (block > 200000) break;
    }
    mover.stop.store(true);
    platform::thread_join(thread);
    EXPECT_TRUE(finite);
    EXPECT_GE(mover.rounds.load(), 20);
}

} // namespace
} // namespace corvane::test
