// Reading settings files ("*.mix", see settings_export.h for the forms) and
// applying them to the console.
//
// A whole-console file goes to the whole console, a single-strip file to
// one track or group; the other way round is refused with a message. When a
// whole-console file holds another number of tracks than are in use, the
// user is asked whether to go on. Parameter values reach the engine through
// the host; extra settings and bindings are written at once.
//
// The file is outside input. Every value is limited before use: parameter
// values to their parameter's range (the parameter table), extra settings
// to the ranges the extra-parameters dialog enforces (engine/setting_limits.h,
// the table the song loader uses too), controllers to 0-127 (other lines are
// ignored). Bindings beyond the table's room are dropped. Files of any size
// or nesting import without harm; one larger than max_settings_file_bytes
// is not read.
//
// Threads: user-interface thread (the extra-parameters dialog's
// "Commands..." menu).
#pragma once

#include "settings/files/settings_target.h"

#include <cstddef>

namespace corvane {

// A whole console with every binding is under 100 KB; a larger file is
// not one of ours.
constexpr size_t max_settings_file_bytes = 16u << 20;

enum class ImportResult {
    cancelled,    // no file chosen
    open_failed,  // "Import failed: could not open file"
    not_read,     // nothing happened: no root (damaged text), or too large
    wrong_form,   // a whole-console file for one strip, or the other way round
    unknown_type, // "Import failed: unknown file type"
    declined,     // the user answered No to a track-count question
    applied,
    console_gone, // the console went away during a dialog
};

// Asks for a file (the open-file dialog, owner the target's dialog owner),
// reads it and applies it: `strip` -1 is the whole console, otherwise the
// track, or with `is_group` the group, of that index.
ImportResult import_settings(SettingsTarget &target, int strip, bool is_group);

// The same from bytes already read (the file's contents).
ImportResult import_settings_text(SettingsTarget &target, const void *bytes, size_t size, int strip, bool is_group);

} // namespace corvane
