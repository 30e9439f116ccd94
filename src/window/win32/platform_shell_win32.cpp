// The Windows build's window: the Win32 shell, and the window class it
// creates its windows from.
#include "window/win32/win32_shell.h"

namespace corvane {
namespace {

// A class registered by a DLL stays registered after the DLL is unloaded
// (the system unregisters only a program's classes, when it ends): the
// class goes when the library does, so that nothing of it is left with the
// system after FreeLibrary. No window is left then (the machines closed
// theirs); at the end of the process, when one may be, it simply fails.
struct ClassRelease {
    ~ClassRelease() {
        if (registered) UnregisterClassA(mixer_window_class, shell_module());
    }
    bool registered = false;
} class_release;

} // namespace

HINSTANCE shell_module() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&mixer_window_procedure), &module);
    return module;
}

std::unique_ptr<WindowShell> make_platform_shell(MixerWindow &window) { return std::make_unique<Win32Shell>(window); }

void register_window_class() {
    WNDCLASSA window_class = {};
    window_class.style = CS_OWNDC;
    window_class.lpfnWndProc = mixer_window_procedure;
    window_class.hInstance = shell_module();
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.lpszClassName = mixer_window_class;
    // No icon, no background brush (the paint handler covers everything),
    // no menu. A later window object registers again; that the class exists
    // already is no failure.
    if (RegisterClassA(&window_class)) class_release.registered = true;
}

} // namespace corvane
