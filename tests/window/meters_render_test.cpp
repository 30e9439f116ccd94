// Meters: lit rows, the peak mark, peak hold in the three VU modes, and
// the meter refresh's two passes.
#include "window/render_internal.h"
#include "window/window_fixture.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using test::OpenWindow;
using test::WindowBench;

// Track 0's meter: 2 x 20 at (26, 22).
constexpr int32_t meter_x = 26, meter_top = 22, meter_height = 20;

const uint32_t lit = blend_pixel(test::meter_lit_colour, test::meter_unlit_colour);

int32_t lit_rows(const WindowBench &b) {
    int32_t rows = 0;
    for (int32_t y = meter_top; y < meter_top + meter_height; ++y) rows += b.at(meter_x, y) == lit ? 1 : 0;
    return rows;
}

void refresh(WindowBench &b, int times = 1) {
    for (int i = 0; i < times; ++i) b.window->refresh_meters(draw_clip(Rect{0, 0, b.width, b.height}, true));
}

TEST(MeterRows, LevelsMapLinearlyToRows) {
    struct Case {
        int32_t level, rows;
    };
    const Case cases[] = {{32768, 20}, {0, 0}, {16384, 10}, {819, 0}, {820, 1}, {40000, 20}, {-3, 0}};
    for (const Case &c : cases) EXPECT_EQ(meter_rows(c.level, meter_height), c.rows) << c.level;
    EXPECT_EQ(meter_rows(32768, 1), 1);
}

TEST(MeterRender, FullScaleLightsEveryRow) {
    WindowBench b;
    b.window->vu_mode.store(int32_t(VuMode::click_reset)); // the peak mark stays put
    b.draw_all();
    EXPECT_EQ(lit_rows(b), 0);
    b.window->feed_meter(2, 0, 32768);
    refresh(b);
    EXPECT_EQ(lit_rows(b), meter_height);
    b.window->feed_meter(2, 0, 16384);
    refresh(b);
    // Ten rows lit by the level and the two rows of the peak mark at the top.
    EXPECT_EQ(lit_rows(b), 12);
    EXPECT_EQ(b.at(meter_x, meter_top), lit);
    EXPECT_EQ(b.at(meter_x, meter_top + 2), test::meter_unlit_colour);
}

TEST(PeakHold, HoldsFor29RefreshesThenFallsWithTheCubeOfTheAge) {
    WindowBench b;
    b.draw_all();
    MeterChannel &m = b.window->tracks[0].meters[0];
    b.window->feed_meter(2, 0, 32768);
    std::vector<int32_t> peaks;
    for (int i = 0; i < 200 && (peaks.empty() || peaks.back() > 0); ++i) {
        refresh(b);
        peaks.push_back(m.peak);
    }
    for (int i = 0; i < 29; ++i) ASSERT_EQ(peaks[size_t(i)], 32768) << "refresh " << i + 1;
    // Ages 30 to 37 fall one step of 256, age 38 two steps, ...
    EXPECT_EQ(peaks[29], 32768 - 256);
    EXPECT_EQ(peaks[36], 32768 - 8 * 256);
    EXPECT_EQ(peaks[37], 32768 - 10 * 256);
    // The fall never slows (until the last step, cut at 0).
    for (size_t i = 30; i + 1 < peaks.size(); ++i)
        EXPECT_GE(peaks[i - 1] - peaks[i], peaks[i - 2] - peaks[i - 1]) << "refresh " << i;
    EXPECT_EQ(peaks.back(), 0);
    EXPECT_LT(peaks.size(), 100u);
    // At the bottom the age starts again whenever a fall would go below 0.
    refresh(b, 100);
    EXPECT_EQ(m.peak, 0);
    EXPECT_LE(m.peak_age, 30);
}

TEST(PeakHold, HoldsInClickResetAndDisableModes) {
    for (VuMode mode : {VuMode::click_reset, VuMode::disable}) {
        WindowBench b;
        b.window->vu_mode.store(int32_t(mode));
        b.draw_all();
        b.window->feed_meter(2, 0, 20000);
        refresh(b, 300);
        EXPECT_EQ(b.window->tracks[0].meters[0].peak, 20000) << int(mode);
    }
}

TEST(PeakHold, ALevelAboveThePeakRestartsIt) {
    WindowBench b;
    b.draw_all();
    MeterChannel &m = b.window->tracks[0].meters[0];
    b.window->feed_meter(2, 0, 10000);
    refresh(b, 20);
    b.window->feed_meter(2, 0, 20000);
    refresh(b);
    EXPECT_EQ(m.peak, 20000);
    EXPECT_EQ(m.peak_age, 1);
}

TEST(MeterRefresh, CopiesOnlyChangedMetersToTheScreen) {
    OpenWindow w;
    w.window->vu_mode.store(int32_t(VuMode::click_reset));
    HeadlessShell &shell = w.shell();
    const DrawClip clip = draw_clip(Rect{10, 0, w.window->client_width, w.window->client_height}, false);
    w.window->refresh_meters(clip);
    shell.clear_records();
    w.window->refresh_meters(clip);
    EXPECT_TRUE(shell.screen_copies().empty()) << "nothing changed, nothing copied";

    w.window->feed_meter(2, 1, 32768);
    w.window->refresh_meters(clip);
    const std::vector<Rect> copies = shell.screen_copies();
    ASSERT_EQ(copies.size(), 1u);
    const int32_t x = w.window->tracks[1].x + 16;
    EXPECT_EQ(copies[0].left, x);
    EXPECT_EQ(copies[0].top, meter_top);
    EXPECT_EQ(copies[0].width(), 2);
    EXPECT_EQ(copies[0].height(), meter_height);
    // The meter went straight to the screen: no paint message needed.
    EXPECT_EQ(shell.screen()[size_t(meter_top) * size_t(w.window->client_width) + size_t(x)], lit);
    EXPECT_TRUE(shell.invalidations().empty());
}

TEST(MeterRefresh, CopiesOnlyTheRowsThatChange) {
    OpenWindow w;
    MixerWindow &win = *w.window;
    win.vu_mode.store(int32_t(VuMode::click_reset)); // the peak mark stays at the top
    HeadlessShell &shell = w.shell();
    const DrawClip clip = draw_clip(Rect{0, 0, win.client_width, win.client_height}, false);
    const int32_t x = win.tracks[1].x + 16;
    shell.paint();
    win.feed_meter(2, 1, 32768);
    win.refresh_meters(clip);
    struct Step {
        int32_t level;
        int32_t top, rows; // the copy to the screen, in meter rows; 0 rows: none
    };
    const Step steps[] = {
        {16384, 0, 10}, // ten rows go dark under the mark
        {16384, 0, 0},  // the same rows and mark: nothing to copy
        {16800, 0, 0},  // another level, the same rows
        {18022, 9, 1},  // one row more
        {0, 9, 11},     // all dark but the mark
    };
    for (const Step &step : steps) {
        shell.clear_records();
        win.feed_meter(2, 1, step.level);
        win.refresh_meters(clip);
        const std::vector<Rect> copies = shell.screen_copies();
        if (step.rows == 0) {
            EXPECT_TRUE(copies.empty()) << step.level;
            continue;
        }
        ASSERT_EQ(copies.size(), 1u) << step.level;
        EXPECT_EQ(copies[0].left, x) << step.level;
        EXPECT_EQ(copies[0].width(), 2) << step.level;
        EXPECT_EQ(copies[0].top, meter_top + step.top) << step.level;
        EXPECT_EQ(copies[0].height(), step.rows) << step.level;
    }
    // What reached the screen is the whole picture.
    EXPECT_EQ(shell.screen(), shell.back_buffer_pixels());
}

// A small skin whose meter frames have a different pixel at every place and
// a lit frame that lets the unlit one show through, so that every row drawn
// from the wrong frame, row or place shows.
SkinDescription patterned_meter_skin() {
    SkinDescription s = test::small_skin();
    SkinGraphic &meter = s.graphics[size_t(test::graphic_index(s, "meter"))];
    meter.frames = {test::pattern(2, 20, 0xff000010u), test::pattern(2, 20, 0x8000f000u)};
    return s;
}

TEST(MeterRefresh, DrawingOnlyChangedRowsGivesTheWholeRedrawsPicture) {
    struct Case {
        const char *name;
        int32_t tracks;
        int32_t screen_width; // 0: the natural width
        int32_t scroll;
    };
    // Scrolled by 75 in a window 150 wide: track 3's meter lies under the
    // left border, group 2's meter is cut by the strips' right edge (138,
    // before the docked master) under the dock border.
    const Case cases[] = {{"natural width", 4, 0, 0}, {"scrolled", 8, 150 + 8, 75}};
    for (const Case &k : cases)
        for (VuMode mode : {VuMode::normal, VuMode::click_reset}) {
            OpenWindow w(patterned_meter_skin(), k.tracks, false, k.screen_width);
            MixerWindow &win = *w.window;
            win.vu_mode.store(int32_t(mode));
            HeadlessShell &shell = w.shell();
            const Rect whole{0, 0, win.client_width, win.client_height};
            if (k.scroll) {
                ASSERT_NE(win.scrollbar_shown.load(), 0) << k.name;
                win.pending_scroll.store(k.scroll);
                win.redraw_region(whole, true);
                ASSERT_EQ(win.scroll, k.scroll) << k.name;
                ASSERT_EQ(win.scroll_right, win.groups[2].x + 12 + 1) << k.name;
            }
            shell.paint();
            uint32_t seed = 12345;
            auto next_level = [&seed] {
                seed = seed * 1103515245u + 12345u;
                const uint32_t r = (seed >> 16) % 100;
                // Mostly small moves, now and then a jump or silence, so that
                // peaks rise, hold and fall.
                return r < 10 ? 0 : r < 20 ? 32768 : int32_t(8000 + r * 200);
            };
            for (int32_t turn = 1; turn <= 400; ++turn) {
                for (int32_t t = 0; t < k.tracks; ++t)
                    if ((turn + t) % 3 != 0) win.feed_meter(2, t, next_level());
                win.feed_meter(1, turn % 4, next_level());
                win.feed_meter(0, 0, next_level());
                if (turn % 2) win.feed_meter(0, 1, next_level());
                win.refresh_step();
                if (turn % 9 != 0) continue;
                // The meters went to the screen as they were drawn.
                ASSERT_EQ(shell.screen(), shell.back_buffer_pixels())
                    << k.name << ", turn " << turn << ", mode " << int(mode);
                const std::vector<uint32_t> refreshed = shell.back_buffer_pixels();
                win.redraw_region(whole, true); // every meter drawn whole at its level and peak
                ASSERT_EQ(refreshed, shell.back_buffer_pixels())
                    << k.name << ", turn " << turn << ", mode " << int(mode);
            }
        }
}

TEST(MeterRefresh, AControlRepaintedOverAMeterIsCoveredByTheMeterAgain) {
    // The Pan knob moved under the lower rows of track 0's meter: a whole
    // redraw draws the meter over it.
    SkinDescription s = patterned_meter_skin();
    for (ControlBinding &c : s.track.controls)
        if (c.id == 6) {
            c.x = 14;
            c.y = 36;
        }
    OpenWindow w(s);
    MixerWindow &win = *w.window;
    win.vu_mode.store(int32_t(VuMode::click_reset));
    win.feed_meter(2, 0, 32768);
    win.refresh_step();
    win.feed_meter(2, 0, 30000);
    win.refresh_step();
    // A tick moves the knob: the controls pass paints it over the meter,
    // then the meters move by a row.
    w.host.set(StripKind::track, 0, 6, 128);
    win.sync_from_engine();
    win.feed_meter(2, 0, 28000);
    win.refresh_step();
    const std::vector<uint32_t> refreshed = w.shell().back_buffer_pixels();
    win.redraw_region(Rect{0, 0, win.client_width, win.client_height}, true);
    EXPECT_EQ(refreshed, w.shell().back_buffer_pixels());
}

TEST(MeterRefresh, DoesNothingWhileBusy) {
    WindowBench b;
    b.draw_all();
    b.window->busy.store(1);
    b.window->feed_meter(2, 0, 32768); // dropped: the window is busy
    b.window->busy.store(0);
    refresh(b);
    EXPECT_EQ(lit_rows(b), 0);
    b.window->feed_meter(2, 0, 32768);
    b.window->busy.store(1);
    refresh(b); // returns at once
    EXPECT_EQ(lit_rows(b), 0);
    b.window->busy.store(0);
    refresh(b);
    EXPECT_EQ(lit_rows(b), meter_height);
}

TEST(MeterRender, MasterDrawsBothChannels) {
    WindowBench b;
    b.window->vu_mode.store(int32_t(VuMode::click_reset));
    b.draw_all();
    b.window->feed_meter(0, 0, 32768);
    b.window->feed_meter(0, 1, 0);
    refresh(b);
    const int32_t x = b.window->master.x;
    EXPECT_EQ(b.at(x + 7, meter_top + meter_height - 1), lit);
    EXPECT_EQ(b.at(x + 9, meter_top + meter_height - 1), test::meter_unlit_colour);
}

} // namespace
} // namespace corvane
