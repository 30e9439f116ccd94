// Why a skin ZIP lost members, in one sentence, for the skin tool's report:
// the archive's end record and central directory are checked against the
// file's size. The console's reader (skin/zip_archive.h) falls back to the
// local headers in silence; a skin author needs the root cause once, before
// the list of members that went missing with it.
//
// Single-threaded tool code.
#pragma once

#include <string>

namespace corvane::skintool {

// "the archive is truncated: its central directory ends past the file",
// ...; empty when the archive's structure is whole (or `path` is not a ZIP
// file at all, which the checker reports on its own).
std::string zip_damage(const std::string &path);

} // namespace corvane::skintool
