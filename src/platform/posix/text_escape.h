// Escaping of texts in the stand-ins' line-based files: backslash, tab, line
// feed and carriage return become \\, \t, \n and \r.
#pragma once

#include <string>

namespace corvane::platform {

std::string escape_text(const std::string &text);
std::string unescape_text(const std::string &text);

} // namespace corvane::platform
