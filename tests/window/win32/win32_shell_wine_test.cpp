// The mixer window on the real Win32 shell, under wine inside Xvfb: the
// window class, the DIB section back buffer and the paint copy give the
// screen exactly the headless render of the same state; sizing narrower
// adds the scrollbar row; a caption double-click rolls the window up to its
// caption; closing while the refresh thread draws stops the thread first.
// The screen is read back through the screen's device context (wine takes
// it from the X server).
#include "platform/win32/windows_include.h"
#include "window_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace corvane {
namespace {

using skintool::Picture;
using skintool::Scene;
using skintool::SceneHost;
using skintool::StripName;

// Dispatches this thread's messages for at least the given time; the queue is drained once even
// for 0. Posted input and paint messages reach the window only while this runs. The signed
// difference keeps the loop right when the tick count wraps: with an end of 0x10 and a current
// count of 0xfffffff0 it is -32, so the wait goes on.
void pump(DWORD milliseconds) {
    const DWORD end = GetTickCount() + milliseconds;
    do {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        Sleep(5);
    } while (int32_t(GetTickCount() - end) < 0);
}

// The screen's pixels of a rectangle, 0x00RRGGBB.
std::vector<uint32_t> screen_pixels(const Rect &r) {
    std::vector<uint32_t> out(size_t(r.width()) * size_t(r.height()));
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = r.width();
    info.bmiHeader.biHeight = -r.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        HGDIOBJ before = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, r.width(), r.height(), screen, r.left, r.top, SRCCOPY);
        GdiFlush();
        const uint32_t *p = static_cast<const uint32_t *>(bits);
        for (size_t i = 0; i < out.size(); ++i) out[i] = p[i] & 0xffffffu;
        SelectObject(memory, before);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return out;
}

// Pixels of `shown` (the screen) that differ from `expected` (a render)
// outside its text boxes; the screen ignores a pixel's top byte.
int32_t differences(const std::vector<uint32_t> &shown, const Picture &expected) {
    int32_t wrong = 0;
    for (int32_t y = 0; y < expected.height; ++y)
        for (int32_t x = 0; x < expected.width; ++x) {
            bool text = false;
            for (const Rect &b : expected.text_boxes)
                text = text || (x >= b.left && x < b.right && y >= b.top && y < b.bottom);
            const size_t i = size_t(y) * size_t(expected.width) + size_t(x);
            if (!text && shown[i] != (expected.pixels[i] & 0xffffffu)) ++wrong;
        }
    return wrong;
}

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        HDC screen = GetDC(nullptr);
        const int depth = GetDeviceCaps(screen, BITSPIXEL);
        ReleaseDC(nullptr, screen);
        if (depth < 24) GTEST_SKIP() << "the screen has " << depth << " bits per pixel (run Xvfb at 24)";
        skin_ = load_skin_description(CORVANE_SKIN_ARCHIVE, nullptr, nullptr);
        ASSERT_TRUE(skin_);
        register_window_class();
    }

    // The scene's state in a window of its own, opened for real.
    void open(const Scene &scene, bool thread) {
        host_.tracks = scene.tracks;
        std::string error;
        for (const auto &[name, value] : scene.parameters) ASSERT_TRUE(host_.set(name, value, error)) << error;
        window_ = std::make_unique<MixerWindow>(host_, *skin_);
        window_->manual_refresh = !thread;
        window_->set_track_count(scene.tracks);
        for (const StripName &s : scene.docked) window_->strip(s.kind, s.index).docked = 1;
        for (const auto &[s, slot] : scene.bound) window_->mirror_binding(s.kind, s.index, slot, 1);
        window_->sync_from_engine();
        window_->open();
        ASSERT_TRUE(window_->window_open.load());
        hwnd_ = FindWindowA("corvanewnd", "corvane");
        ASSERT_NE(hwnd_, nullptr);
        SetForegroundWindow(hwnd_);
        if (!thread) window_->refresh_step();
        pump(300);
    }

    Rect client_on_screen() const {
        const Point origin = window_->shell()->client_origin();
        return Rect{origin.x, origin.y, origin.x + window_->client_width, origin.y + window_->client_height};
    }

    void TearDown() override {
        if (window_) window_->close();
        pump(50);
    }

    // Declared before the window because members are destroyed in reverse order: the window is
    // built on the host and the skin and has to go first.
    std::unique_ptr<SkinDescription> skin_;
    SceneHost host_;
    std::unique_ptr<MixerWindow> window_;
    HWND hwnd_ = nullptr;
};

Scene two_tracks() {
    Scene s;
    s.tracks = 2;
    s.parameters = {{"0.Level", 15000}, {"1.Pan", 0}, {"0.Mode", 1}, {"1.EqMidFreq", 565}, {"G2-Mix", 2}};
    s.bound = {{StripName{StripKind::track, 1}, 6}};
    s.docked = {StripName{StripKind::group, 3}};
    return s;
}

TEST_F(RealWindow, TheScreenShowsTheHeadlessRenderOfTheSameState) {
    const Scene scene = two_tracks();
    open(scene, false);
    Picture expected;
    std::string error;
    ASSERT_TRUE(skintool::render_scene(*skin_, scene, expected, error)) << error;
    ASSERT_EQ(window_->client_width, expected.width);
    ASSERT_EQ(window_->client_height, expected.height);
    // The copy supplies the size and text boxes; only the pixels are replaced by the screen's.
    Picture shown = expected;
    shown.pixels = screen_pixels(client_on_screen());
    // Written before the check, so the picture is there when the comparison fails.
    skintool::write_picture_png(shown, "window-screen.png"); // what the screen showed, to look at
    EXPECT_EQ(differences(shown.pixels, expected), 0);
}

TEST_F(RealWindow, SizingNarrowerAddsTheScrollbarRow) {
    open(two_tracks(), false);
    RECT r;
    GetWindowRect(hwnd_, &r);
    const LONG full_height = r.bottom - r.top;
    RECT narrower = r;
    narrower.right = r.left + 400;
    // WM_SIZING passes a rectangle that the window edits in place. SendMessage returns only after
    // the handler has run, so the changed height can be read at once: a frame 600 high would come
    // back as 616.
    EXPECT_TRUE(SendMessageA(hwnd_, WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&narrower)));
    EXPECT_EQ(narrower.bottom - narrower.top, full_height + 16);
    // The message only adjusts the proposed rectangle. Here the test applies it, as the system
    // does during a real drag.
    SetWindowPos(hwnd_, nullptr, narrower.left, narrower.top, narrower.right - narrower.left,
                 narrower.bottom - narrower.top, SWP_NOZORDER | SWP_NOACTIVATE);
    window_->refresh_step();
    pump(300);
    EXPECT_EQ(window_->scrollbar_shown.load(), 1);
    EXPECT_EQ(window_->client_height, window_->content_height.load() + 16);

    Scene scene = two_tracks();
    // The 400 pixels above are the outer width with the borders, so the render takes the client
    // width that resulted.
    scene.width = window_->client_width;
    Picture expected;
    std::string error;
    ASSERT_TRUE(skintool::render_scene(*skin_, scene, expected, error)) << error;
    EXPECT_EQ(differences(screen_pixels(client_on_screen()), expected), 0);
}

TEST_F(RealWindow, ACaptionDoubleClickRollsTheWindowUpAndBack) {
    open(two_tracks(), false);
    RECT before;
    GetWindowRect(hwnd_, &before);
    SendMessageA(hwnd_, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    pump(100);
    RECT rolled;
    GetWindowRect(hwnd_, &rolled);
    EXPECT_EQ(window_->rolled_up.load(), 1);
    // The caption is left: 24 pixels are asked, the system keeps its
    // smallest window height when that is more.
    EXPECT_LE(rolled.bottom - rolled.top, std::max<LONG>(rolled_up_height_limit, GetSystemMetrics(SM_CYMINTRACK)));
    EXPECT_EQ(window_->client_height, window_->content_height.load()) << "the back buffer stays";
    // The point packs screen coordinates, one pixel inside the right edge and halfway down: a
    // window from 100 to 124 is asked at 112. HTBORDER is an edge that cannot be dragged to size.
    EXPECT_EQ(SendMessageA(hwnd_, WM_NCHITTEST, 0, MAKELPARAM(rolled.right - 1, (rolled.top + rolled.bottom) / 2)),
              HTBORDER);
    SendMessageA(hwnd_, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    pump(100);
    RECT after;
    GetWindowRect(hwnd_, &after);
    EXPECT_EQ(window_->rolled_up.load(), 0);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

TEST_F(RealWindow, ClosingWhileTheRefreshThreadDrawsStopsItFirst) {
    for (int round = 0; round < 5; ++round) {
        open(two_tracks(), true);
        ASSERT_TRUE(window_->thread_running.load());
        for (int i = 0; i < 40; ++i) {
            // The two tracks take turns while the level climbs from 0 to 39 * 800 = 31200, so the
            // thread keeps getting meter changes along with the redraw requests.
            window_->feed_meter(2, i % 2, i * 800);
            window_->request_redraw(Rect{0, 0, 600, 650});
            pump(5);
        }
        // The checks follow without pumping messages, so the thread must have ended and the window
        // must be gone by the time close returns.
        window_->close();
        EXPECT_FALSE(window_->thread_running.load());
        EXPECT_FALSE(window_->shell()->exists());
        EXPECT_EQ(FindWindowA("corvanewnd", "corvane"), nullptr);
        // Destroys this round's window before the next open builds another on the same host; after
        // the last round TearDown finds nothing to close.
        window_.reset();
    }
}

} // namespace
} // namespace corvane
