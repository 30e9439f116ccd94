// A scratch file per fuzzing process, for readers that take a path.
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

inline bool write_scratch(const std::string &path, const uint8_t *data, size_t size) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return (std::fclose(f) == 0) && ok;
}

} // namespace corvane::fuzz
