/*
 * Turns one directory string into the strips' take paths, the published copy and, last, the flag
 * that announces them.
 */
#include "recording/wave_directory.h"

#include "recording/take_paths.h"

#include <cstdio>
#include <cstring>

namespace corvane {

bool set_wave_directory(ConsoleState &m, const char *dir) {
    if (!dir) return false;
    size_t length = std::strlen(dir);
    if (length > max_wave_dir_length) return false;
    std::memcpy(m.wave_dir, dir, length + 1);
    for (int t = 0; t < max_tracks; ++t)
        std::snprintf(m.tracks[t].take_path, sizeof m.tracks[t].take_path, "%s\\track%d.wav", m.wave_dir, t);
    publish_wave_directory(m);
    // The release store comes last, so a thread that sees the flag with an acquire load also sees
    // the finished paths.
    m.wave_dir_set.store(true, std::memory_order_release);
    return true;
}

std::string directory_of_dialog_path(const char *path) {
    std::string p = path ? path : "";
    size_t name_start = p.find_last_of("\\/");
    // A path without a separator gives an empty directory.
    std::string dir = name_start == std::string::npos ? std::string() : p.substr(0, name_start + 1);
    if (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
    return dir;
}

} // namespace corvane
