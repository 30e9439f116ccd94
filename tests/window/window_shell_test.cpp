// The window opened on the headless shell: creation and its failures,
// sizing, roll-up, painting, the refresh turn, and the two faults a refresh
// could have (lost repaints, frozen meters).
#include "window/render_internal.h"
#include "window/window_fixture.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using test::OpenWindow;

constexpr int32_t frame_width = HeadlessShell::frame_left + HeadlessShell::frame_right;
constexpr int32_t frame_height = HeadlessShell::frame_top + HeadlessShell::frame_bottom;

// Painting first brings the screen up to date with what was drawn; comparing the whole vectors
// also checks their size.
void expect_screen_is_back_buffer(OpenWindow &w) {
    w.shell().paint();
    EXPECT_EQ(w.shell().screen(), w.shell().back_buffer_pixels());
}

TEST(OpenWindowTest, CreatesTheWindowAtItsNaturalSizeAndDrawsIt) {
    OpenWindow w;
    HeadlessShell &shell = w.shell();
    EXPECT_TRUE(shell.exists());
    EXPECT_TRUE(shell.shown());
    EXPECT_EQ(shell.title(), "Mixer");
    // Parts panel 10, four tracks of 20, four groups of 15, master 12 and dock border 2 make 164.
    EXPECT_EQ(shell.outer_rect().width(), 164 + frame_width);
    EXPECT_EQ(shell.outer_rect().height(), 50 + frame_height);
    EXPECT_EQ(w.window->client_width, 164);
    EXPECT_EQ(w.window->scrollbar_shown.load(), 0);
    EXPECT_TRUE(w.window->window_open.load());
    EXPECT_EQ(shell.back_buffer_pixels().size(), size_t(164 * 50));
    expect_screen_is_back_buffer(w);
    // Opening again raises the same window.
    w.window->open();
    EXPECT_EQ(shell.created_count(), 1);
}

// The outer width is held to the screen's 120, which leaves too little room for 164, so a row as
// high as the 16-pixel arrows is added to the 50.
TEST(OpenWindowTest, AScreenNarrowerThanTheWindowAddsTheScrollbarRow) {
    OpenWindow w(test::small_skin(), 4, false, 120);
    EXPECT_EQ(w.window->scrollbar_shown.load(), 1);
    EXPECT_EQ(w.shell().outer_rect().width(), 120);
    EXPECT_EQ(w.shell().outer_rect().height(), 50 + 16 + frame_height);
}

TEST(OpenWindowTest, CreationFailureMakesTheWindowUnavailable) {
    test::FakeHost host;
    SkinDescription skin = test::small_skin();
    MixerWindow window(host, skin);
    window.manual_refresh = true;
    test::headless(window).refuse_create = true;
    window.open();
    EXPECT_TRUE(host.unavailable);
    EXPECT_FALSE(window.window_open.load());
    // From here creation could succeed, so a count of 0 shows that the host's unavailable flag
    // stops both calls.
    static_cast<HeadlessShell *>(window.shell())->refuse_create = false;
    window.open(); // does nothing while unavailable
    window.set_track_count(8);
    EXPECT_EQ(static_cast<HeadlessShell *>(window.shell())->created_count(), 0);
}

// Sizing goes on without a buffer, and each kind of work is then queued: a meter level, a changed
// control and a region. The turns have no expectation of their own; getting through them and close
// is the check.
TEST(OpenWindowTest, WithoutABackBufferNothingIsDrawnAndNothingBreaks) {
    test::FakeHost host;
    SkinDescription skin = test::small_skin();
    MixerWindow window(host, skin);
    window.manual_refresh = true;
    window.set_track_count(4);
    test::headless(window).refuse_buffer = true;
    window.open();
    EXPECT_TRUE(window.back_buffer.empty());
    EXPECT_EQ(window.client_width, 164);
    window.feed_meter(2, 0, 30000);
    host.set(StripKind::track, 0, 6, 3);
    window.sync_from_engine();
    window.request_redraw(Rect{0, 0, 50, 50});
    for (int i = 0; i < 5; ++i) window.refresh_step();
    window.close();
}

TEST(Sizing, DraggingNarrowerAddsTheRowAndATrackCountChangeRestoresTheNaturalWidth) {
    OpenWindow w;
    HeadlessShell &shell = w.shell();
    Rect r = shell.outer_rect();
    // 150 outside is less than the natural width of 164 plus the frame, so the client becomes 50 +
    // 16 = 66 high.
    shell.drag_frame(SizingEdge::right, Rect{r.left, r.top, r.left + 150, r.bottom});
    EXPECT_EQ(shell.outer_rect().width(), 150);
    EXPECT_EQ(shell.outer_rect().height(), 50 + 16 + frame_height);
    EXPECT_EQ(w.window->scrollbar_shown.load(), 1);
    EXPECT_EQ(w.window->client_height, 66);

    // Far too narrow from the left: set back to the parts panel + 128.
    r = shell.outer_rect();
    shell.drag_frame(SizingEdge::left, Rect{r.right - 20, r.top, r.right, r.bottom});
    EXPECT_EQ(shell.outer_rect().width(), 10 + frame_width + 128);
    EXPECT_EQ(shell.outer_rect().right, r.right);

    // Giving the same count again is enough to undo the dragged width.
    w.window->set_track_count(4);
    EXPECT_EQ(shell.outer_rect().width(), 164 + frame_width);
    EXPECT_EQ(shell.outer_rect().height(), 50 + frame_height);
    EXPECT_EQ(w.window->scrollbar_shown.load(), 0);
    EXPECT_EQ(w.window->scroll, 0);
    w.window->set_track_count(6);
    // Two more tracks of 20 add 40 to 164.
    EXPECT_EQ(shell.outer_rect().width(), 204 + frame_width);
    expect_screen_is_back_buffer(w);
}

TEST(Sizing, HidingAPartShortensTheWindowByItsHeight) {
    OpenWindow w;
    w.window->set_part_hidden(0, true);
    // Part 0 takes its 20 rows with it: 50 - 20 = 30.
    EXPECT_EQ(w.shell().outer_rect().height(), 30 + frame_height);
    EXPECT_EQ(w.window->client_height, 30);
    w.window->set_part_hidden(1, true); // not hideable
    EXPECT_EQ(w.window->client_height, 30);
    w.window->set_part_hidden(0, false);
    EXPECT_EQ(w.shell().outer_rect().height(), 50 + frame_height);
    expect_screen_is_back_buffer(w);
}

TEST(Sizing, DockingWidensByTheBorderOnlyForTheFirstDockedStrip) {
    OpenWindow w;
    w.window->set_docked(StripKind::master, 0, false);
    // The master was the one docked strip, so the 2-pixel border goes with it; docking track 2
    // brings it back.
    EXPECT_EQ(w.shell().outer_rect().width(), 162 + frame_width);
    w.window->set_docked(StripKind::track, 2, true);
    EXPECT_EQ(w.shell().outer_rect().width(), 164 + frame_width);
    // A second docked strip does not change the width: the strip area is
    // redrawn instead.
    w.window->redraw_request.store(0);
    // The request was cleared just before, so the flag checked below comes from this call.
    w.window->set_docked(StripKind::group, 1, true);
    EXPECT_EQ(w.shell().outer_rect().width(), 164 + frame_width);
    EXPECT_EQ(w.window->redraw_request.load() & redraw_region_pending, uint32_t(redraw_region_pending));
    w.window->refresh_step();
    // The docked strips lie right of the scrolled area: track 2 takes the first 20 pixels and
    // group 1 follows.
    EXPECT_EQ(w.window->groups[1].x, w.window->scroll_right + 20);
    expect_screen_is_back_buffer(w);
}

TEST(RollUp, KeepsTheCaptionAndTheBackBufferAndRestores) {
    OpenWindow w;
    HeadlessShell &shell = w.shell();
    const Rect before = shell.outer_rect();
    shell.double_click_caption();
    EXPECT_EQ(w.window->rolled_up.load(), 1);
    EXPECT_EQ(shell.outer_rect().height(), rolled_up_height_limit);
    EXPECT_EQ(shell.outer_rect().width(), before.width());
    // No zero-height back buffer replaced the drawn one.
    EXPECT_EQ(w.window->client_height, 50);
    EXPECT_EQ(shell.back_buffer_pixels().size(), size_t(164 * 50));
    // While rolled up the frame cannot size the window.
    EXPECT_EQ(shell.hit_test(hit_bottom_right), hit_border);
    EXPECT_EQ(shell.hit_test(2), 2); // the caption stays the caption
    // Asks for 200 more rows, which must leave the rolled-up height alone.
    shell.drag_frame(SizingEdge::bottom, Rect{before.left, before.top, before.right, before.bottom + 200});
    EXPECT_EQ(shell.outer_rect().height(), rolled_up_height_limit);
    // refresh_step returns how long to wait before the next turn; a rolled-up window has its own
    // interval.
    EXPECT_EQ(w.window->refresh_step(), rolled_up_interval_ms);

    w.window->open(); // opening a rolled-up window restores it
    EXPECT_EQ(w.window->rolled_up.load(), 0);
    EXPECT_EQ(shell.outer_rect().height(), before.height());
    EXPECT_EQ(shell.hit_test(hit_bottom_right), hit_bottom_right);
    expect_screen_is_back_buffer(w);

    // The space bar rolls up and back too; other keys do nothing.
    shell.key_down('A');
    EXPECT_EQ(w.window->rolled_up.load(), 0);
    shell.key_down(' ');
    EXPECT_EQ(shell.outer_rect().height(), rolled_up_height_limit);
    shell.key_down(' ');
    EXPECT_EQ(shell.outer_rect().height(), before.height());
}

TEST(RefreshStep, RegionPassThenControlsPassThenMeters) {
    OpenWindow w;
    MixerWindow &win = *w.window;
    w.shell().paint();
    // The first paint's copies are dropped, so the records below come from the refresh turns
    // alone.
    w.shell().clear_records();
    EXPECT_EQ(win.refresh_step(), refresh_interval_ms) << "nothing asked: a meter refresh";
    EXPECT_TRUE(w.shell().screen_copies().empty());

    win.request_redraw(Rect{0, 0, 20, 10});
    // The union is the bounding box (0, 0)-(40, 20), which also takes in the gap between x = 20
    // and 30.
    win.request_redraw(Rect{30, 5, 40, 20}); // grows axis by axis
    EXPECT_EQ(win.pending_region.left, 0);
    EXPECT_EQ(win.pending_region.right, 40);
    EXPECT_EQ(win.pending_region.bottom, 20);
    EXPECT_EQ(win.refresh_step(), 0) << "a region pass alone loops at once";
    ASSERT_EQ(w.shell().screen_copies().size(), 1u);
    EXPECT_EQ(w.shell().screen_copies()[0].right, 40);
    EXPECT_EQ(win.redraw_request.load(), 0u);

    w.host.set(StripKind::track, 1, 6, 128);
    win.sync_from_engine();
    EXPECT_EQ(win.refresh_step(), refresh_interval_ms);
    EXPECT_EQ(win.track_dirty[1].load(), 0u);
    w.shell().paint();
    const int32_t x = win.tracks[1].x + 2;
    // Row 3 and one pixel right of the knob's left edge at strip x + 2, so inside the 6x6 knob
    // whose top is at 2. Value 128 shows the last frame, 4.
    EXPECT_EQ(w.shell().screen()[size_t(3 * 164 + x + 1)], blend_pixel(test::knob_colour(4), 0));
}

TEST(RefreshStep, ARegionRedrawElsewhereDoesNotLoseAChangedControl) {
    OpenWindow w;
    MixerWindow &win = *w.window;
    w.host.set(StripKind::track, 0, 6, 128);
    win.sync_from_engine();
    // A region redraw of another place (as the extra-parameters dialog asks
    // for one) comes before the controls pass.
    win.redraw_region(Rect{100, 0, 110, 10}, false);
    // Bit 6 stands for control id 6. The knob lies outside the redrawn rectangle, so its bit and
    // the controls request must survive.
    EXPECT_NE(win.track_dirty[0].load() & (1u << 6), 0u);
    EXPECT_NE(win.redraw_request.load() & redraw_controls, 0u);
    win.refresh_step();
    w.shell().paint();
    EXPECT_EQ(w.shell().screen()[size_t(3 * 164 + win.tracks[0].x + 3)], blend_pixel(test::knob_colour(4), 0));
    expect_screen_is_back_buffer(w);
}

TEST(RefreshStep, MetersMoveWhileTicksComeFasterThanTheRefresh) {
    // Ticks every 10 ms with a moving parameter, a refresh turn every 25 ms:
    // every turn has a controls pass to do, and the meters move still.
    OpenWindow w;
    MixerWindow &win = *w.window;
    win.vu_mode.store(int32_t(VuMode::click_reset));
    w.shell().paint();
    w.shell().clear_records();
    const int32_t meter_x = win.tracks[0].x + 16;
    int32_t meter_copies = 0, controls_passes = 0;
    int32_t next_refresh = 0;
    for (int32_t ms = 0; ms < 1000; ms += 10) {
        // Each tick starts from no values, so the block carries just the one changed field.
        w.host.no_values();
        w.host.set(StripKind::track, 0, 6, (ms / 10) % 129);
        win.sync_from_engine();
        // The level moves on by 370 a tick modulo 32769, so it stays within 0 to 32768 and each
        // refresh meets a new one.
        win.feed_meter(2, 0, (ms * 37) % 32769);
        // Turns fall due at 0, 25, 50 and so on; each runs at the first tick that has reached it,
        // which makes 40 in the second. The limits of 35 below leave room for a few turns that do
        // not count.
        while (next_refresh <= ms) {
            // Counted before the turn, which clears the request.
            controls_passes += win.redraw_request.load() != 0 ? 1 : 0;
            win.refresh_step();
            next_refresh += refresh_interval_ms;
        }
    }
    // A copy counts as the meter's when it starts at the meter's left edge.
    for (const Rect &r : w.shell().screen_copies()) meter_copies += r.left == meter_x ? 1 : 0;
    // Without this the meter count would prove little, as the turns might have had no controls
    // pass competing with them.
    EXPECT_GE(controls_passes, 35);
    EXPECT_GE(meter_copies, 35);
}

TEST(CloseWindow, WhileTheRefreshThreadDrawsStopsTheThreadFirst) {
    // Repeated because the point the thread has reached when close comes can differ from round to
    // round.
    for (int round = 0; round < 20; ++round) {
        OpenWindow w(test::small_skin(), 8, true);
        ASSERT_TRUE(w.window->thread_running.load());
        for (int i = 0; i < 50; ++i) {
            w.window->request_redraw(Rect{0, 0, 200, 50});
            w.window->feed_meter(2, i % 8, i * 500);
        }
        w.window->close();
        EXPECT_FALSE(w.window->thread_running.load());
        EXPECT_FALSE(w.shell().exists());
        EXPECT_TRUE(w.window->back_buffer.empty());
        // And it opens again with a new thread.
        w.window->open();
        // The round ends with the window open and its thread running, so OpenWindow's destructor
        // closes it once more.
        EXPECT_TRUE(w.window->thread_running.load());
    }
}

} // namespace
} // namespace corvane
