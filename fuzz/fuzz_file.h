// Inputs for readers that take a file: a stream over the fuzz bytes in
// memory, or, for readers that open a path, a scratch file per process.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace corvane::fuzz {

// One path per process (parallel fuzzing processes do not share it),
// removed when the process exits normally.
inline const std::string &scratch_path(const char *suffix) {
    static const std::string path = [suffix] {
        std::random_device random;
        return (std::filesystem::temp_directory_path() /
                ("corvane-fuzz-" + std::to_string(random()) + "-" + std::to_string(random()) + suffix))
            .string();
    }();
    static const bool cleanup = [] {
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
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
