// The headless window: a WindowShell with no operating-system window. It
// owns a back buffer of the client size and a "screen" of the same size,
// and records every invalidation, validation and screen copy, so that
// opening, the refresh thread, sizing and roll-up run natively, in tests
// and under the sanitizers. It is the native build's window; tests also
// hand it to a window in the Windows build.
//
// It behaves like the system where the window relies on it: creation and
// every move that changes the client size report the new size
// (on_client_size) before returning; a move asks on_position_changing
// first; the outer window is never lower than its frame and caption, and,
// with `screen_width` set, never wider than that; paint() is the paint
// message (copies what is invalid to the screen, under the window lock,
// unless rolled up); timers run only when fired (fire_timer), and ending
// the capture, here or by another window (take_capture), reports
// on_capture_lost at once.
//
// Threads: the shell operations as WindowShell says; paint, the user's
// actions (drag_frame, double_click_caption) and the queries on the window
// thread or a test's thread; the records are guarded by a lock of their
// own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "window/window_layout.h"
#include "window/window_shell.h"

namespace corvane {

class HeadlessShell final : public WindowShell {
public:
    // Frame of a tool window with caption and sizing border.
    static constexpr int32_t frame_left = 4, frame_right = 4, frame_top = 20, frame_bottom = 4;

    explicit HeadlessShell(MixerWindow &window) : window_(window) {}

    // Settings a test may change before the window opens.
    int32_t screen_width = 0;   // widest outer window the system allows; 0 no limit
    int32_t desktop = 1920;     // desktop width the dialogs are placed in
    bool refuse_create = false; // window creation fails
    bool refuse_buffer = false; // the back buffer cannot be made

    Size outer_size(int32_t client_width, int32_t client_height) override;
    bool create(const char *title, void *owner, int32_t outer_width, int32_t outer_height) override;
    void destroy() override;
    bool exists() const override { return exists_; }
    Rect outer_rect() override { return outer_; }
    Point client_origin() override { return Point{outer_.left + frame_left, outer_.top + frame_top}; }
    void move(int32_t left, int32_t top, int32_t width, int32_t height) override;
    void show() override { shown_ = true; }
    void focus() override {}
    PixelSurface make_back_buffer(int32_t width, int32_t height) override;
    void invalidate(const Rect &rect) override;
    void validate(const Rect &rect) override;
    void copy_to_screen(const Rect &rect) override;
    void set_timer(int32_t id, int32_t milliseconds) override;
    void kill_timer(int32_t id) override;
    void capture_mouse() override;
    void release_mouse() override;
    int32_t desktop_width() override { return desktop; }
    void *native_handle() const override { return exists_ ? const_cast<HeadlessShell *>(this) : nullptr; }

    // ---- the system's side ---------------------------------------------
    // The paint message: what is invalid goes to the screen.
    void paint();
    // The user drags an edge or corner to `proposed`: the sizing rules set
    // it back, then the window takes the size.
    void drag_frame(SizingEdge edge, const Rect &proposed);
    // A double click on the caption; a key pressed in the window.
    void double_click_caption();
    void key_down(int32_t key);
    // What the frame answers at a point: the system's code, passed through
    // the window's hit test.
    int32_t hit_test(int32_t system_code) const;
    // A running timer comes due: on_timer, as the system's timer message
    // (nothing when the timer does not run). True when it ran.
    bool fire_timer(int32_t id);
    // Another window takes the mouse capture.
    void take_capture();

    // ---- records ---------------------------------------------------------
    const std::string &title() const { return title_; }
    void *owner() const { return owner_; }
    bool shown() const { return shown_; }
    int32_t created_count() const { return created_; }
    Size client_size() const;
    // The interval of a running timer, 0 when it does not run.
    int32_t timer_interval(int32_t id) const;
    bool captured() const { return captured_; }
    std::vector<Rect> invalidations();
    std::vector<Rect> screen_copies();
    void clear_records();
    // The screen's pixels (client size, rows top first), and the union of
    // what is invalid and not yet painted.
    std::vector<uint32_t> screen();
    Rect invalid_area();
    // The back buffer's pixels as they are now.
    const std::vector<uint32_t> &back_buffer_pixels() const { return buffer_; }

private:
    void copy(const Rect &rect); // back buffer to screen; records lock held

    MixerWindow &window_;
    bool exists_ = false;
    bool shown_ = false;
    int32_t created_ = 0;
    std::string title_;
    void *owner_ = nullptr;
    Rect outer_;
    std::vector<uint32_t> buffer_;
    std::vector<uint32_t> screen_;
    int32_t buffer_width_ = 0, buffer_height_ = 0;
    platform::ReentrantLock records_lock_;
    Rect invalid_;
    std::vector<Rect> invalidations_;
    std::vector<Rect> copies_;
    struct Timer {
        int32_t id;
        int32_t milliseconds;
    };
    std::vector<Timer> timers_; // window thread
    bool captured_ = false;
};

} // namespace corvane
