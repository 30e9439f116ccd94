// Writing settings files ("*.mix"): the parameter values, extra settings
// and MIDI bindings of one strip, or of the whole console, as a
// parenthesised text (settings/config_text.h reads it back).
//
// Single strip:    (setup type=single  <lines>  )
// Whole console:   (setup type=multi numtracks=N  (track type="track" ...)
//                   x N, (track type="global" ...) x 4, (track type="master" ...) )
// One line per item, each ending in a line feed, no indentation.
//
// Threads: user-interface thread (the extra-parameters dialog's
// "Commands..." menu).
#pragma once

#include "settings/files/settings_target.h"

#include <string>

namespace corvane {

// What an export writes: bit value 1 the parameter lines, 2 the MIDI lines.
enum ExportParts : int { export_parameters = 1, export_midi = 2, export_both = 3 };

// The file's text. `strip` -1 is the whole console (its tracks in use, the
// four groups and the master); otherwise the track, or with `is_group` the
// group, of that index. Strip values come from the window's mirror, extra
// settings from the strip.
std::string settings_text(const SettingsTarget &target, int strip, bool is_group, int what);

enum class ExportResult { cancelled, written, open_failed, write_failed, console_gone };

// Creates (or replaces) the file at `path` and writes `text` into it as raw
// bytes. written, open_failed, or write_failed when a write or the closing
// flush failed. Shows nothing.
ExportResult write_settings_file(const char *path, const std::string &text);

// Asks for a file name (the save-file dialog, owner the target's dialog
// owner), then writes settings_text into that file, replacing it. When the
// file cannot be created, or its bytes do not all reach it, a message box
// says so.
ExportResult export_settings(SettingsTarget &target, int strip, bool is_group, int what);

} // namespace corvane
