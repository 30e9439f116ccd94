// The library's two exported entry points. Nothing thrown inside the machine
// leaves through them.
#include "host/description.h"
#include "host/library_state.h"
#include "host/mixer_machine.h"
#include "platform/platform.h"

#include <new>

#if defined(_WIN32)
#define CORVANE_EXPORT __declspec(dllexport)
#else
#define CORVANE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" CORVANE_EXPORT const corvane::MachineDescription *GetInfo() { return &corvane::machine_description(); }

extern "C" CORVANE_EXPORT corvane::MachineInterface *CreateMachine() {
    try {
        // The host creates machines on its user-interface thread: tasks
        // posted from the audio thread run there.
        corvane::platform::bind_task_thread();
        return new (std::nothrow) corvane::MixerMachine;
    } catch (...) {
        return nullptr;
    }
}

// Library load and unload. Windows calls the DLL entry point with the reason
// (1 process attach, 0 process detach; the thread reasons do nothing); the
// native shared object uses its constructor and destructor.
#if defined(_WIN32)
extern "C" __attribute__((force_align_arg_pointer)) int __stdcall DllMain(void *module, unsigned long reason, void *) {
    if (reason == 1)
        corvane::library_attach(module);
    else if (reason == 0)
        corvane::library_detach();
    return 1;
}
#else
// The native library's stand-in of the message loop: a host drives it to run
// what the machine posted to its user-interface thread (the deferred
// Inputs question, the wave-directory question). Returns how many ran.
extern "C" CORVANE_EXPORT int CorvaneRunPostedTasks() { return corvane::platform::run_posted_tasks(); }

__attribute__((constructor)) static void corvane_library_load() { corvane::library_attach(nullptr); }
__attribute__((destructor)) static void corvane_library_unload() { corvane::library_detach(); }
#endif
