// Fixtures of the tests that open the real mixer window under wine: the
// default skin, a window over the skin tool's scene host (the machine's
// side: value blocks with every default, strip names), put into the state
// of a scene exactly as `corvane-skin render` draws it, a message pump, and
// comparing the X server's picture of the client area with the headless
// render of the same scene.
//
// Threads: the test's thread is the window thread; it pumps the window's
// messages whenever it waits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "window/win32/win32_shell.h"
#include "window/win32/x_server.h"
#include "window_scene.h"

namespace corvane::test {

const SkinDescription &default_skin();

// Dispatches this thread's messages for `ms` milliseconds.
void pump(int ms);
// Dispatches messages until `done()` or `ms` milliseconds have passed;
// true when done.
template <class Done> bool pump_until(Done done, int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
        if (done()) return true;
        pump(10);
    }
    return done();
}

// The window of a scene's machine, opened for real through the Win32 shell.
class RealWindow {
public:
    explicit RealWindow(const skintool::Scene &scene);
    ~RealWindow();

    // Opens it, feeds the scene's meters and waits until the refresh
    // thread has drawn them.
    void open();
    void feed_meters();
    MixerWindow &window() { return *window_; }
    HWND handle() const;
    // The client area in screen coordinates.
    Rect client_on_screen() const;

    skintool::SceneHost host;
    skintool::Scene scene;

private:
    std::unique_ptr<MixerWindow> window_;
};

// What a comparison of the screen with the headless render found.
struct Comparison {
    int32_t width = 0, height = 0; // of the client area on screen
    int64_t differing = 0;         // pixels, outside the text boxes
    int64_t differing_in_text = 0; // pixels inside them (fonts may differ)
    std::string error;             // why nothing could be compared
    std::string first;             // the first differing pixel, in words
};

// Takes screenshots of the window's client area until it equals the
// headless render of `scene` (the window's refresh thread and wine's
// screen updates take a moment) or `ms` milliseconds have passed. Keeps the
// last screenshot as build/logs/window-wine-<name>.png, and the headless
// render beside it when they differ.
Comparison compare_with_render(RealWindow &w, const skintool::Scene &scene, const std::string &name, int ms = 4000);

// Keeps a rectangle of the screen as build/logs/window-wine-<name>.png.
void save_screen_area(const Rect &rect, const std::string &name);
// Keeps a screenshot as build/logs/window-wine-<name>.png.
void save_screenshot(const Screenshot &shot, const std::string &name);

// Threads of this process (Toolhelp).
int thread_count();

} // namespace corvane::test
