// The deferred track question on Windows: a hidden window of the class
// "ConnectMachineHack" receives WM_USER once add_input has returned to the
// host's message loop, asks the question and destroys itself.
#include "inputs/connections.h"

#include <windows.h>

namespace corvane {

namespace {

const char *const deferral_class = "ConnectMachineHack";

// The window remembers whose question it holds; a withdrawn question has
// none and is dropped when its message arrives.
LRESULT CALLBACK deferral_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const CREATESTRUCTA *create = reinterpret_cast<const CREATESTRUCTA *>(lparam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Every message, WM_USER too, also reaches the default procedure.
    LRESULT result = DefWindowProcA(window, message, wparam, lparam);
    if (message == WM_USER) {
        LONG_PTR holder = GetWindowLongPtrA(window, GWLP_USERDATA);
        if (holder != 0 && holder == static_cast<LONG_PTR>(lparam)) {
            try {
                answer_track_question(reinterpret_cast<MultiInputState *>(lparam));
            } catch (...) {}
        }
        DestroyWindow(window);
    }
    return result;
}

} // namespace

bool post_track_question(MultiInputState *state) {
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = deferral_procedure;
    window_class.lpszClassName = deferral_class;
    RegisterClassA(&window_class); // fails harmlessly once registered
    HWND window = CreateWindowExA(0, deferral_class, "tmp", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, state);
    if (!window) return false;
    if (!PostMessageA(window, WM_USER, 0, reinterpret_cast<LPARAM>(state))) {
        DestroyWindow(window);
        return false;
    }
    return true;
}

void withdraw_track_questions(MultiInputState *state) {
    DWORD process = GetCurrentProcessId();
    for (HWND w = FindWindowExA(nullptr, nullptr, deferral_class, nullptr); w;
         w = FindWindowExA(nullptr, w, deferral_class, nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == process && GetWindowLongPtrA(w, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(state))
            SetWindowLongPtrA(w, GWLP_USERDATA, 0);
    }
}

} // namespace corvane
