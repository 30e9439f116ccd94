// The test executable's own operator new and delete. While poisoning is on,
// freed blocks are filled with 0xDD and never given back, so that code that
// keeps using a freed object (a dialog's handler after the machine was
// deleted under its nested modal loop) reads a vtable of 0xDDDDDDDD and
// crashes at once instead of working on by chance.
#include "dialogs/win32/poisoned_heap.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include <windows.h>

#include <cstdio>

namespace corvane::test {
namespace {
std::atomic<bool> poisoning{false};

// A crash ends the test run at once with its address (instead of wine's
// debugger waiting for someone).
LONG WINAPI report_crash(EXCEPTION_POINTERS *e) {
    std::fprintf(stderr, "crash: exception %08lx at %p\n", e->ExceptionRecord->ExceptionCode,
                 e->ExceptionRecord->ExceptionAddress);
    std::fflush(stderr);
    ExitProcess(70);
}
const bool reporting = [] {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(report_crash);
    return true;
}();
} // namespace

void poison_freed_memory(bool on) { poisoning.store(on); }

} // namespace corvane::test

void *operator new(std::size_t bytes) {
    void *p = std::malloc(bytes ? bytes : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

void *operator new[](std::size_t bytes) { return operator new(bytes); }

void operator delete(void *p) noexcept {
    if (!p) return;
    if (corvane::test::poisoning.load()) {
        std::memset(p, 0xDD, _msize(p));
        return;
    }
    std::free(p);
}

void operator delete[](void *p) noexcept { operator delete(p); }
void operator delete(void *p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void *p, std::size_t) noexcept { operator delete(p); }
