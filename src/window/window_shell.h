// The operating-system side of the mixer window, as the portable window
// sees it: one top-level window with a back buffer. Under Windows it is a
// thin translation to Win32 (window class "corvanewnd", a DIB section as
// back buffer); the headless shell (headless_shell.h) keeps the pixels in
// memory and records what would reach the screen, so that everything runs
// natively and in tests.
//
// Every decision (sizes, sizing rules, roll-up, what to draw) is the
// MixerWindow's; a shell only does what it is told and passes the system's
// events on to the MixerWindow's on_* handlers, on the window thread, as
// they happen.
//
// Threads: create, destroy, move, show, the geometry queries, timers and
// mouse capture on the window thread; make_back_buffer with the window lock
// held on the window thread; invalidate, validate and copy_to_screen with
// the window lock held, on the refresh thread or the window thread.
#pragma once

#include <cstdint>
#include <memory>

#include "window/pixels.h"

namespace corvane {

class MixerWindow;

struct Size {
    int32_t width = 0;
    int32_t height = 0;
};

struct Point {
    int32_t x = 0;
    int32_t y = 0;
};

class WindowShell {
public:
    virtual ~WindowShell() = default;

    // Outer size of a window with this client size (caption, sizing frame,
    // tool-window edges; no menu).
    virtual Size outer_size(int32_t client_width, int32_t client_height) = 0;
    // Creates and keeps the window: a tool window with caption, system menu
    // and sizing frame (no minimise or maximise box), at the system's default
    // position, `owner` its owner. The shell calls on_client_size as the
    // system reports the first size. False when it cannot be created.
    virtual bool create(const char *title, void *owner, int32_t outer_width, int32_t outer_height) = 0;
    // Destroys the window; on_destroy runs before it returns. Nothing
    // happens when there is none.
    virtual void destroy() = 0;
    virtual bool exists() const = 0;

    // The window's outer rectangle and its client area's origin, in screen
    // coordinates.
    virtual Rect outer_rect() = 0;
    virtual Point client_origin() = 0;
    // Moves and sizes the outer window (on_position_changing may limit it,
    // on_client_size follows when the client size changed).
    virtual void move(int32_t left, int32_t top, int32_t width, int32_t height) = 0;
    virtual void show() = 0;
    virtual void focus() = 0;

    // Replaces the back buffer by one of the client size; an empty surface
    // when it cannot be made (then nothing is drawn).
    virtual PixelSurface make_back_buffer(int32_t width, int32_t height) = 0;

    // The paint handler will copy this client rectangle to the screen.
    virtual void invalidate(const Rect &rect) = 0;
    // The rectangle needs no painting any more.
    virtual void validate(const Rect &rect) = 0;
    // Copies a client rectangle of the back buffer to the screen now,
    // without a paint message.
    virtual void copy_to_screen(const Rect &rect) = 0;
    // The same for several rectangles at once (a meter refresh's changed
    // rows): a shell may share the work of reaching the screen among them.
    virtual void copy_rects_to_screen(const Rect *rects, int32_t count) {
        for (int32_t i = 0; i < count; ++i) copy_to_screen(rects[i]);
    }

    // ---- what the interaction needs --------------------------------------
    // Starts (or restarts) a timer of the window: on_timer(id) comes every
    // `milliseconds` until it is killed. Killing a timer that does not run
    // does nothing.
    virtual void set_timer(int32_t id, int32_t milliseconds) = 0;
    virtual void kill_timer(int32_t id) = 0;
    // Mouse capture: every mouse event goes to this window until released.
    // When the capture ends for any reason (released here or taken by
    // another window) the shell reports on_capture_lost, as the system does.
    virtual void capture_mouse() = 0;
    virtual void release_mouse() = 0;
    // Width of the desktop in pixels (where dialogs may be placed).
    virtual int32_t desktop_width() = 0;
    // The operating-system window (the dialogs' owner); null when there is
    // none.
    virtual void *native_handle() const = 0;
};

// Makes the shell of this platform for a window (Windows: the Win32 shell;
// natively the headless shell).
std::unique_ptr<WindowShell> make_platform_shell(MixerWindow &window);
using ShellFactory = std::unique_ptr<WindowShell> (*)(MixerWindow &window);

// Registers the window class once per process (Windows); natively nothing.
void register_window_class();

} // namespace corvane
