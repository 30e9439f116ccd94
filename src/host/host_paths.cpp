/*
 * Builds paths under the host's folder, read from the registry on each call; an unknown folder
 * gives an empty string, not a bare relative path.
 */
#include "host/host_paths.h"

#include "platform/platform.h"

#include <vector>

namespace corvane {

const char *const host_settings_key = "Software\\Jeskola\\Buzz\\Settings";

std::string host_folder(size_t limit) {
    // The extra zero byte terminates a text that fills the limit.
    std::vector<char> buffer(limit + 1, '\0');
    if (!platform::registry_read_text(host_settings_key, "BuzzPath", buffer.data(), limit)) return {};
    std::string folder = buffer.data();
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder;
}

std::string host_file(const char *relative, size_t limit) {
    std::string folder = host_folder(limit);
    if (folder.empty()) return {};
    return folder + relative;
}

} // namespace corvane
