// Posix implementation of files, libraries, GUIDs, threads and sleeping.
#include "platform/platform.h"
#include "platform/posix/stand_ins.h"
#include "platform/task_queue.h"

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <pthread.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace corvane::platform {

namespace stand_in {
// Null becomes an empty string, so callers can pass the result on without a check.
std::string native_path(const char *path) {
    std::string p = path ? path : "";
    for (char &c : p)
        if (c == '\\') c = '/';
    return p;
}
} // namespace stand_in

using stand_in::native_path;

// stat follows symbolic links, so a link reports what it points to and a dangling one reports
// none. Whatever exists and is not a directory counts as a file.
PathKind path_kind(const char *path) {
    if (!path || !*path) return PathKind::none;
    struct stat st;
    if (::stat(native_path(path).c_str(), &st) != 0) return PathKind::none;
    return S_ISDIR(st.st_mode) ? PathKind::directory : PathKind::file;
}

std::FILE *file_open(const char *path, const char *mode) {
    if (!path || !*path) return nullptr;
    return std::fopen(native_path(path).c_str(), mode);
}

// The source is opened first, so a missing source leaves the target untouched. Once the target is
// open its old content is gone, and a later failure leaves a partial copy behind.
bool copy_file(const char *from, const char *to) {
    std::FILE *in = file_open(from, "rb");
    if (!in) return false;
    std::FILE *out = file_open(to, "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    char buffer[16384];
    bool ok = true;
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        if (std::fwrite(buffer, 1, got, out) != got) {
            ok = false;
            break;
        }
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    // Buffered bytes may reach the disk only here, so a full disk can first show up as a failing
    // close.
    if (std::fclose(out) != 0) ok = false;
    return ok;
}

bool remove_file(const char *path) { return ::unlink(native_path(path).c_str()) == 0; }

// Companion libraries keep their Windows names in the system ("auxbus.dll");
// natively they are shared objects of the same name ending in ".so".
void *library_load(const char *path) {
    std::string p = native_path(path);
    // The ending matches in any letter case: "auxbus.DLL" becomes "auxbus.so". A name that is only
    // ".dll" is left as it is.
    if (p.size() > 4 && strcasecmp(p.c_str() + p.size() - 4, ".dll") == 0) p.replace(p.size() - 4, 4, ".so");
    if (p.empty()) return nullptr;
    return ::dlopen(p.c_str(), RTLD_NOW | RTLD_LOCAL);
}

// Cuts the executable's path after its last slash: "/opt/app/host" gives "/opt/app/", 9
// characters, so bytes must be at least 10. On failure `out` is not written.
bool program_folder(char *out, size_t bytes) {
    char path[4096];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return false;
    // readlink does not add a terminating zero; the size passed above leaves room for it.
    path[n] = '\0';
    char *slash = std::strrchr(path, '/');
    if (!slash) return false;
    slash[1] = '\0';
    size_t length = std::strlen(path);
    if (!out || length >= bytes) return false;
    std::memcpy(out, path, length + 1);
    return true;
}

void *library_symbol(void *library, const char *name) { return library ? ::dlsym(library, name) : nullptr; }

void library_free(void *library) {
    if (library) ::dlclose(library);
}

bool slot_points_to_code(const void *const *) { return true; }

void create_guid(uint8_t out[16]) {
    bool filled = false;
    int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        filled = ::read(fd, out, 16) == 16;
        ::close(fd);
    }
    if (!filled) {
        struct timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        uint64_t x = static_cast<uint64_t>(ts.tv_nsec) ^ (static_cast<uint64_t>(ts.tv_sec) << 20) ^
                     reinterpret_cast<uintptr_t>(out);
        for (int i = 0; i < 16; ++i) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            out[i] = static_cast<uint8_t>(x);
        }
    }
    out[7] = static_cast<uint8_t>((out[7] & 0x0f) | 0x40); // version 4 (Data3 high byte)
    out[8] = static_cast<uint8_t>((out[8] & 0x3f) | 0x80); // variant
}

// The header reserves raw bytes to keep pthread types out of it; the mutex is built in place there
// and must fit.
static_assert(sizeof(pthread_mutex_t) <= 64, "lock storage too small");

ReentrantLock::ReentrantLock() {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    // The default type need not let the owning thread lock again; each lock() still needs its own
    // unlock().
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(reinterpret_cast<pthread_mutex_t *>(storage_), &attr);
    pthread_mutexattr_destroy(&attr);
}
ReentrantLock::~ReentrantLock() { pthread_mutex_destroy(reinterpret_cast<pthread_mutex_t *>(storage_)); }
void ReentrantLock::lock() { pthread_mutex_lock(reinterpret_cast<pthread_mutex_t *>(storage_)); }
void ReentrantLock::unlock() { pthread_mutex_unlock(reinterpret_cast<pthread_mutex_t *>(storage_)); }

// Allocated by thread_start and freed by thread_join, so it outlives the running entry.
struct Thread {
    pthread_t id;
    ThreadEntry entry;
    void *argument;
};

static void *thread_main(void *raw) {
    Thread *t = static_cast<Thread *>(raw);
    try {
        // An exception leaving the thread's start function would end the whole process.
        t->entry(t->argument);
    } catch (...) { // nothing thrown leaves a thread entry
    }
    return nullptr;
}

Thread *thread_start(ThreadEntry entry, void *argument) {
    Thread *t = new (std::nothrow) Thread{};
    if (!t) return nullptr;
    // Entry and argument must be set before pthread_create, as the new thread may read them at
    // once.
    t->entry = entry;
    t->argument = argument;
    if (pthread_create(&t->id, nullptr, thread_main, t) != 0) {
        delete t;
        return nullptr;
    }
    return t;
}

// Call it once per thread: the handle is deleted here and must not be used afterwards, not even
// for thread_cpu_seconds.
void thread_join(Thread *thread) {
    if (!thread) return;
    pthread_join(thread->id, nullptr);
    delete thread;
}

double thread_cpu_seconds(const Thread *thread) {
    clockid_t clock;
    struct timespec t;
    if (!thread || pthread_getcpuclockid(thread->id, &clock) != 0 || clock_gettime(clock, &t) != 0) return 0;
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void sleep_ms(unsigned milliseconds) {
    struct timespec ts;
    ts.tv_sec = milliseconds / 1000;
    ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    while (nanosleep(&ts, &ts) != 0) {}
}

namespace {
// Built on first use, so posting works even during the start-up of other static objects.
TaskQueue &tasks() {
    static TaskQueue q;
    return q;
}
} // namespace

bool post_task(Task task, void *argument) { return tasks().push(task, argument); }

int run_posted_tasks() { return tasks().run_all(); }

// Natively the tasks run wherever run_posted_tasks() is called.
void bind_task_thread() {}

void cancel_posted_tasks(void *argument) { tasks().cancel(argument); }

} // namespace corvane::platform
