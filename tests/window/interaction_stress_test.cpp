// The interaction under the three threads, for the sanitizer runs: the
// window thread hovers, clicks, drags (with Shift and Ctrl), cancels,
// scrolls, docks, hides parts, fires the tooltip timers, loses the capture
// and rolls up, while the audio thread mirrors ticks and feeds the meters
// and the refresh thread draws.
#include "window/headless_dialogs.h"
#include "window/window_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace corvane {
namespace {

using test::OpenWindow;

TEST(InteractionStress, EventsWhileAudioAndRefreshRun) {
    OpenWindow w(test::small_skin(), 8, true);
    MixerWindow &win = *w.window;
    HeadlessDialogs dialogs;
    win.dialogs = &dialogs;
    std::atomic<bool> stop{false};

    std::thread audio([&] {
        uint32_t n = 0;
        while (!stop.load()) {
            w.host.no_values();
            // Values of the parameter's range, as the host writes them.
            const int32_t c = int32_t(n % 16);
            for (int t = 0; t < 8; ++t)
                w.host.set(StripKind::track, t, c, int32_t((n * 7 + t) % (win.tracks[t].maximum[c] + 1)));
            win.sync_from_engine();
            if (win.meters_on())
                for (int t = 0; t < 8; ++t) win.feed_meter(2, t, int32_t((n * 131 + t * 977) % 32769));
            ++n;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });

    std::mt19937 random(7);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    auto event = [&] {
        PointerEvent e;
        const Size client = w.shell().client_size();
        e.client = Point{pick(client.width + 20) - 10, pick(client.height + 20) - 10};
        const Point o = w.shell().client_origin();
        e.screen = Point{o.x + e.client.x, o.y + e.client.y};
        e.shift = pick(4) == 0;
        e.ctrl = pick(6) == 0;
        return e;
    };
    for (int i = 0; i < 3000; ++i) {
        switch (pick(16)) {
        case 0: win.on_left_button_down(event()); break;
        case 1: win.on_left_button_up(event()); break;
        case 2: win.on_right_button_down(event()); break;
        case 3: w.shell().fire_timer(tooltip_show_timer); break;
        case 4: w.shell().fire_timer(tooltip_recent_timer); break;
        case 5: w.shell().take_capture(); break;
        case 6:
            if (pick(20) == 0) win.on_key_down(' ');
            break;
        case 7: {
            const Rect r = w.shell().outer_rect();
            if (pick(10) == 0)
                w.shell().drag_frame(SizingEdge::right, Rect{r.left, r.top, r.left + 100 + pick(200), r.bottom});
            break;
        }
        case 8: win.vu_mode.store(pick(3)); break;
        default: win.on_mouse_move(event()); break;
        }
        if (i % 16 == 0) w.shell().paint();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    win.on_left_button_up(event());
    stop.store(true);
    audio.join();

    EXPECT_EQ(win.drag_mode.load(), int32_t(DragMode::none));
    EXPECT_FALSE(w.shell().captured());
    for (int t = 0; t < 8; ++t)
        for (int c = 0; c < 16; ++c) {
            const int32_t v = win.tracks[t].value[c].load();
            EXPECT_GE(v, 0);
            EXPECT_LE(v, win.tracks[t].maximum[c]) << t << "/" << c;
        }
    if (win.rolled_up.load()) win.toggle_roll_up();
    win.close();
    win.manual_refresh = true;
    win.open();
    EXPECT_LE(win.scroll, win.scroll_max);
    win.dialogs = nullptr;
}

} // namespace
} // namespace corvane
