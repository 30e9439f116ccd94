// Files: what a path holds, opening, copying and removing. Windows takes the
// system's backslash paths as they are.
#include "platform/platform.h"
#include "platform/win32/windows_include.h"

#include <cstring>

namespace corvane::platform {

PathKind path_kind(const char *path) {
    if (!path || !*path) return PathKind::none;
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::directory : PathKind::file;
    // Files that refuse an attribute query (opened without sharing) still
    // show up in a directory search. A pattern is not a path.
    if (std::strpbrk(path, "*?")) return PathKind::none;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(path, &found);
    if (search == INVALID_HANDLE_VALUE) return PathKind::none;
    FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::directory : PathKind::file;
}

std::FILE *file_open(const char *path, const char *mode) {
    if (!path || !*path || !mode) return nullptr;
    return std::fopen(path, mode);
}

bool copy_file(const char *from, const char *to) { return from && to && CopyFileA(from, to, FALSE) != 0; }

bool remove_file(const char *path) { return path && DeleteFileA(path) != 0; }

} // namespace corvane::platform
