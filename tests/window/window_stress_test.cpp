// The window's three threads at once, for the sanitizer runs: an audio
// thread mirroring ticks with moving parameters and feeding every meter, the
// refresh thread drawing, and the window thread changing the track count,
// hiding parts, docking, binding, asking for redraws, rolling up, painting,
// sizing, and closing and reopening the window.
#include "window/window_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace corvane {
namespace {

using test::OpenWindow;

TEST(WindowStress, AudioRefreshAndWindowThreadsTogether) {
    OpenWindow w(test::small_skin(), 16, true);
    MixerWindow &win = *w.window;
    std::atomic<bool> stop{false};
    std::atomic<int> ticks{0};

    std::thread audio([&] {
        uint32_t n = 0;
        while (!stop.load()) {
            // The host writes the row, then the tick mirrors it.
            w.host.no_values();
            for (int t = 0; t < 64; ++t) w.host.set(StripKind::track, t, int32_t(n % 16), int32_t((n * 7 + t) % 129));
            w.host.set(StripKind::master, 0, 0, int32_t(n % 15000));
            w.host.set(StripKind::group, int32_t(n % 4), 9, int32_t(20 + n % 16000));
            win.sync_from_engine();
            for (int block = 0; block < 4; ++block) {
                if (!win.meters_on()) continue;
                const bool open = win.measuring();
                for (int t = 0; t < 64; ++t) win.feed_meter(2, t, open ? int32_t((n * 131 + t * 977) % 32769) : 0);
                for (int g = 0; g < 4; ++g) win.feed_meter(1, g, int32_t((n * 17 + g) % 32769));
                win.feed_meter(0, 0, int32_t(n % 32769));
                win.feed_meter(0, 1, int32_t((n * 3) % 32769));
            }
            ++n;
            ticks.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });

    std::mt19937 random(3);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (int i = 0; i < 400; ++i) {
        switch (pick(12)) {
        case 0: win.set_track_count(2 + pick(63)); break;
        case 1: win.set_part_hidden(0, pick(2) == 0); break;
        case 2: win.set_docked(StripKind::track, pick(64), pick(2) == 0); break;
        case 3: win.set_docked(StripKind::group, pick(4), pick(2) == 0); break;
        case 4: win.mirror_binding(StripKind::track, pick(64), pick(16), pick(129)); break;
        case 5: win.request_redraw(Rect{pick(300), pick(50), 300 + pick(500), 50 + pick(20)}); break;
        case 6: win.refresh_names(); break;
        case 7:
            if (pick(8) == 0) {
                win.close();
                win.open();
            }
            break;
        case 8:
            if (pick(6) == 0) win.toggle_roll_up();
            break;
        case 9: {
            const Rect r = w.shell().outer_rect();
            w.shell().drag_frame(SizingEdge::right, Rect{r.left, r.top, r.left + 150 + pick(600), r.bottom});
            break;
        }
        case 10: win.vu_mode.store(pick(3)); break;
        default: break;
        }
        w.shell().paint();
        std::this_thread::sleep_for(std::chrono::microseconds(2000));
    }
    stop.store(true);
    audio.join();
    EXPECT_GT(ticks.load(), 100);

    // What the last tick wrote is what the window mirrors.
    if (win.rolled_up.load()) win.toggle_roll_up();
    win.close();
    const int32_t n = win.tracks_in_use();
    for (int t = 0; t < n; ++t)
        for (int c = 0; c < 16; ++c) {
            const ParameterSpec &spec = *control_slot(StripKind::track, c);
            const int32_t v = read_packed_value(w.host.track[t], slot_value_offset(StripKind::track, t, c), spec);
            if (v != spec.no_value) {
                ASSERT_EQ(win.tracks[t].value[c].load(), v) << t << "/" << c;
            }
        }
    // A window opened now shows the mirror at once.
    win.manual_refresh = true;
    win.open();
    EXPECT_LE(win.scroll, win.scroll_max);
    w.shell().paint();
    EXPECT_EQ(w.shell().screen(), w.shell().back_buffer_pixels());
}

} // namespace
} // namespace corvane
