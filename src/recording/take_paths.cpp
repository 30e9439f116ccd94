#include "recording/take_paths.h"

#include <cstdio>
#include <cstring>

namespace corvane {

void publish_wave_directory(ConsoleState &console) {
    int32_t current = console.published_wave_dir_index.load(std::memory_order_acquire);
    int32_t next = current == 0 ? 1 : 0;
    std::memcpy(console.published_wave_dir[next], console.wave_dir, path_bytes);
    console.published_wave_dir[next][path_bytes - 1] = '\0';
    console.published_wave_dir_index.store(next, std::memory_order_release);
}

bool published_take_path(const ConsoleState &console, int track, char *out, size_t bytes) {
    int32_t index = console.published_wave_dir_index.load(std::memory_order_acquire);
    if (index < 0 || bytes == 0) return false;
    int n = std::snprintf(out, bytes, "%s\\track%d.wav", console.published_wave_dir[index], track);
    return n > 0 && static_cast<size_t>(n) < bytes;
}

} // namespace corvane
