// Helpers of the song-state tests: the derived state inside saved song data,
// its byte offsets, little-endian patching, scratch directories.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace corvane::test {

// The base writes int32 1000 and a record count before the derived state;
// a console without inputs writes a count of 0.
constexpr size_t input_list_bytes = 8;

// Offsets inside the derived state when no wave directory is saved.
namespace song_offset {
constexpr size_t aux_ids = 1;
constexpr size_t tracks = 33;
inline constexpr size_t track(int t) { return tracks + 48 * static_cast<size_t>(t); }
constexpr size_t groups = tracks + 64 * 48;
inline constexpr size_t group(int g) { return groups + 36 * static_cast<size_t>(g); } // g 0-3
constexpr size_t punch_in = groups + 4 * 36;
constexpr size_t loop_length = punch_in + 1;
constexpr size_t loop_offset = loop_length + 4;
constexpr size_t binding_count = loop_offset + 4;
constexpr size_t after_count = binding_count + 4; // MIDI channel when bindings follow, else the id
constexpr size_t without_bindings = after_count + 16;
} // namespace song_offset

inline uint32_t get_u32(const std::vector<uint8_t> &b, size_t at) {
    return static_cast<uint32_t>(b.at(at)) | static_cast<uint32_t>(b.at(at + 1)) << 8 |
           static_cast<uint32_t>(b.at(at + 2)) << 16 | static_cast<uint32_t>(b.at(at + 3)) << 24;
}
inline int32_t get_i32(const std::vector<uint8_t> &b, size_t at) { return static_cast<int32_t>(get_u32(b, at)); }

inline void put_u32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b.at(at + k) = static_cast<uint8_t>(v >> (8 * k));
}
inline void put_i32(std::vector<uint8_t> &b, size_t at, int32_t v) { put_u32(b, at, static_cast<uint32_t>(v)); }
inline void put_f32(std::vector<uint8_t> &b, size_t at, float v) {
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    put_u32(b, at, u);
}
inline void append_i32(std::vector<uint8_t> &b, int32_t v) {
    b.resize(b.size() + 4);
    put_i32(b, b.size() - 4, v);
}

// A fresh, empty directory under the system's temporary folder; removed
// with everything in it when the object goes.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string &stem) {
        static int serial = 0;
        path_ = std::filesystem::temp_directory_path() /
                (stem + "-" + std::to_string(reinterpret_cast<uintptr_t>(this) & 0xffffff) + "-" +
                 std::to_string(++serial));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory &) = delete;
    ScratchDirectory &operator=(const ScratchDirectory &) = delete;
    std::string path() const { return path_.string(); }
    std::string file(const std::string &name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

} // namespace corvane::test
