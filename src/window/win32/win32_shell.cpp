#include "window/win32/win32_shell.h"

#include "window/mixer_window.h"

namespace corvane {
namespace {

RECT to_rect(const Rect &r) { return RECT{r.left, r.top, r.right, r.bottom}; }
Rect from_rect(const RECT &r) { return Rect{int32_t(r.left), int32_t(r.top), int32_t(r.right), int32_t(r.bottom)}; }

Win32Shell *shell_of(HWND window) { return reinterpret_cast<Win32Shell *>(GetWindowLongPtrA(window, GWLP_USERDATA)); }

// A mouse message as the window's handlers take it: the client point (signed:
// a captured drag may leave the client area), the same point on the screen,
// and the modifier keys the message reports.
PointerEvent pointer_event(HWND window, WPARAM wparam, LPARAM lparam) {
    PointerEvent event;
    event.client = Point{int32_t(short(LOWORD(lparam))), int32_t(short(HIWORD(lparam)))};
    POINT screen{event.client.x, event.client.y};
    ClientToScreen(window, &screen);
    event.screen = Point{int32_t(screen.x), int32_t(screen.y)};
    event.shift = (wparam & MK_SHIFT) != 0;
    event.ctrl = (wparam & MK_CONTROL) != 0;
    return event;
}

} // namespace

// The host calls in with a 4-byte aligned stack; nothing thrown leaves.
__attribute__((force_align_arg_pointer)) LRESULT CALLBACK mixer_window_procedure(HWND window, UINT message,
                                                                                 WPARAM wparam, LPARAM lparam) {
    try {
        if (message == WM_NCCREATE) {
            const CREATESTRUCTA *create = reinterpret_cast<const CREATESTRUCTA *>(lparam);
            SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        if (Win32Shell *shell = shell_of(window)) return shell->dispatch(window, message, wparam, lparam);
    } catch (...) {}
    return DefWindowProcA(window, message, wparam, lparam);
}

Win32Shell::~Win32Shell() { destroy(); }

Size Win32Shell::outer_size(int32_t client_width, int32_t client_height) {
    RECT r{0, 0, client_width, client_height};
    AdjustWindowRectEx(&r, mixer_window_style, FALSE, mixer_window_ex_style);
    return Size{int32_t(r.right - r.left), int32_t(r.bottom - r.top)};
}

bool Win32Shell::create(const char *title, void *owner, int32_t outer_width, int32_t outer_height) {
    if (handle()) return false;
    sized_ = false;
    HWND made = CreateWindowExA(mixer_window_ex_style, mixer_window_class, title ? title : "", mixer_window_style,
                                CW_USEDEFAULT, CW_USEDEFAULT, outer_width, outer_height, static_cast<HWND>(owner),
                                nullptr, shell_module(), this);
    if (!made) return false;
    // The system reports the first size while it creates the window; should
    // it not, the back buffer is made for the size the window has.
    if (!sized_) {
        RECT client{};
        GetClientRect(made, &client);
        window_.on_client_size(int32_t(client.right), int32_t(client.bottom));
        sized_ = true;
    }
    return true;
}

void Win32Shell::destroy() {
    if (HWND window = handle()) DestroyWindow(window);
}

Rect Win32Shell::outer_rect() {
    RECT r{};
    if (HWND window = handle()) GetWindowRect(window, &r);
    return from_rect(r);
}

Point Win32Shell::client_origin() {
    POINT p{0, 0};
    if (HWND window = handle()) ClientToScreen(window, &p);
    return Point{int32_t(p.x), int32_t(p.y)};
}

void Win32Shell::move(int32_t left, int32_t top, int32_t width, int32_t height) {
    if (HWND window = handle()) SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Shell::show() {
    if (HWND window = handle()) ShowWindow(window, SW_SHOWNORMAL);
}

void Win32Shell::focus() {
    if (HWND window = handle()) SetFocus(window);
}

void Win32Shell::release_back_buffer() {
    if (memory_dc_ && previous_bitmap_) SelectObject(memory_dc_, previous_bitmap_);
    previous_bitmap_ = nullptr;
    if (dib_) DeleteObject(dib_);
    dib_ = nullptr;
}

PixelSurface Win32Shell::make_back_buffer(int32_t width, int32_t height) {
    release_back_buffer();
    if (!memory_dc_ || width <= 0 || height <= 0) return PixelSurface{};
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER); // 40
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows top to bottom
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP dib = CreateDIBSection(memory_dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib || !bits) {
        if (dib) DeleteObject(dib);
        return PixelSurface{};
    }
    dib_ = dib;
    previous_bitmap_ = SelectObject(memory_dc_, dib);
    return PixelSurface{static_cast<uint32_t *>(bits), width, height};
}

void Win32Shell::invalidate(const Rect &rect) {
    HWND window = handle();
    if (!window || rect.empty()) return;
    const RECT r = to_rect(rect);
    InvalidateRect(window, &r, FALSE);
}

void Win32Shell::validate(const Rect &rect) {
    HWND window = handle();
    if (!window || rect.empty()) return;
    const RECT r = to_rect(rect);
    ValidateRect(window, &r);
}

void Win32Shell::copy_to_screen(const Rect &rect) { copy_rects_to_screen(&rect, 1); }

void Win32Shell::copy_rects_to_screen(const Rect *rects, int32_t count) {
    HWND window = handle();
    if (!window || !memory_dc_ || count <= 0) return;
    // A cache DC, not the class's own one: the paint handler may be
    // painting through that with its clip cut to the update region. One
    // for all the rectangles: taking and giving back a DC costs more than
    // a meter's few rows.
    HDC screen = GetDCEx(window, nullptr, DCX_CACHE);
    if (!screen) return;
    for (int32_t i = 0; i < count; ++i) {
        const Rect &r = rects[i];
        if (!r.empty()) BitBlt(screen, r.left, r.top, r.width(), r.height(), memory_dc_, r.left, r.top, SRCCOPY);
    }
    ReleaseDC(window, screen);
}

void Win32Shell::set_timer(int32_t id, int32_t milliseconds) {
    if (HWND window = handle()) SetTimer(window, UINT_PTR(id), UINT(milliseconds), nullptr);
}

void Win32Shell::kill_timer(int32_t id) {
    if (HWND window = handle()) KillTimer(window, UINT_PTR(id));
}

void Win32Shell::capture_mouse() {
    if (HWND window = handle()) SetCapture(window);
}

void Win32Shell::release_mouse() {
    HWND window = handle();
    if (window && GetCapture() == window) ReleaseCapture();
}

void Win32Shell::on_create(HWND window) {
    HDC own = GetDC(window);
    memory_dc_ = CreateCompatibleDC(own);
    ReleaseDC(window, own);
}

void Win32Shell::paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (dc) {
        platform::LockGuard hold(window_.lock);
        const RECT &r = ps.rcPaint;
        if (memory_dc_ && r.right > r.left && r.bottom > r.top)
            BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory_dc_, r.left, r.top, SRCCOPY);
    }
    EndPaint(window, &ps);
}

LRESULT Win32Shell::dispatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_NCCREATE: window_handle_.store(window, std::memory_order_release); break;
    case WM_CREATE:
        on_create(window);
        if (!memory_dc_) return -1; // nothing could ever be shown: creation fails
        return 0;
    case WM_SIZE:
        sized_ = true;
        if (wparam != SIZE_MINIMIZED) window_.on_client_size(int32_t(LOWORD(lparam)), int32_t(HIWORD(lparam)));
        return 0;
    case WM_PAINT:
        if (window_.rolled_up.load(std::memory_order_relaxed)) break;
        paint(window);
        return 0;
    case WM_ERASEBKGND: return 1; // the paint copies every pixel
    case WM_SIZING: {
        RECT *dragged = reinterpret_cast<RECT *>(lparam);
        Rect r = from_rect(*dragged);
        if (!window_.on_sizing(SizingEdge(int32_t(wparam)), r)) break;
        *dragged = to_rect(r);
        return TRUE;
    }
    case WM_NCHITTEST: return window_.on_hit_test(int32_t(DefWindowProcA(window, message, wparam, lparam)));
    case WM_WINDOWPOSCHANGING: {
        // The system's own limits (the smallest frame it allows) first, then
        // the window's: a rolled-up window stays at its caption.
        const LRESULT result = DefWindowProcA(window, message, wparam, lparam);
        WINDOWPOS *position = reinterpret_cast<WINDOWPOS *>(lparam);
        if (!(position->flags & SWP_NOSIZE)) {
            int32_t height = position->cy;
            window_.on_position_changing(height);
            position->cy = height;
        }
        return result;
    }
    case WM_NCLBUTTONDBLCLK:
        if (wparam == HTCAPTION) window_.on_caption_double_click();
        break; // then the system's handling
    case WM_KEYDOWN:
        if (window_.on_key_down(int32_t(wparam))) return 0;
        break; // keys the window does not use get the system's handling
    case WM_MOUSEMOVE: window_.on_mouse_move(pointer_event(window, wparam, lparam)); return 0;
    case WM_LBUTTONDOWN: window_.on_left_button_down(pointer_event(window, wparam, lparam)); return 0;
    case WM_LBUTTONUP: window_.on_left_button_up(pointer_event(window, wparam, lparam)); return 0;
    case WM_RBUTTONDOWN: window_.on_right_button_down(pointer_event(window, wparam, lparam)); return 0;
    case WM_CAPTURECHANGED:
        // Another window took the mouse (or ours was released): a drag ends
        // where it is.
        window_.on_capture_lost();
        return 0;
    case WM_TIMER:
        if (wparam == UINT_PTR(tooltip_show_timer) || wparam == UINT_PTR(tooltip_recent_timer)) {
            window_.on_timer(int32_t(wparam));
            return 0;
        }
        break;
    case WM_DESTROY:
        // The window waits for its refresh thread before the back buffer goes.
        window_.on_destroy();
        release_back_buffer();
        if (memory_dc_) DeleteDC(memory_dc_);
        memory_dc_ = nullptr;
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        window_handle_.store(nullptr, std::memory_order_release);
        break;
    default: break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

} // namespace corvane
