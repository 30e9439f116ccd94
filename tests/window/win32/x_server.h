// The X server's side of a test under wine inside Xvfb: running X tools
// (xwd for screenshots, xdotool for real input) from inside the wine
// process, and reading the screenshot xwd writes.
//
// Wine starts a Unix program from CreateProcess but gives no handle to wait
// on, so each command runs under /bin/sh, which writes its exit status into
// a file when it is done; the test waits for that file.
//
// Threads: the test's thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "window/pixels.h"

namespace corvane::test {

// Runs a shell command line on the Unix side and waits up to `timeout_ms`
// for it to end, dispatching this thread's messages meanwhile. True when it
// ran and exited with 0. The command must not contain double quotes.
bool run_unix(const std::string &command, int timeout_ms = 15000);

// A shell command line started on the Unix side without waiting for it:
// input for a nested modal loop (a popup menu, a file dialog) that this
// thread runs meanwhile, and that must receive the events itself.
class UnixCommand {
public:
    explicit UnixCommand(const std::string &command);
    ~UnixCommand();
    UnixCommand(const UnixCommand &) = delete;
    UnixCommand &operator=(const UnixCommand &) = delete;
    // Whether it has ended; `succeeded` tells how.
    bool ended();
    bool succeeded = false;

private:
    std::string done_;
    bool started_ = false, ended_ = false;
};

// A screenshot: 0x00RRGGBB pixels, rows top first.
struct Screenshot {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Parses an XWD file (ZPixmap of 24 or 32 bits per pixel, either byte
// order, any masks). False, with the reason, when it is not one.
bool parse_xwd(const std::vector<uint8_t> &bytes, Screenshot &out, std::string &error);

// The whole X screen, through xwd -root.
bool take_screenshot(Screenshot &out, std::string &error);

// One X window's own picture (xwd -id), `window` being the X id.
bool take_window_screenshot(unsigned long window, Screenshot &out, std::string &error);

// The rectangle (screen coordinates) of a screenshot, cut to the screen.
Screenshot crop(const Screenshot &shot, const Rect &rect);

// The client area of a window (an HWND) in screen coordinates; empty
// without a window.
Rect client_on_screen(void *window);

// A Unix path as the Windows side names it (Z: is the Unix root).
std::string windows_path(const std::string &unix_path);

} // namespace corvane::test
