/*
 * Shows a scene in a real MixerWindow and compares its pixels on the screen with the headless
 * render of the same scene. The constructor puts the scene's state into host and window, open()
 * shows the window and feeds the meter levels, and compare_with_render() takes screenshots until
 * one matches or the time is up, then writes the pictures to the log folder. Waiting is done by
 * pumping messages, as a window on this thread cannot paint otherwise.
 */
#include "window/win32/real_window.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>

namespace corvane::test {
namespace {

using skintool::MeterLevel;
using skintool::Picture;
using skintool::StripName;

// Groups and tracks are fed one level, the left one; right counts for the master alone.
void feed(MixerWindow &w, const StripName &s, int32_t left, int32_t right) {
    switch (s.kind) {
    case StripKind::master:
        w.feed_meter(0, 0, left);
        w.feed_meter(0, 1, right);
        break;
    case StripKind::group: w.feed_meter(1, s.index, left); break;
    case StripKind::track: w.feed_meter(2, s.index, left); break;
    }
}

std::string log_path(const std::string &file) {
    const std::string dir = windows_path(CORVANE_LOG_DIR);
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir + "\\" + file;
}

// Right and bottom edges are outside: a box from 10 to 20 holds x 10 to 19.
bool inside(const std::vector<Rect> &boxes, int32_t x, int32_t y) {
    for (const Rect &r : boxes)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

} // namespace

const SkinDescription &default_skin() {
    // Loaded on the first call and kept until the program ends, so references to it stay valid.
    // The return type leaves no way to report an error, hence the abort.
    static std::unique_ptr<SkinDescription> skin = load_skin_description(CORVANE_SKIN_ARCHIVE, nullptr, nullptr);
    if (!skin) std::abort();
    return *skin;
}

void pump(int ms) {
    const DWORD end = GetTickCount() + DWORD(ms);
    MSG message;
    for (;;) {
        // Empties the queue before waiting, because the wait below reacts to newly arrived input,
        // not to messages an earlier peek left unread. Even pump(0) dispatches what is already
        // queued.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // The signed difference survives the wrap of GetTickCount: with end at 0x10 and the count
        // at 0xFFFFFFF0, 32 ms are left.
        const int32_t left = int32_t(end - GetTickCount());
        if (left <= 0) return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(left), QS_ALLINPUT);
    }
}

RealWindow::RealWindow(const skintool::Scene &s) : scene(s) {
    register_window_class();
    host.tracks = scene.tracks;
    std::string error;
    // A refused parameter ends the run, since the window would otherwise show another state than
    // the render.
    for (const auto &[name, value] : scene.parameters)
        if (!host.set(name, value, error)) std::abort();
    window_ = std::make_unique<MixerWindow>(host, default_skin());
    MixerWindow &w = *window_;
    w.set_track_count(scene.tracks);
    for (int32_t part : scene.hidden_parts) w.parts[part].hidden = 1;
    for (const StripName &d : scene.docked) w.strip(d.kind, d.index).docked = 1;
    for (const auto &[strip, slot] : scene.bound) w.mirror_binding(strip.kind, strip.index, slot, 1);
    w.sync_from_engine();
    // Peaks hold until clicked away, so that the picture does not depend on
    // how many refreshes ran before the screenshot.
    w.vu_mode.store(int32_t(VuMode::click_reset));
}

RealWindow::~RealWindow() {
    window_->close();
    window_.reset();
    pump(50);
}

void RealWindow::open() {
    window_->open();
    // Pictures are taken from the screen, so a window lying in front would be in them.
    if (HWND h = handle()) SetForegroundWindow(h);
    feed_meters();
    pump(200);
}

void RealWindow::feed_meters() {
    MixerWindow &w = *window_;
    // Every meter drawn since it was fed: its interval maximum is taken.
    auto all_drawn = [&] {
        // Zero counts as drawn, so a meter whose maximum is already 0 does not hold up the wait.
        bool drawn = w.master.meters[0].interval_max.load() == 0 && w.master.meters[1].interval_max.load() == 0;
        for (const StripView &g : w.groups) drawn = drawn && g.meters[0].interval_max.load() == 0;
        for (int32_t t = 0; t < scene.tracks; ++t) drawn = drawn && w.tracks[t].meters[0].interval_max.load() == 0;
        return drawn;
    };
    // One refresh interval after the other, as the render has them: the
    // meters show the last interval's levels, the peak marks the highest.
    for (const std::vector<MeterLevel> &interval : scene.meters) {
        for (const MeterLevel &m : interval) {
            if (!m.all) {
                feed(*window_, m.strip, m.left, m.right);
                continue;
            }
            feed(*window_, StripName{StripKind::master, 0}, m.left, m.right);
            for (int32_t g = 0; g < 4; ++g) feed(*window_, StripName{StripKind::group, g}, m.left, m.left);
            for (int32_t t = 0; t < scene.tracks; ++t) feed(*window_, StripName{StripKind::track, t}, m.left, m.left);
        }
        // Without this wait two intervals would run together: 100 followed by 40 would leave a
        // maximum of 100, and the meter would not show 40.
        pump_until(all_drawn, 3000);
    }
}

HWND RealWindow::handle() const {
    const Win32Shell *shell = static_cast<const Win32Shell *>(window_->shell());
    return shell ? shell->handle() : nullptr;
}

Rect RealWindow::client_on_screen() const { return corvane::test::client_on_screen(handle()); }

Comparison compare_with_render(RealWindow &w, const skintool::Scene &scene, const std::string &name, int ms) {
    Comparison result;
    Picture expected;
    if (!skintool::render_scene(default_skin(), scene, expected, result.error)) return result;
    Screenshot shown;
    const DWORD end = GetTickCount() + DWORD(ms);
    for (;;) {
        pump(100);
        const Rect client = w.client_on_screen();
        Screenshot screen;
        if (!take_screenshot(screen, result.error)) return result;
        shown = crop(screen, client);
        // Starts each attempt afresh, so that counts from an earlier screenshot do not add up.
        result = Comparison{};
        result.width = shown.width;
        result.height = shown.height;
        if (shown.width != expected.width || shown.height != expected.height) {
            // The -1 marks a size mismatch; being nonzero, it keeps the loop trying and has the
            // render saved below.
            result.differing = -1;
            result.first = "the client area is " + std::to_string(shown.width) + " x " + std::to_string(shown.height) +
                           ", the render " + std::to_string(expected.width) + " x " + std::to_string(expected.height);
        } else {
            for (int32_t y = 0; y < shown.height; ++y)
                for (int32_t x = 0; x < shown.width; ++x) {
                    // Rows lie one after the other: at width 640, pixel (3, 2) is entry 1283. The
                    // mask drops the top byte and leaves the 24 colour bits.
                    const uint32_t want = expected.pixels[size_t(y) * size_t(expected.width) + size_t(x)] & 0xffffffu;
                    const uint32_t got = shown.at(x, y);
                    if (want == got) continue;
                    if (inside(expected.text_boxes, x, y)) {
                        // Counted apart, so differences in text alone still end the loop as a
                        // match.
                        ++result.differing_in_text;
                        continue;
                    }
                    if (result.differing++ == 0) {
                        char text[96];
                        std::snprintf(text, sizeof text, "(%d, %d): screen %06x, render %06x", x, y, got, want);
                        result.first = text;
                    }
                }
        }
        // Checked after comparing, so at least one screenshot is judged even when ms is 0.
        if (result.differing == 0 || int32_t(end - GetTickCount()) <= 0) break;
    }
    Picture picture;
    picture.width = shown.width;
    picture.height = shown.height;
    picture.pixels = shown.pixels;
    skintool::write_picture_png(picture, log_path("window-wine-" + name + ".png"));
    // The render beside the screenshot when they differ; none left from an
    // earlier run when they agree.
    const std::string render = log_path("window-wine-" + name + "-render.png");
    if (result.differing != 0)
        skintool::write_picture_png(expected, render);
    else
        DeleteFileA(render.c_str());
    return result;
}

void save_screen_area(const Rect &rect, const std::string &name) {
    Screenshot screen;
    std::string error;
    if (!take_screenshot(screen, error)) return;
    save_screenshot(crop(screen, rect), name);
}

void save_screenshot(const Screenshot &shot, const std::string &name) {
    Picture picture;
    picture.width = shot.width;
    picture.height = shot.height;
    picture.pixels = shot.pixels;
    skintool::write_picture_png(picture, log_path("window-wine-" + name + ".png"));
}

int thread_count() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry = {};
    // Thread32First fails unless dwSize is set beforehand.
    entry.dwSize = sizeof entry;
    int count = 0;
    const DWORD self = GetCurrentProcessId();
    // The snapshot lists the threads of the whole system, whatever process id is passed, so the
    // owner is compared here.
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == self) ++count;
    CloseHandle(snapshot);
    return count;
}

} // namespace corvane::test
