// Inputs for readers that take a file: a stream over the fuzz bytes in
// memory, or, for readers that open a path, a scratch folder per process.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace corvane::fuzz {

// A folder per process (parallel fuzzing processes do not share it) for
// readers that open files by path: on a file system in memory where there
// is one (every write and read there is a short system call, no disk), else
// in the temporary folder. Removed with its files when the process exits
// normally.
inline const std::string &scratch_dir() {
    static const std::string path = [] {
        std::error_code ec;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
        std::random_device random;
        std::filesystem::path dir =
            base / ("corvane-fuzz-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(dir, ec);
        return dir.string();
    }();
    static const bool cleanup = [] {
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        });
        return true;
    }();
    (void)cleanup;
    return path;
}

// A read-only stream over `size` bytes at `data` (which must outlive it), or
// null for no bytes. No system call is made.
inline std::FILE *memory_stream(const uint8_t *data, size_t size) {
    if (size == 0) return nullptr;
    return fmemopen(const_cast<uint8_t *>(data), size, "rb");
}

inline bool write_scratch(const std::string &path, const uint8_t *data, size_t size) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return (std::fclose(f) == 0) && ok;
}

} // namespace corvane::fuzz
