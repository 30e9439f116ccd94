#include "recording/take_paths.h"

#include "host/mixer_machine.h"

#include <cstdio>
#include <cstring>

namespace corvane {

void publish_wave_directory(MixerMachine &machine) {
    int32_t current = machine.published_wave_dir_index.load(std::memory_order_acquire);
    int32_t next = current == 0 ? 1 : 0;
    std::memcpy(machine.published_wave_dir[next], machine.wave_dir, path_bytes);
    machine.published_wave_dir[next][path_bytes - 1] = '\0';
    machine.published_wave_dir_index.store(next, std::memory_order_release);
}

bool published_take_path(const MixerMachine &machine, int track, char *out, size_t bytes) {
    int32_t index = machine.published_wave_dir_index.load(std::memory_order_acquire);
    if (index < 0 || bytes == 0) return false;
    int n = std::snprintf(out, bytes, "%s\\track%d.wav", machine.published_wave_dir[index], track);
    return n > 0 && static_cast<size_t>(n) < bytes;
}

} // namespace corvane
