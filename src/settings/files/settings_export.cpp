/*
 * Builds the text of a settings file and saves it under a name the user picks. export_settings
 * runs the dialog, has settings_text collect the values and passes the result to
 * write_settings_file. The text is complete in memory before the file is opened, so the target is
 * not read while writing. Names come from the same tables the import searches, which keeps both
 * directions in step.
 */
#include "settings/files/settings_export.h"

#include "platform/platform.h"
#include "settings/files/settings_messages.h"
#include "settings/files/settings_names.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace corvane {
namespace {

void add_parameter(std::string &out, const char *name, int32_t value) {
    char line[96];
    std::snprintf(line, sizeof line, "(parameter name=\"%s\" value=\"%d\")\n", name, static_cast<int>(value));
    out += line;
}

// The offset is written truncated towards zero (2.5 -> 2, -2.5 -> -2). The
// strip keeps it within +-30000; anything a float-to-int conversion cannot
// hold is written as the nearest int32.
int32_t truncated(float v) {
    if (std::isnan(v)) return 0;
    // INT32_MAX has no exact float; 2147483648.0f is the first float above it, hence ">=". The
    // lower limit is itself a float and converts exactly, hence "<" below.
    if (v >= 2147483648.0f) return INT32_MAX;
    if (v < -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(v);
}

void add_track_parameters(std::string &out, const SettingsTarget &t, int track) {
    const StripRef s = track_strip(track);
    // The index serves both as the place in the name table and as the control's slot, so the order
    // of the table must match the slots.
    for (int c = 0; c < 16; ++c) add_parameter(out, track_parameter_names[c], t.control_value(s, c));
    add_parameter(out, extra_high_freq_name, t.strip_extra(s, StripExtra::high_freq));
    add_parameter(out, extra_mid_width_name, t.strip_extra(s, StripExtra::mid_width));
    add_parameter(out, extra_low_freq_name, t.strip_extra(s, StripExtra::low_freq));
    add_parameter(out, extra_latency_name, t.strip_extra(s, StripExtra::latency_adjust));
    add_parameter(out, extra_asymmetry_name, truncated(t.asymmetry(track)));
    add_parameter(out, extra_delay_name, t.strip_extra(s, StripExtra::delay));
}

void add_group_parameters(std::string &out, const SettingsTarget &t, int group) {
    const StripRef s = group_strip(group);
    for (int c = 0; c < 13; ++c) add_parameter(out, group_parameter_names[c], t.control_value(s, c));
    add_parameter(out, extra_high_freq_name, t.strip_extra(s, StripExtra::high_freq));
    add_parameter(out, extra_mid_width_name, t.strip_extra(s, StripExtra::mid_width));
    add_parameter(out, extra_low_freq_name, t.strip_extra(s, StripExtra::low_freq));
}

// The array size is deduced, so one loop serves the track, group and master tables. The clear line
// is written even when no control is bound, and it stands before the bindings because the import
// works through the lines in order.
template <size_t N> void add_midi(std::string &out, const SettingsTarget &t, StripRef s, const NamedSlot (&slots)[N]) {
    out += "(clearmidi)\n";
    for (const NamedSlot &slot : slots) {
        // The target holds controller numbers plus one, with 0 for unbound. A stored 8 is written
        // as cc="7", and the import adds the one again.
        const int controller = t.control_controller(s, slot.slot);
        if (controller <= 0) continue;
        char line[96];
        std::snprintf(line, sizeof line, "(midibind name=\"%s\" cc=\"%d\")\n", slot.name, controller - 1);
        out += line;
    }
}

// The two bits are tested separately, so export_both writes the parameter lines first and the MIDI
// lines after them.
void add_strip(std::string &out, const SettingsTarget &t, StripRef s, int what) {
    if (what & export_parameters) {
        switch (s.kind) {
        case StripKind::track: add_track_parameters(out, t, s.index); break;
        case StripKind::group: add_group_parameters(out, t, s.index); break;
        case StripKind::master: add_parameter(out, master_parameter_name, t.control_value(s, 0)); break;
        }
    }
    if (what & export_midi) {
        switch (s.kind) {
        case StripKind::track: add_midi(out, t, s, track_midi_slots); break;
        case StripKind::group: add_midi(out, t, s, group_midi_slots); break;
        case StripKind::master: add_midi(out, t, s, master_midi_slots); break;
        }
    }
}

} // namespace

std::string settings_text(const SettingsTarget &t, int strip, bool is_group, int what) {
    std::string out;
    // Any negative strip selects the whole console, and is_group then has no effect.
    if (strip >= 0) {
        out += "(setup type=single\n";
        add_strip(out, t, is_group ? group_strip(strip) : track_strip(strip), what);
        out += ")\n";
        return out;
    }
    const int tracks = t.tracks_in_use();
    char head[64];
    // The number written equals the count of track nodes that follow. The import derives the same
    // count from the root's children less five, so adding another kind of child node here would
    // upset it.
    std::snprintf(head, sizeof head, "(setup type=multi numtracks=%d\n", tracks);
    out += head;
    for (int track = 0; track < tracks; ++track) {
        out += "(track type=\"track\"\n";
        add_strip(out, t, track_strip(track), what);
        out += ")\n";
    }
    for (int group = 0; group < 4; ++group) {
        out += "(track type=\"global\"\n";
        add_strip(out, t, group_strip(group), what);
        out += ")\n";
    }
    out += "(track type=\"master\"\n";
    add_strip(out, t, master_strip(), what);
    out += ")\n";
    out += ")\n";
    return out;
}

ExportResult write_settings_file(const char *path, const std::string &text) {
    // Binary mode keeps each line feed a single byte.
    std::FILE *file = platform::file_open(path, "wb");
    if (!file) return ExportResult::open_failed;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The file is closed even after a short write, and the result of closing counts too, because
    // buffered bytes may fail to reach the disk only then.
    const bool closed = std::fclose(file) == 0;
    return written && closed ? ExportResult::written : ExportResult::write_failed;
}

ExportResult export_settings(SettingsTarget &target, int strip, bool is_group, int what) {
    // Both are fetched before the dialog opens, because the console may be gone when it returns.
    // The weak pointer does not keep it alive; it only tells.
    const std::weak_ptr<const void> life = target.lifetime();
    void *owner = target.dialog_owner();

    platform::FileDialogRequest request;
    request.owner = owner;
    request.filter_name = settings_messages::filter_name;
    request.filter_pattern = settings_messages::filter_pattern;
    request.default_extension = settings_messages::default_extension;
    request.overwrite_prompt = true;
    request.hide_read_only = true;
    request.path_must_exist = true;
    request.no_read_only_return = true;
    request.enable_sizing = false;
    char path[settings_messages::path_buffer_bytes] = {};
    if (!platform::save_file_dialog(request, path, sizeof path)) return ExportResult::cancelled;
    // Must stay ahead of the next use of target, which would otherwise be a dangling reference.
    if (life.expired()) return ExportResult::console_gone;

    // Values are collected after the dialog, so the file holds the settings as they are when the
    // name is confirmed.
    const ExportResult result = write_settings_file(path, settings_text(target, strip, is_group, what));
    if (result == ExportResult::open_failed || result == ExportResult::write_failed)
        platform::message_box(owner,
                              result == ExportResult::open_failed ? settings_messages::export_open_failed
                                                                  : settings_messages::export_write_failed,
                              settings_messages::export_caption, platform::MessageIcon::error,
                              platform::MessageButtons::ok);
    return result;
}

} // namespace corvane
