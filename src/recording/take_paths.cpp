#include "recording/take_paths.h"

#include <cstdio>
#include <cstring>

namespace corvane {

void publish_wave_directory(ConsoleState &console) {
    console.published_wave_dir.publish([&](PublishedDirectory &spare) {
        std::memcpy(spare.dir, console.wave_dir, path_bytes);
        spare.dir[path_bytes - 1] = '\0';
        spare.present = true;
    });
}

bool published_take_path(const ConsoleState &console, int track, char *out, size_t bytes) {
    // The copy stays the published one until the reader leaves it, however
    // often the directory is published meanwhile.
    HandOver<PublishedDirectory>::Reader reader(console.published_wave_dir);
    const PublishedDirectory &published = reader.value();
    if (!published.present || bytes == 0) return false;
    int n = std::snprintf(out, bytes, "%s\\track%d.wav", published.dir, track);
    return n > 0 && static_cast<size_t>(n) < bytes;
}

} // namespace corvane
