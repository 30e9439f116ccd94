// The mixer window's Win32 shell: one top-level tool window of the class
// "corvanewnd" whose client area shows a DIB section, the back buffer the
// portable window draws into. The window procedure only translates the
// system's messages into the MixerWindow's on_* handlers and back; every
// decision (sizes, the sizing rules, roll-up, what to draw) is the
// MixerWindow's.
//
// Device contexts: the class has its own DC (CS_OWNDC), which the paint
// handler gets from BeginPaint with the clip set to the update region. The
// refresh thread's screen copies therefore never use it: each copy takes a
// DC of the system's cache (GetDCEx with DCX_CACHE), whose clip is the
// window's visible region whatever the paint handler does meanwhile, and
// releases it right after. The memory DC that holds the DIB section is used
// by both threads, always with the window lock held.
//
// Threads: create, destroy, move, show, focus, the geometry queries, timers
// and the mouse capture on the window thread (the thread that runs the
// window's messages);
// make_back_buffer with the window lock held on the window thread;
// invalidate, validate and copy_to_screen with the window lock held on the
// refresh thread or the window thread.
#pragma once

#include <atomic>

#include "platform/win32/windows_include.h"
#include "window/window_shell.h"

namespace corvane {

// Styles of the mixer window: caption, system menu and sizing frame (no
// minimise or maximise box); a tool window with a raised edge.
constexpr DWORD mixer_window_style = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
constexpr DWORD mixer_window_ex_style = WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE;
constexpr const char *mixer_window_class = "corvanewnd";

class Win32Shell final : public WindowShell {
public:
    explicit Win32Shell(MixerWindow &window) : window_(window) {}
    ~Win32Shell() override;
    Win32Shell(const Win32Shell &) = delete;
    Win32Shell &operator=(const Win32Shell &) = delete;

    Size outer_size(int32_t client_width, int32_t client_height) override;
    bool create(const char *title, void *owner, int32_t outer_width, int32_t outer_height) override;
    void destroy() override;
    bool exists() const override { return handle() != nullptr; }
    Rect outer_rect() override;
    Point client_origin() override;
    void move(int32_t left, int32_t top, int32_t width, int32_t height) override;
    void show() override;
    void focus() override;
    PixelSurface make_back_buffer(int32_t width, int32_t height) override;
    void invalidate(const Rect &rect) override;
    void validate(const Rect &rect) override;
    void copy_to_screen(const Rect &rect) override;
    void copy_rects_to_screen(const Rect *rects, int32_t count) override;
    // Timers and the capture of the interaction; the end of the capture
    // (here or by another window) arrives as WM_CAPTURECHANGED.
    void set_timer(int32_t id, int32_t milliseconds) override;
    void kill_timer(int32_t id) override;
    void capture_mouse() override;
    void release_mouse() override;
    int32_t desktop_width() override { return GetSystemMetrics(SM_CXSCREEN); }
    void *native_handle() const override { return handle(); }

    HWND handle() const { return window_handle_.load(std::memory_order_acquire); }

    // The window procedure's work, one message at a time (window thread).
    LRESULT dispatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

private:
    void on_create(HWND window);
    void paint(HWND window);
    void release_back_buffer();

    MixerWindow &window_;
    // Written by the window thread at creation and destruction, read by the
    // refresh thread for its copies.
    std::atomic<HWND> window_handle_{nullptr};
    HDC memory_dc_ = nullptr;
    HBITMAP dib_ = nullptr;
    HGDIOBJ previous_bitmap_ = nullptr;
    bool sized_ = false; // a client size reached the window since creation
};

// The class's window procedure: realigns the stack (the host guarantees
// only 4 bytes), catches everything and hands the message to the shell
// whose window it is.
LRESULT CALLBACK mixer_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The module whose window class the shell registers and creates its windows
// with (the DLL, or the executable the shell is linked into).
HINSTANCE shell_module();

} // namespace corvane
