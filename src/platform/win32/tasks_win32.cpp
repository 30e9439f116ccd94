// Tasks for the user-interface thread.
//
// post_task stores the task in a bounded lock-free ring (the audio thread
// posts: no allocation, no lock) and wakes the task thread with a registered
// message to a hidden message-only window that bind_task_thread created on
// that thread. The window procedure runs the waiting tasks when the host's
// message loop dispatches the message; run_posted_tasks pumps this thread's
// messages and runs them too. The ring is what holds the tasks: a lost or
// merged wake-up message loses nothing.
#include "platform/platform.h"
#include "platform/task_queue.h"
#include "platform/win32/windows_include.h"

#include <atomic>

namespace corvane::platform {
namespace {

constexpr const char *task_class = "corvane task window";

// Built when the library loads, before anything can post.
TaskQueue queue;
std::atomic<DWORD> task_thread{0};
std::atomic<HWND> task_window{nullptr};
std::atomic<bool> wake_pending{false};
std::atomic<int> tasks_run{0};
UINT task_message = 0;
HINSTANCE task_module = nullptr;

bool queue_empty() { return queue.empty(); }

// Only the task thread (or, before one is bound, the caller of
// run_posted_tasks) consumes.
int run_queue() {
    int ran = queue.run_all();
    tasks_run.fetch_add(ran, std::memory_order_relaxed);
    return ran;
}

void wake() {
    HWND window = task_window.load(std::memory_order_acquire);
    if (!window || wake_pending.exchange(true, std::memory_order_acq_rel)) return;
    if (!PostMessageA(window, task_message, 0, 0)) wake_pending.store(false, std::memory_order_release);
}

__attribute__((force_align_arg_pointer)) LRESULT CALLBACK task_window_proc(HWND window, UINT message, WPARAM wparam,
                                                                           LPARAM lparam) {
    if (message == task_message && task_message != 0) {
        wake_pending.store(false, std::memory_order_release);
        try {
            run_queue();
        } catch (...) {}
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

HINSTANCE this_module() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&task_window_proc), &module);
    return module;
}

// When the library unloads, the window must not keep a procedure that is
// gone: on its own thread it is destroyed, from another thread it is handed
// to the system's default procedure.
struct TaskWindowRelease {
    ~TaskWindowRelease() {
        HWND window = task_window.exchange(nullptr);
        if (!window) return;
        if (task_thread.load() == GetCurrentThreadId()) {
            DestroyWindow(window);
            UnregisterClassA(task_class, task_module);
        } else {
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcA));
        }
    }
} task_window_release;

} // namespace

void bind_task_thread() {
    DWORD self = GetCurrentThreadId();
    DWORD none = 0;
    if (!task_thread.compare_exchange_strong(none, self)) return; // bound already
    task_message = RegisterWindowMessageA("corvane run posted tasks");
    task_module = this_module();
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = task_window_proc;
    window_class.hInstance = task_module;
    window_class.lpszClassName = task_class;
    if (!RegisterClassA(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        task_thread.store(0);
        return;
    }
    HWND window = task_message
                      ? CreateWindowExA(0, task_class, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, task_module, nullptr)
                      : nullptr;
    if (!window) {
        task_thread.store(0);
        return;
    }
    task_window.store(window, std::memory_order_release);
    if (!queue_empty()) wake(); // posted before the thread was known
}

bool post_task(Task task, void *argument) {
    if (!task || !queue.push(task, argument)) return false;
    wake();
    return true;
}

int run_posted_tasks() {
    int before = tasks_run.load(std::memory_order_relaxed);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Not ours to take: leave it for the thread's own loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    DWORD bound = task_thread.load();
    if (bound == 0 || bound == GetCurrentThreadId()) run_queue();
    return tasks_run.load(std::memory_order_relaxed) - before;
}

void cancel_posted_tasks(void *argument) { queue.cancel(argument); }

} // namespace corvane::platform
