// The texts the settings import and export show the user, written once.
#pragma once

namespace corvane::settings_messages {

constexpr const char *filter_name = "Mixer settings";
constexpr const char *filter_pattern = "*.mix";
constexpr const char *default_extension = "mix";
constexpr int path_buffer_bytes = 1024;

constexpr const char *export_caption = "Export error";
constexpr const char *export_open_failed = "Export failed: could not open file";
// Our own: the file opened but its bytes did not all reach the disk.
constexpr const char *export_write_failed = "Export failed: could not write file";

constexpr const char *import_caption = "Import error";
constexpr const char *import_open_failed = "Import failed: could not open file";
constexpr const char *import_multi_into_single = "Import failed: file is for a single channel";
// (sic) the text users of the console know.
constexpr const char *import_single_into_multi = "Import failed: file contains is for a single channel";
constexpr const char *import_unknown_type = "Import failed: unknown file type";

constexpr const char *warning_caption = "Import warning";
// (file tracks, tracks in use)
constexpr const char *warning_track_count =
    "Warning: File seems to contain %d tracks. You are currently using %d. Do you want to continue trying to "
    "load the file?";
// (tracks the file says, tracks it holds, tracks in use)
constexpr const char *warning_inconsistent =
    "Warning: The information in the file is inconsistent. It says it has %d tracks but only seems to contain "
    "%d. You are currently using %d tracks. Do you want to continue trying to load the file?";

} // namespace corvane::settings_messages
