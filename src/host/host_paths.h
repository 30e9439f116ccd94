// Paths of the host installation, from the registry value "BuzzPath" under
// "Software\Jeskola\Buzz\Settings".
#pragma once

#include <cstddef>
#include <string>

namespace corvane {

extern const char *const host_settings_key; // "Software\Jeskola\Buzz\Settings"

// "BuzzPath" read with a limit of `limit` bytes, a backslash appended when
// missing; empty when it cannot be read (or is longer than the limit).
std::string host_folder(size_t limit = 512);
// host_folder(limit) + relative, or empty when the folder is unknown.
std::string host_file(const char *relative, size_t limit = 512);

} // namespace corvane
