// The only door to the operating system.
//
// Everything the console needs from the OS goes through these calls, named
// after what the caller needs. Two implementations exist: platform/win32
// (real Win32 calls, built only for Windows) and platform/posix (stand-ins:
// a registry kept in memory or in a text file, message boxes and file
// dialogs answered from a script, see posix/stand_ins.h).
//
// Paths are built by the system with backslashes ("%s\track%d.wav"); the
// posix layer turns '\' into '/' whenever it touches the file system.
// Nothing else converts paths.
//
// Threads: every call may be made from any thread unless noted. None of them
// is called on the audio thread except file_open (take files) and post_task,
// which neither allocates nor locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace corvane::platform {

// ---- registry (current user's hive) -------------------------------------

enum class RegistryRead { ok, missing, wrong_type };

// Opens `key`, creating it when missing. False when it cannot be created.
bool registry_create_key(const char *key);
// Reads a 32-bit number. `missing` also covers a key that cannot be opened.
RegistryRead registry_read_number(const char *key, const char *name, uint32_t *out);
// Reads a text value into `out` (at most `bytes` bytes including the
// terminating zero). False when missing, of another type or too long for
// `bytes`; `out` then holds an empty string (when bytes > 0).
bool registry_read_text(const char *key, const char *name, char *out, size_t bytes);
// Writes a 32-bit number, creating the key when missing.
bool registry_write_number(const char *key, const char *name, uint32_t value);
// Writes a text value, creating the key when missing (tests and hosts).
bool registry_write_text(const char *key, const char *name, const char *value);

// ---- message boxes --------------------------------------------------------

enum class MessageIcon { none, information, warning, error, question };
enum class MessageButtons { ok, ok_cancel, yes_no, yes_no_cancel };
enum class MessageAnswer { ok, cancel, yes, no };

// Modal message box. `owner` is a native window handle or null.
MessageAnswer message_box(void *owner, const char *text, const char *caption, MessageIcon icon, MessageButtons buttons);

// ---- file dialogs -----------------------------------------------------------

struct FileDialogRequest {
    void *owner = nullptr;                // native window handle or null
    const char *title = "";               // dialog title
    const char *filter_name = nullptr;    // e.g. "Skin files"; null: no filter
    const char *filter_pattern = nullptr; // e.g. "*.gfx"
    const char *initial_name = "";        // pre-filled file name ("anything")
    const char *default_extension = nullptr;
    bool path_must_exist = true;
    bool file_must_exist = false;
    bool overwrite_prompt = false;
    bool hide_read_only = false;      // no "open as read-only" box
    bool no_read_only_return = false; // refuse a read-only file
    bool enable_sizing = true;        // the user may resize the dialog
};

// Shows the open-file (or save-file) dialog. On confirmation the chosen full
// path is copied into `out` (at most `bytes` bytes with the zero) and true is
// returned; on cancel false.
bool open_file_dialog(const FileDialogRequest &request, char *out, size_t bytes);
bool save_file_dialog(const FileDialogRequest &request, char *out, size_t bytes);

// The window in the foreground now (null natively).
void *foreground_window();

// ---- menus ------------------------------------------------------------------

// Loads menu resource `id` of a module: a native menu handle, or null when
// the module has none (natively there are no resources: always null).
void *menu_load(void *module, int id);
void menu_destroy(void *menu);

// ---- files ----------------------------------------------------------------

enum class PathKind { none, file, directory };

// What the file system holds at `path` (a directory search on the path).
PathKind path_kind(const char *path);
// fopen with the system's path rule. Modes as fopen ("rb", "w+b", ...).
std::FILE *file_open(const char *path, const char *mode);
// Copies `from` to `to`, replacing `to`. False on any failure.
bool copy_file(const char *from, const char *to);
// Removes a file (tests and tools). False when it could not be removed.
bool remove_file(const char *path);

// ---- libraries ------------------------------------------------------------

// Loads a shared library by path (Windows: also the normal search path when
// the name has no folder). Null on failure.
void *library_load(const char *path);
// The folder of the running program's executable (the host's), ending in a
// path separator, into `out` (at most `bytes` bytes with the zero). False
// when it cannot be told or does not fit.
bool program_folder(char *out, size_t bytes);
void *library_symbol(void *library, const char *name);
void library_free(void *library);

// True when the pointer-sized `slot` (an entry of a host's callback table)
// can be read and holds an address inside executable code of a loaded
// module. Natively always true. Guards calls of table slots that some hosts
// lack (the song-position query).
bool slot_points_to_code(const void *const *slot);

// ---- identity ---------------------------------------------------------------

// A new random GUID, 16 bytes in the Windows byte order.
void create_guid(uint8_t out[16]);

// ---- threads and time ------------------------------------------------------

// Re-entrant lock (a critical section on Windows).
class ReentrantLock {
public:
    ReentrantLock();
    ~ReentrantLock();
    ReentrantLock(const ReentrantLock &) = delete;
    ReentrantLock &operator=(const ReentrantLock &) = delete;
    void lock();
    void unlock();

private:
    alignas(8) unsigned char storage_[64];
};

class LockGuard {
public:
    explicit LockGuard(ReentrantLock &lock) : lock_(lock) { lock_.lock(); }
    ~LockGuard() { lock_.unlock(); }
    LockGuard(const LockGuard &) = delete;
    LockGuard &operator=(const LockGuard &) = delete;

private:
    ReentrantLock &lock_;
};

using ThreadEntry = void (*)(void *argument);
struct Thread;

// Starts a thread running entry(argument). Null on failure. The entry point
// runs with a realigned stack on Windows.
Thread *thread_start(ThreadEntry entry, void *argument);
// Waits for the thread to end and releases it.
void thread_join(Thread *thread);
// CPU time (user and system) the running thread has used so far, in
// seconds; 0 when it cannot be told (benchmarks).
double thread_cpu_seconds(const Thread *thread);

void sleep_ms(unsigned milliseconds);

// ---- user-interface thread tasks -------------------------------------------

using Task = void (*)(void *argument);

// Runs `task(argument)` later on the user-interface thread, after the caller
// has returned to its message loop. Both platforms keep the tasks in one
// bounded lock-free ring (task_queue.h); Windows also wakes the task thread
// with a message to a hidden window, natively run_posted_tasks() drains the
// ring. May be called from the audio thread: it neither allocates nor
// locks; it fails (false) when too many tasks are waiting.
bool post_task(Task task, void *argument);
// Runs every posted task (posix stand-in of the message loop; on Windows it
// dispatches pending messages of this thread). Returns how many ran.
int run_posted_tasks();
// Makes the calling thread the one where posted tasks run: the host's
// user-interface thread (CreateMachine calls it). Windows: creates the hidden
// task window on this thread, once per process; natively nothing to do.
void bind_task_thread();
// Drops every posted task that has not run yet and whose argument is
// `argument` (an object about to be destroyed). User-interface thread.
void cancel_posted_tasks(void *argument);

} // namespace corvane::platform
