// The real mixer window under wine inside Xvfb, through the Win32 shell: its
// class and styles, the X server's picture of its client area against the
// headless render of the same state (pixel for pixel), narrowing it by
// dragging the frame with the real mouse, rolling it up by double-clicking
// the caption, and closing it while the refresh thread draws. Input comes
// from xdotool, screenshots from xwd; the last screenshots of a run stay in
// build/logs/window-wine-*.png.
#include "window/win32/real_window.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace corvane::test {
namespace {
using skintool::MeterLevel;
using skintool::Scene;
using skintool::StripName;

MeterLevel meter(StripKind kind, int32_t index, int32_t left, int32_t right = -1) {
    MeterLevel m;
    m.strip = StripName{kind, index};
    m.left = left;
    m.right = right < 0 ? left : right;
    return m;
}

MeterLevel all_meters(int32_t level) {
    MeterLevel m;
    m.all = true;
    m.left = m.right = level;
    return m;
}

// Eight tracks with moved controls, two bound controls, a docked group, a
// hidden part and lit meters with peak marks.
Scene console_scene() {
    Scene s;
    s.tracks = 8;
    s.parameters = {{"0.Level", 12000}, {"1.Pan", 0},    {"2.Mode", 1},   {"3.EqMidFreq", 500},
                    {"4.Output", 2},    {"5.Gain", 128}, {"G2-Pan", 128}, {"Master", 8000}};
    s.bound = {{StripName{StripKind::track, 0}, 6}, {StripName{StripKind::group, 1}, 0}};
    s.docked = {StripName{StripKind::group, 3}};
    s.hidden_parts = {2};
    s.meters = {{all_meters(30000), meter(StripKind::master, 0, 32768, 28000)},
                {all_meters(16000), meter(StripKind::track, 2, 26000), meter(StripKind::master, 0, 20000, 18000)}};
    return s;
}

std::string describe(const Comparison &c) {
    if (!c.error.empty()) return c.error;
    return std::to_string(c.differing) + " pixels differ outside text, " + std::to_string(c.differing_in_text) +
           " inside; first " + c.first;
}

// Answers of the window's frame at screen points (the system's hit test
// passed through the window's).
LRESULT hit_at(HWND h, int32_t x, int32_t y) { return SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(x, y)); }

// A screen point where the frame answers `code`, searched along the
// caption row (top) or the right edge.
bool find_hit(HWND h, LRESULT code, POINT &at) {
    RECT r;
    GetWindowRect(h, &r);
    for (LONG y = r.top; y < r.top + 30; ++y)
        for (LONG x = r.right - 1; x > r.left; --x)
            if (hit_at(h, x, y) == code) {
                at = POINT{x, y};
                return true;
            }
    return false;
}

std::string xdotool(const std::string &arguments) { return "xdotool " + arguments; }
std::string at(LONG x, LONG y) { return std::to_string(x) + " " + std::to_string(y); }

TEST(WindowOnScreen, HasTheClassAndStylesOfAToolWindowWithASizingFrame) {
    RealWindow w(console_scene());
    w.open();
    HWND h = w.handle();
    ASSERT_NE(h, nullptr);
    char name[64] = {};
    GetClassNameA(h, name, sizeof name);
    EXPECT_STREQ(name, "corvanewnd");
    GetWindowTextA(h, name, sizeof name);
    EXPECT_STREQ(name, "corvane"); // the machine's name
    EXPECT_EQ(GetClassLongA(h, GCL_STYLE), LONG(CS_OWNDC));
    EXPECT_EQ(GetClassLongPtrA(h, GCLP_HBRBACKGROUND), 0);
    EXPECT_EQ(GetClassLongPtrA(h, GCLP_HICON), 0);
    EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrA(h, GCLP_HCURSOR)), LoadCursorA(nullptr, IDC_ARROW));
    const LONG style = GetWindowLongA(h, GWL_STYLE), ex = GetWindowLongA(h, GWL_EXSTYLE);
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME), LONG(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME));
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
    EXPECT_EQ(ex & (WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE), LONG(WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE));
    EXPECT_EQ(GetMenu(h), nullptr);
    EXPECT_TRUE(IsWindowVisible(h));
    RECT client;
    GetClientRect(h, &client);
    MixerWindow &mw = w.window();
    EXPECT_EQ(client.right, mw.natural_width);
    EXPECT_EQ(client.bottom, mw.content_height.load());
    EXPECT_EQ(mw.scrollbar_shown.load(), 0);
    // A second window object registers the class again: that it exists is
    // no failure, and its window opens beside the first.
    RealWindow second(console_scene());
    second.open();
    EXPECT_NE(second.handle(), nullptr);
}

TEST(WindowOnScreen, ShowsOnScreenWhatTheHeadlessRenderDraws) {
    const Scene scene = console_scene();
    RealWindow w(scene);
    w.open();
    const Comparison c = compare_with_render(w, scene, "console");
    EXPECT_EQ(c.differing, 0) << describe(c);
    EXPECT_EQ(c.differing_in_text, 0) << describe(c);
    EXPECT_GT(c.width, 1000);
}

TEST(WindowOnScreen, DraggingTheFrameNarrowerAddsTheScrollbarRow) {
    Scene scene = console_scene();
    RealWindow w(scene);
    w.open();
    HWND h = w.handle();
    ASSERT_NE(h, nullptr);
    MixerWindow &mw = w.window();
    RECT before;
    GetWindowRect(h, &before);
    POINT edge;
    const LONG middle = (before.top + before.bottom) / 2;
    edge = POINT{before.right - 2, middle};
    ASSERT_EQ(hit_at(h, edge.x, edge.y), HTRIGHT);

    // The right edge 300 pixels to the left with the real mouse: the
    // window narrows by as much and grows by the scrollbar row.
    ASSERT_TRUE(run_unix(xdotool("mousemove " + at(edge.x, edge.y) + " mousedown 1 mousemove " +
                                 at(edge.x - 100, middle) + " mousemove " + at(edge.x - 300, middle) + " mouseup 1")));
    ASSERT_TRUE(
        pump_until([&] { return mw.scrollbar_shown.load() != 0 && mw.client_width == mw.natural_width - 300; }, 3000))
        << "client " << mw.client_width << " x " << mw.client_height << ", natural " << mw.natural_width;
    RECT client;
    GetClientRect(h, &client);
    EXPECT_EQ(client.right, mw.natural_width - 300);
    EXPECT_EQ(client.bottom, mw.content_height.load() + 16);
    scene.width = mw.natural_width - 300;
    Comparison c = compare_with_render(w, scene, "narrowed");
    EXPECT_EQ(c.differing, 0) << describe(c);

    // Far beyond the narrowest width, from the left edge this time: the
    // strip area keeps 128 pixels beside the parts panel, and the right
    // edge stays where it is.
    RECT narrowed;
    GetWindowRect(h, &narrowed);
    const POINT left{narrowed.left + 1, middle};
    ASSERT_EQ(hit_at(h, left.x, left.y), HTLEFT);
    ASSERT_TRUE(run_unix(xdotool("mousemove " + at(left.x, left.y) + " mousedown 1 mousemove " +
                                 at(left.x + 200, middle) + " mousemove " + at(left.x + 1000, middle) + " mouseup 1")));
    const int32_t narrowest = default_skin().parts_width + 128;
    ASSERT_TRUE(pump_until([&] { return mw.client_width == narrowest; }, 3000)) << mw.client_width;
    RECT last;
    GetWindowRect(h, &last);
    EXPECT_EQ(last.right, narrowed.right);
    EXPECT_EQ(last.bottom - last.top, narrowed.bottom - narrowed.top);
    scene.width = narrowest;
    c = compare_with_render(w, scene, "narrowest");
    EXPECT_EQ(c.differing, 0) << describe(c);
}

TEST(WindowOnScreen, DoubleClickOnTheCaptionRollsItUpAndBack) {
    const Scene scene = console_scene();
    RealWindow w(scene);
    w.open();
    HWND h = w.handle();
    ASSERT_NE(h, nullptr);
    MixerWindow &mw = w.window();
    RECT open_rect;
    GetWindowRect(h, &open_rect);
    POINT caption;
    ASSERT_TRUE(find_hit(h, HTCAPTION, caption));
    caption.x = (open_rect.left + open_rect.right) / 2;
    ASSERT_EQ(hit_at(h, caption.x, caption.y), HTCAPTION);
    const std::string double_click =
        xdotool("mousemove " + at(caption.x, caption.y) + " click --repeat 2 --delay 60 1");

    ASSERT_TRUE(run_unix(double_click));
    ASSERT_TRUE(pump_until([&] { return mw.rolled_up.load() != 0; }, 3000));
    pump(200);
    RECT rolled;
    GetWindowRect(h, &rolled);
    EXPECT_LE(rolled.bottom - rolled.top, 24);
    RECT client;
    GetClientRect(h, &client);
    EXPECT_EQ(client.bottom, 0);
    save_screen_area(Rect{rolled.left - 10, rolled.top - 10, rolled.right + 10, rolled.top + 120}, "rolled-up");
    EXPECT_EQ(rolled.left, open_rect.left);
    EXPECT_EQ(rolled.top, open_rect.top);
    EXPECT_EQ(rolled.right - rolled.left, open_rect.right - open_rect.left);
    // Rolled up it cannot be sized: the sizing borders answer as plain
    // border, and a move keeps the caption's height.
    EXPECT_EQ(hit_at(h, rolled.right - 2, (rolled.top + rolled.bottom) / 2), HTBORDER);
    SetWindowPos(h, nullptr, 0, 0, 600, 400, SWP_NOMOVE | SWP_NOZORDER);
    RECT moved;
    GetWindowRect(h, &moved);
    EXPECT_LE(moved.bottom - moved.top, 24);
    SetWindowPos(h, nullptr, 0, 0, rolled.right - rolled.left, rolled.bottom - rolled.top, SWP_NOMOVE | SWP_NOZORDER);

    ASSERT_TRUE(run_unix(double_click));
    ASSERT_TRUE(pump_until([&] { return mw.rolled_up.load() == 0; }, 3000));
    RECT restored;
    GetWindowRect(h, &restored);
    EXPECT_EQ(restored.bottom - restored.top, open_rect.bottom - open_rect.top);
    EXPECT_EQ(hit_at(h, restored.right - 2, (restored.top + restored.bottom) / 2), HTRIGHT);
    // The back buffer was made again and shows everything as before.
    const Comparison c = compare_with_render(w, scene, "restored");
    EXPECT_EQ(c.differing, 0) << describe(c);
}

// The real mouse on track 0's Level fader: a drag up moves it 100 units a
// pixel, with Shift 5, and a Ctrl+click puts it back to its default; the
// window shows each value.
TEST(WindowOnScreen, TheRealMouseMovesAndResetsAFader) {
    Scene scene;
    scene.tracks = 4;
    RealWindow w(scene);
    w.open();
    MixerWindow &mw = w.window();
    const SkinDescription &skin = default_skin();
    const ControlBinding *fader = nullptr;
    for (const ControlBinding &b : skin.track.controls)
        if (b.id == 0 && b.graphic != no_graphic) {
            fader = &b;
            break;
        }
    ASSERT_NE(fader, nullptr);
    const SkinGraphic &g = skin.graphics[size_t(fader->graphic)];
    const Rect client = w.client_on_screen();
    const LONG x = client.left + mw.tracks[0].x + fader->x + g.width / 2;
    const LONG y = client.top + fader->y + g.height / 2;
    std::atomic<int32_t> &level = mw.tracks[0].value[0];
    const int32_t start = level.load();

    ASSERT_TRUE(run_unix(xdotool("mousemove " + at(x, y) + " mousedown 1 mousemove " + at(x, y - 5) + " mousemove " +
                                 at(x, y - 20) + " mouseup 1")));
    EXPECT_TRUE(pump_until([&] { return level.load() == std::min(start + 20 * 100 - 800, 15000); }, 3000))
        << level.load(); // the detent at 10000 holds 8 pixels, then follows 800 units behind
    const int32_t dragged = level.load();

    ASSERT_TRUE(run_unix(xdotool("keydown shift mousemove " + at(x, y) + " mousedown 1 mousemove " + at(x, y - 10) +
                                 " mouseup 1 keyup shift")));
    EXPECT_TRUE(pump_until([&] { return level.load() == dragged + 10 * 5; }, 3000)) << level.load();
    // Away from every control (the foot of the parts panel): the drag's
    // tooltip goes, and the screen shows the fader where it was left.
    ASSERT_TRUE(run_unix(xdotool("mousemove " + at(client.left + 2, client.bottom - 4))));
    EXPECT_TRUE(pump_until([&] { return !mw.tooltip_visible; }, 3000));
    scene.parameters = {{"0.Level", dragged + 50}};
    Comparison c = compare_with_render(w, scene, "fader-dragged");
    EXPECT_EQ(c.differing, 0) << describe(c);

    ASSERT_TRUE(run_unix(xdotool("mousemove " + at(x, y) + " keydown ctrl click 1 keyup ctrl")));
    EXPECT_TRUE(pump_until([&] { return level.load() == 10000; }, 3000)) << level.load();
}

// The machine closes the window, the user sends the close command, or the
// user clicks the caption's close button, each while the refresh thread
// composes regions and copies meters; the audio thread feeds the meters
// and ticks all along. The back buffer goes only after the thread has
// left, and no thread of the window stays behind.
TEST(WindowOnScreen, ClosesSafelyWhileTheRefreshThreadDraws) {
    const Scene scene = console_scene();
    RealWindow w(scene);
    MixerWindow &mw = w.window();
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        int32_t n = 0;
        while (!stop.load()) {
            mw.sync_from_engine();
            for (int32_t t = 0; t < scene.tracks; ++t) mw.feed_meter(2, t, (n * 613 + t * 977) % 32769);
            mw.feed_meter(0, 0, (n * 101) % 32769);
            mw.feed_meter(0, 1, (n * 103) % 32769);
            ++n;
            Sleep(2);
        }
    });
    // (The rounds are named in the messages: the first SCOPED_TRACE would
    // start a thread of GoogleTest's own.)
    const int threads = thread_count();
    enum Closing { by_machine, by_close_command, by_close_button };
    const Closing ways[] = {by_machine, by_close_command, by_close_button, by_machine, by_close_command, by_machine};
    int round = 0;
    for (Closing way : ways) {
        mw.open();
        HWND h = w.handle();
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(thread_count(), threads + 1) << "round " << round; // the refresh thread
        POINT close_button{};
        if (way == by_close_button) {
            ASSERT_TRUE(find_hit(h, HTCLOSE, close_button));
        }
        // Region passes over the whole client, one after the other.
        for (int i = 0; i < 4 + 3 * round; ++i) {
            mw.request_redraw(Rect{0, 0, mw.client_width, mw.client_height});
            pump(7);
        }
        switch (way) {
        case by_machine: mw.close(); break;
        case by_close_command: SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0); break;
        case by_close_button:
            ASSERT_TRUE(run_unix(xdotool("mousemove " + at(close_button.x, close_button.y) + " click 1")));
            break;
        }
        EXPECT_TRUE(pump_until([&] { return !IsWindow(h); }, 3000)) << "round " << round;
        EXPECT_FALSE(mw.shell()->exists()) << "round " << round;
        EXPECT_FALSE(mw.thread_running.load()) << "round " << round;
        EXPECT_TRUE(mw.back_buffer.empty()) << "round " << round;
        EXPECT_EQ(thread_count(), threads) << "round " << round;
        ++round;
    }
    stop.store(true);
    audio.join();
}

} // namespace
} // namespace corvane::test
