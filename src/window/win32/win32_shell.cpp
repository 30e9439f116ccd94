// The mixer window under Windows: window class "corvanewnd", a top-down
// 32-bit DIB section as the back buffer in a memory device context, and a
// window procedure that only translates messages into the MixerWindow's
// handlers. Every decision (sizes, sizing rules, roll-up, what to draw) is
// the MixerWindow's.
//
// The class has CS_OWNDC, so every GetDC of the window would return the one
// device context the paint handler clips; the refresh thread's copies to
// the screen take a DC from the cache instead (DCX_CACHE), so the two
// threads never share a clip. Both copy from the memory DC with the window
// lock held.
//
// Threads: the window thread creates, moves and destroys the window and
// runs its procedure; the refresh thread calls invalidate, validate and
// copy_to_screen (lock held).
#include "platform/win32/windows_include.h"
#include "window/mixer_window.h"

namespace corvane {
namespace {

constexpr const char *window_class_name = "corvanewnd";
constexpr DWORD window_style = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
constexpr DWORD window_ex_style = WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE;

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

HINSTANCE this_module() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&window_procedure), &module);
    return module;
}

RECT win32_rect(const Rect &r) { return RECT{LONG(r.left), LONG(r.top), LONG(r.right), LONG(r.bottom)}; }

class Win32Shell final : public WindowShell {
public:
    explicit Win32Shell(MixerWindow &window) : window_(window) {}
    ~Win32Shell() override {
        destroy();
        free_buffer();
    }

    Size outer_size(int32_t client_width, int32_t client_height) override {
        RECT r{0, 0, LONG(client_width), LONG(client_height)};
        AdjustWindowRectEx(&r, window_style, FALSE, window_ex_style);
        return Size{int32_t(r.right - r.left), int32_t(r.bottom - r.top)};
    }

    bool create(const char *title, void *owner, int32_t outer_width, int32_t outer_height) override {
        if (hwnd_)
            return false;
        HWND made = CreateWindowExA(window_ex_style, window_class_name, title, window_style, CW_USEDEFAULT,
                                    CW_USEDEFAULT, outer_width, outer_height, static_cast<HWND>(owner), nullptr,
                                    this_module(), this);
        return made != nullptr && hwnd_ != nullptr;
    }

    void destroy() override {
        if (hwnd_)
            DestroyWindow(hwnd_); // WM_DESTROY runs on_destroy and clears hwnd_
    }

    bool exists() const override { return hwnd_ != nullptr; }

    Rect outer_rect() override {
        RECT r{};
        if (hwnd_)
            GetWindowRect(hwnd_, &r);
        return Rect{int32_t(r.left), int32_t(r.top), int32_t(r.right), int32_t(r.bottom)};
    }

    Point client_origin() override {
        POINT p{0, 0};
        if (hwnd_)
            ClientToScreen(hwnd_, &p);
        return Point{int32_t(p.x), int32_t(p.y)};
    }

    void move(int32_t left, int32_t top, int32_t width, int32_t height) override {
        if (hwnd_)
            SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void show() override {
        if (hwnd_)
            ShowWindow(hwnd_, SW_SHOWNORMAL);
    }

    void focus() override {
        if (hwnd_)
            SetFocus(hwnd_);
    }

    PixelSurface make_back_buffer(int32_t width, int32_t height) override {
        free_buffer();
        if (!memory_dc_ || width <= 0 || height <= 0)
            return PixelSurface{};
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height; // rows top to bottom
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void *bits = nullptr;
        HBITMAP made = CreateDIBSection(memory_dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!made || !bits) {
            if (made)
                DeleteObject(made);
            return PixelSurface{}; // no back buffer: nothing is drawn
        }
        previous_bitmap_ = SelectObject(memory_dc_, made);
        dib_ = made;
        return PixelSurface{static_cast<uint32_t *>(bits), width, height};
    }

    void invalidate(const Rect &rect) override {
        if (!hwnd_)
            return;
        const RECT r = win32_rect(rect);
        InvalidateRect(hwnd_, &r, FALSE);
    }

    void validate(const Rect &rect) override {
        if (!hwnd_)
            return;
        const RECT r = win32_rect(rect);
        ValidateRect(hwnd_, &r);
    }

    void copy_to_screen(const Rect &rect) override {
        if (!hwnd_ || !memory_dc_ || rect.empty())
            return;
        HDC dc = GetDCEx(hwnd_, nullptr, DCX_CACHE);
        if (!dc)
            return;
        BitBlt(dc, rect.left, rect.top, rect.width(), rect.height(), memory_dc_, rect.left, rect.top, SRCCOPY);
        ReleaseDC(hwnd_, dc);
    }

    // Timers and the capture of the interaction; ending the capture (here or
    // by another window) arrives as WM_CAPTURECHANGED.
    void set_timer(int32_t id, int32_t milliseconds) override {
        if (hwnd_)
            SetTimer(hwnd_, UINT_PTR(id), UINT(milliseconds), nullptr);
    }

    void kill_timer(int32_t id) override {
        if (hwnd_)
            KillTimer(hwnd_, UINT_PTR(id));
    }

    void capture_mouse() override {
        if (hwnd_)
            SetCapture(hwnd_);
    }

    void release_mouse() override {
        if (hwnd_ && GetCapture() == hwnd_)
            ReleaseCapture();
    }

    int32_t desktop_width() override { return GetSystemMetrics(SM_CXSCREEN); }

    void *native_handle() const override { return hwnd_; }

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) {
        switch (message) {
        case WM_SIZE:
            if (wparam != SIZE_MINIMIZED)
                window_.on_client_size(LOWORD(lparam), HIWORD(lparam));
            return 0;
        case WM_PAINT:
            if (window_.rolled_up.load(std::memory_order_relaxed))
                break;
            paint();
            return 0;
        case WM_ERASEBKGND:
            return 1; // the paint copies every pixel
        case WM_SIZING: {
            RECT *r = reinterpret_cast<RECT *>(lparam);
            Rect outer{int32_t(r->left), int32_t(r->top), int32_t(r->right), int32_t(r->bottom)};
            if (!window_.on_sizing(SizingEdge(wparam), outer))
                break;
            *r = win32_rect(outer);
            return TRUE;
        }
        case WM_NCHITTEST:
            return window_.on_hit_test(int32_t(DefWindowProcA(hwnd_, message, wparam, lparam)));
        case WM_WINDOWPOSCHANGING: {
            WINDOWPOS *position = reinterpret_cast<WINDOWPOS *>(lparam);
            if (!(position->flags & SWP_NOSIZE)) {
                int32_t height = position->cy;
                window_.on_position_changing(height);
                position->cy = height;
            }
            break;
        }
        case WM_KEYDOWN:
            if (window_.on_key_down(int32_t(wparam)))
                return 0;
            break;
        case WM_NCLBUTTONDBLCLK:
            if (wparam == HTCAPTION)
                window_.on_caption_double_click();
            break;
        case WM_DESTROY:
            window_.on_destroy();
            free_buffer();
            if (memory_dc_)
                DeleteDC(memory_dc_);
            memory_dc_ = nullptr;
            SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
            hwnd_ = nullptr;
            return 0;
        default:
            break;
        }
        return DefWindowProcA(hwnd_, message, wparam, lparam);
    }

    // WM_NCCREATE: the window knows its shell and the shell its window and
    // memory DC before the first size arrives.
    void attach(HWND window) {
        hwnd_ = window;
        HDC dc = GetDC(window);
        memory_dc_ = CreateCompatibleDC(dc);
        ReleaseDC(window, dc);
    }

private:
    void paint() {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        {
            platform::LockGuard hold(window_.lock);
            if (memory_dc_ && dib_)
                BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                       ps.rcPaint.bottom - ps.rcPaint.top, memory_dc_, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
        }
        EndPaint(hwnd_, &ps);
    }

    void free_buffer() {
        if (dib_ && memory_dc_)
            SelectObject(memory_dc_, previous_bitmap_);
        if (dib_)
            DeleteObject(dib_);
        dib_ = nullptr;
        previous_bitmap_ = nullptr;
    }

    MixerWindow &window_;
    HWND hwnd_ = nullptr;
    HDC memory_dc_ = nullptr;
    HBITMAP dib_ = nullptr;
    HGDIOBJ previous_bitmap_ = nullptr;
};

// Messages come from the system, on the window thread, with whatever stack
// alignment its caller has; nothing thrown leaves.
__attribute__((force_align_arg_pointer)) LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam,
                                                                           LPARAM lparam) {
    try {
        if (message == WM_NCCREATE) {
            auto *created = reinterpret_cast<CREATESTRUCTA *>(lparam);
            auto *shell = static_cast<Win32Shell *>(created->lpCreateParams);
            SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(shell));
            if (shell)
                shell->attach(window);
        }
        auto *shell = reinterpret_cast<Win32Shell *>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (shell)
            return shell->handle(message, wparam, lparam);
    } catch (...) {
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

} // namespace

std::unique_ptr<WindowShell> make_platform_shell(MixerWindow &window) { return std::make_unique<Win32Shell>(window); }

// CS_OWNDC, the arrow cursor, no icon, background brush or menu. A later
// instance registers again; the class that exists already is kept.
void register_window_class() {
    WNDCLASSA c = {};
    c.style = CS_OWNDC; // caption double-clicks arrive without CS_DBLCLKS
    c.lpfnWndProc = window_procedure;
    c.hInstance = this_module();
    c.hCursor = LoadCursor(nullptr, IDC_ARROW);
    c.lpszClassName = window_class_name;
    RegisterClassA(&c);
}

} // namespace corvane
