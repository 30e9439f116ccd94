// GUIDs, the re-entrant lock, threads and sleeping.
#include "platform/platform.h"
#include "platform/win32/windows_include.h"

#include <new>
#include <process.h>
#include <rpc.h>

namespace corvane::platform {

// Supplies ids, a re-entrant lock, threads, per-thread CPU time and sleeping on top of Win32
// calls. A Thread record ties the thread functions together: thread_start allocates it,
// thread_main reads it on the new thread, and thread_join frees it. Each started thread therefore
// needs one join, and its pointer is dead afterwards.
void create_guid(uint8_t out[16]) {
    UUID id;
    if (UuidCreate(&id) != RPC_S_OK) {
        // Without a random source: a locally unique id still differs per call.
        if (UuidCreateSequential(&id) != RPC_S_OK && UuidCreateSequential(&id) != RPC_S_UUID_LOCAL_ONLY) {
            LARGE_INTEGER now;
            QueryPerformanceCounter(&now);
            id.Data1 = static_cast<unsigned long>(now.LowPart ^ GetCurrentThreadId());
            id.Data2 = static_cast<unsigned short>(now.HighPart);
            // Puts 4 in the top hex digit, the version of a random UUID; a tick count ending in
            // 0x345 gives 0x4345.
            id.Data3 = static_cast<unsigned short>(0x4000 | (GetTickCount() & 0x0fff));
            for (int i = 0; i < 8; ++i) id.Data4[i] = static_cast<unsigned char>(now.QuadPart >> (i * 5));
        }
    }
    // Windows byte order: the three leading fields little-endian, then the
    // eight bytes as they stand.
    uint32_t d1 = id.Data1;
    // Shifting instead of copying memory fixes the order: 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(d1 >> (8 * i));
    out[4] = static_cast<uint8_t>(id.Data2);
    out[5] = static_cast<uint8_t>(id.Data2 >> 8);
    out[6] = static_cast<uint8_t>(id.Data3);
    out[7] = static_cast<uint8_t>(id.Data3 >> 8);
    for (int i = 0; i < 8; ++i) out[8 + i] = id.Data4[i];
}

// The lock methods cast storage_ to a CRITICAL_SECTION, so a mismatch has to stop the build.
static_assert(sizeof(CRITICAL_SECTION) <= 64, "lock storage too small for a critical section");
static_assert(alignof(CRITICAL_SECTION) <= 8, "lock storage alignment");

ReentrantLock::ReentrantLock() { InitializeCriticalSection(reinterpret_cast<CRITICAL_SECTION *>(storage_)); }
ReentrantLock::~ReentrantLock() { DeleteCriticalSection(reinterpret_cast<CRITICAL_SECTION *>(storage_)); }
// The owning thread may enter again without blocking; each lock needs its own unlock before
// another thread gets in.
void ReentrantLock::lock() { EnterCriticalSection(reinterpret_cast<CRITICAL_SECTION *>(storage_)); }
void ReentrantLock::unlock() { LeaveCriticalSection(reinterpret_cast<CRITICAL_SECTION *>(storage_)); }

struct Thread {
    HANDLE handle;
    ThreadEntry entry;
    void *argument;
};

namespace {

// The run-time library starts the thread with whatever stack alignment the
// system gives; SSE spills in the entry need 16 bytes.
__attribute__((force_align_arg_pointer)) unsigned __stdcall thread_main(void *raw) {
    Thread *t = static_cast<Thread *>(raw);
    try {
        // An exception leaving a thread's entry function would end the whole process, so it stops
        // here.
        t->entry(t->argument);
    } catch (...) {}
    return 0;
}

} // namespace

Thread *thread_start(ThreadEntry entry, void *argument) {
    if (!entry) return nullptr;
    Thread *t = new (std::nothrow) Thread{nullptr, entry, argument};
    if (!t) return nullptr;
    unsigned id = 0;
    uintptr_t handle = _beginthreadex(nullptr, 0, thread_main, t, 0, &id);
    if (handle == 0) {
        delete t;
        return nullptr;
    }
    // Set while the thread may already be running, which is fine because thread_main reads just
    // entry and argument.
    t->handle = reinterpret_cast<HANDLE>(handle);
    return t;
}

void thread_join(Thread *thread) {
    if (!thread) return;
    WaitForSingleObject(thread->handle, INFINITE);
    // _beginthreadex leaves closing the handle to the caller. The record goes last, since the
    // thread reads it at its start.
    CloseHandle(thread->handle);
    delete thread;
}

double thread_cpu_seconds(const Thread *thread) {
    FILETIME created, exited, kernel, user;
    if (!thread || !GetThreadTimes(thread->handle, &created, &exited, &kernel, &user)) return 0;
    auto seconds = [](const FILETIME &f) { // 100 ns units
        // The two halves form one 64-bit count: high 0 and low 15,000,000 give 1.5 seconds.
        return double((uint64_t(f.dwHighDateTime) << 32) | f.dwLowDateTime) * 1e-7;
    };
    return seconds(kernel) + seconds(user);
}

void sleep_ms(unsigned milliseconds) { Sleep(milliseconds); }

} // namespace corvane::platform
