// corvane.dll's own window, as a host gets it: the library loaded, a
// console created and driven through its slots with the host's callback
// table, the skin found through "BuzzPath". Command "GUI..." opens the real
// window, and the X server's picture of it equals the headless render of a
// console in the same state; destroying the console closes it, and after
// unloading the library none of its threads runs, also when it is loaded a
// second time. (The MSVC-mode host, tests/abi/msvc_host, opens it through
// the 4-byte double-click handler.)
#include "window/win32/dll_console.h"
#include "window/win32/real_window.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace corvane::test {
namespace {

constexpr int tracks = 8;

// The screen's client area against the render of a new console's state:
// every parameter at its default, no meter lit. The strip names are the
// machine's, so they are left out.
Comparison compare_with_new_console(const DllConsole &c, const std::string &name) {
    skintool::Scene scene;
    scene.tracks = tracks;
    Comparison result;
    skintool::Picture expected;
    if (!skintool::render_scene(default_skin(), scene, expected, result.error)) return result;
    for (int attempt = 0; attempt < 20; ++attempt) {
        pump(100);
        Screenshot screen;
        if (!take_screenshot(screen, result.error)) return result;
        const Screenshot shown = crop(screen, c.client_on_screen());
        result = Comparison{};
        result.width = shown.width;
        result.height = shown.height;
        if (shown.width != expected.width || shown.height != expected.height) {
            result.differing = -1;
            result.first = "the client area is " + std::to_string(shown.width) + " x " + std::to_string(shown.height);
            continue;
        }
        for (int32_t y = 0; y < shown.height; ++y)
            for (int32_t x = 0; x < shown.width; ++x) {
                bool in_text = false;
                for (const Rect &r : expected.text_boxes)
                    in_text = in_text || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
                const uint32_t want = expected.pixels[size_t(y) * size_t(expected.width) + size_t(x)] & 0xffffffu;
                if (shown.at(x, y) == want) continue;
                if (in_text)
                    ++result.differing_in_text;
                else if (result.differing++ == 0)
                    result.first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        if (result.differing == 0) break;
    }
    save_screen_area(c.client_on_screen(), name);
    return result;
}

class DllWindow : public HostFolderSuite {};

TEST_F(DllWindow, CommandGuiOpensTheWindowThatTheHeadlessRenderDraws) {
    DllConsole c;
    ASSERT_NE(c.machine, nullptr) << "corvane.dll beside the test";
    EXPECT_EQ(c.window(), nullptr);
    c.machine->command(command_gui);
    HWND h = c.window();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(IsWindowVisible(h));
    c.tick();
    const Comparison shown = compare_with_new_console(c, "dll-gui");
    EXPECT_TRUE(shown.error.empty()) << shown.error;
    EXPECT_EQ(shown.differing, 0) << shown.first << " and " << shown.differing - 1 << " more";
    // Again: the same window comes to the front, no second one is made.
    c.machine->command(command_gui);
    EXPECT_EQ(c.window(), h);
    c.destroy();
    EXPECT_FALSE(IsWindow(h));
}

// A host that unloads unused machines loads the library again later: the
// second load makes its windows as the first did, and neither leaves a
// thread behind.
TEST_F(DllWindow, ASecondLoadMakesItsWindowsAgainAndNeitherLeavesAThread) {
    const int threads = thread_count();
    for (int load = 1; load <= 2; ++load) {
        DllConsole c;
        ASSERT_NE(c.machine, nullptr);
        c.machine->command(command_gui);
        HWND h = c.window();
        ASSERT_NE(h, nullptr) << "load " << load;
        EXPECT_EQ(thread_count(), threads + 1) << "load " << load; // the refresh thread
        if (load == 2) {
            const Comparison shown = compare_with_new_console(c, "dll-reloaded");
            EXPECT_EQ(shown.differing, 0) << shown.first << " and " << shown.differing - 1 << " more";
        }
        c.destroy();
        EXPECT_FALSE(IsWindow(h)) << "load " << load;
        c.unload();
        EXPECT_EQ(thread_count(), threads) << "load " << load;
    }
}

} // namespace
} // namespace corvane::test
