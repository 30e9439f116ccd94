// The library's two exported entry points. Nothing thrown inside the machine
// leaves through them.
#include "host/description.h"
#include "host/mixer_machine.h"

#include <new>

#if defined(_WIN32)
#define CORVANE_EXPORT __declspec(dllexport)
#else
#define CORVANE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" CORVANE_EXPORT const corvane::MachineDescription *GetInfo() {
    return &corvane::machine_description();
}

extern "C" CORVANE_EXPORT corvane::MachineInterface *CreateMachine() {
    try {
        return new (std::nothrow) corvane::MixerMachine;
    } catch (...) {
        return nullptr;
    }
}
