// Loading libraries and checking that a host's table entry points into code.
#include "platform/platform.h"
#include "platform/win32/windows_include.h"

#include <cstring>

namespace corvane::platform {
namespace {

// Loads and frees libraries, looks up their symbols, finds the running program's folder and tests
// whether a table slot leads to code. The test asks VirtualQuery about the pages instead of
// touching them blindly: can_read must accept the slot before it is dereferenced, and committed()
// then checks the page it points at.
constexpr DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                           PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
// PAGE_EXECUTE stands only in this list, since it grants running but not reading.
constexpr DWORD executable = PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;

// The committed, unguarded region around `address`, with protection in
// `wanted`. Fills `info` when true.
bool committed(const void *address, DWORD wanted, MEMORY_BASIC_INFORMATION *info) {
    if (VirtualQuery(address, info, sizeof *info) != sizeof *info) return false;
    if (info->State != MEM_COMMIT) return false;
    // Touching a guard page raises an exception and removes its guard, so it counts as unusable.
    if (info->Protect & (PAGE_GUARD | PAGE_NOACCESS)) return false;
    return (info->Protect & wanted) != 0;
}

// True when all `size` bytes from `address` can be read.
bool can_read(const void *address, size_t size) {
    const char *p = static_cast<const char *>(address);
    const char *end = p + size;
    while (p < end) {
        MEMORY_BASIC_INFORMATION info;
        if (!committed(p, readable, &info)) return false;
        // Jumps to the end of the region just checked, so a range that crosses into another region
        // has that one checked as well.
        p = static_cast<const char *>(info.BaseAddress) + info.RegionSize;
    }
    return true;
}

} // namespace

void *library_load(const char *path) {
    if (!path || !*path) return nullptr;
    return LoadLibraryA(path);
}

bool program_folder(char *out, size_t bytes) {
    char path[4096];
    // A null module means the program's own executable, not the library this code is in.
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path) return false; // failed or cut short
    char *slash = std::strrchr(path, '\\');
    if (!slash) return false;
    // Cuts after the last backslash and keeps it: "C:\App\host.exe" becomes "C:\App\".
    slash[1] = '\0';
    size_t length = std::strlen(path);
    if (!out || length >= bytes) return false;
    std::memcpy(out, path, length + 1);
    return true;
}

void *library_symbol(void *library, const char *name) {
    if (!library || !name) return nullptr;
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void library_free(void *library) {
    if (library) FreeLibrary(static_cast<HMODULE>(library));
}

bool slot_points_to_code(const void *const *slot) {
    if (!slot || !can_read(slot, sizeof *slot)) return false;
    const void *target = *slot;
    if (!target) return false;
    MEMORY_BASIC_INFORMATION info;
    // MEM_IMAGE limits the target to pages mapped from an executable or library file; code
    // generated into allocated memory is refused.
    return committed(target, executable, &info) && info.Type == MEM_IMAGE;
}

} // namespace corvane::platform
