/*
 * Applies a settings text to one strip or to the whole console through SettingsTarget.
 * import_settings asks for a file, reads it whole and passes the bytes to import_settings_text,
 * which parses the root and chooses the path by its type attribute. A node's lines are applied in
 * file order, each as a parameter, a removed binding or a new binding. The console may go away
 * while a dialog or message box is open, so a weak pointer to its lifetime is taken beforehand and
 * tested before the target is used again.
 */
#include "settings/files/settings_import.h"

#include "console/parameters.h"
#include "console/setting_limits.h"
#include "platform/platform.h"
#include "settings/config_text.h"
#include "settings/files/settings_messages.h"
#include "settings/files/settings_names.h"

#include <cstdio>
#include <string>
#include <vector>

namespace corvane {
namespace {

// A value outside the range is moved to the nearer end instead of being refused.
int32_t limit_to_parameter(const ParameterSpec &d, int32_t v) {
    return v < d.minimum ? d.minimum : v > d.maximum ? d.maximum : v;
}

// Extra settings both strip kinds have: the EQ corners and the mid width.
bool apply_eq_extra(SettingsTarget &t, StripRef s, const std::string &name, int32_t v) {
    if (name == extra_high_freq_name)
        t.set_strip_extra(s, StripExtra::high_freq, limit_to(limits::high_freq, v));
    else if (name == extra_mid_width_name)
        t.set_strip_extra(s, StripExtra::mid_width, limit_to(limits::mid_width, v));
    else if (name == extra_low_freq_name)
        t.set_strip_extra(s, StripExtra::low_freq, limit_to(limits::low_freq, v));
    else
        return false;
    return true;
}

void apply_track_parameter(SettingsTarget &t, int track, const std::string &name, int32_t v) {
    const StripRef s = track_strip(track);
    // The slot found by name serves directly as the parameter number and as the index of its spec,
    // so the name table must keep the order of the parameters.
    const int32_t c = slot_of(track_parameter_names, name);
    if (c >= 0) {
        t.set_parameter(2, track, c, limit_to_parameter(*track_parameter_spec(c), v));
    } else if (apply_eq_extra(t, s, name, v)) {
    } else if (name == extra_latency_name) {
        t.set_strip_extra(s, StripExtra::latency_adjust, limit_to(limits::latency_adjust, v));
    } else if (name == extra_asymmetry_name) {
        t.set_asymmetry(track, limit_asymmetry(static_cast<float>(v), t.asymmetry(track)));
    } else if (name == extra_delay_name) {
        t.set_strip_extra(s, StripExtra::delay, limit_to(limits::delay, v));
    }
}

void apply_group_parameter(SettingsTarget &t, int group, const std::string &name, int32_t v) {
    const int32_t c = slot_of(group_parameter_names, name);
    if (c >= 0) {
        // Groups count from 0 here but from 1 in global_index, so the first group passes 1.
        const int index = global_index(group + 1, c);
        t.set_parameter(1, 0, index, limit_to_parameter(*global_parameter_spec(index), v));
        return;
    }
    // The result is not needed: nothing follows for a group, and an unknown name is dropped
    // silently.
    apply_eq_extra(t, group_strip(group), name, v);
}

void apply_parameter(SettingsTarget &t, StripRef s, const ConfigNode &line) {
    const std::string name = get(line, "name");
    // A missing value or one without digits converts to 0 and is then limited like any other
    // number.
    const int32_t v = parse_decimal(get(line, "value"));
    switch (s.kind) {
    case StripKind::track: apply_track_parameter(t, s.index, name, v); break;
    case StripKind::group: apply_group_parameter(t, s.index, name, v); break;
    case StripKind::master:
        if (name == master_parameter_name)
            t.set_parameter(1, 0, global_master, limit_to_parameter(*global_parameter_spec(global_master), v));
        break;
    }
}

// "(clearmidi)": the strip's first binding goes, and with it the mark its
// control shows (outline, feedback, the next export).
void clear_one_binding(SettingsTarget &t, StripRef s) {
    MidiBinding removed;
    // The removed binding tells which control to unmark; 0 stands for no controller. With no
    // binding to remove, no mark is touched.
    if (t.remove_first_binding(s, &removed)) t.set_control_controller(s, removed.param, 0);
}

void apply_binding(SettingsTarget &t, StripRef s, const ConfigNode &line) {
    const std::string name = get(line, "name");
    const int32_t cc = parse_decimal(get(line, "cc"));
    // Any other number drops the whole line. Accepted ones are passed on plus one, so cc=0 becomes
    // 1 and stays distinct from the 0 that clears a mark.
    if (cc < 0 || cc > 127) return;
    MidiBinding key;
    int32_t c = -1;
    switch (s.kind) {
    case StripKind::track:
        c = slot_of(track_midi_slots, name);
        // The host address has the same form as in the set_parameter calls above: group 2 with the
        // track's index for tracks, group 1 with track 0 for the groups and the master.
        key.host_group = 2;
        key.host_param = c;
        key.host_track = s.index;
        key.strip = s.index;
        break;
    case StripKind::group:
        c = slot_of(group_midi_slots, name);
        key.host_group = 1;
        key.host_param = global_index(s.index + 1, c);
        key.host_track = 0;
        key.strip = s.index;
        break;
    case StripKind::master:
        c = slot_of(master_midi_slots, name);
        key.host_group = 1;
        key.host_param = global_master;
        key.host_track = 0;
        key.strip = -1;
        break;
    }
    // An unknown name gives a negative slot. The key filled in above from that slot is discarded
    // here, before it reaches the binding table.
    if (c < 0) return;
    // This is the field clear_one_binding reads back to find the control whose mark it clears.
    key.param = c;
    // The mark follows the table: a binding that found no room shows none.
    if (t.bind_controller(key, cc + 1)) t.set_control_controller(s, c, cc + 1);
}

void apply_node(SettingsTarget &t, const ConfigNode &node, StripRef s) {
    for (int32_t i = 0; i < node.child_count; ++i) {
        const std::optional<ConfigNode> line = child(node, i);
        if (!line) continue;
        // Lines of any other kind are ignored. Each "clearmidi" removes one binding, so a file
        // that is to remove two needs two such lines, placed before its "midibind" lines if the
        // new bindings are to stay.
        const std::string kind = name(*line);
        if (kind == "parameter")
            apply_parameter(t, s, *line);
        else if (kind == "clearmidi")
            clear_one_binding(t, s);
        else if (kind == "midibind")
            apply_binding(t, s, *line);
    }
}

void show_error(void *owner, const char *text) {
    platform::message_box(owner, text, settings_messages::import_caption, platform::MessageIcon::error,
                          platform::MessageButtons::ok);
}

bool ask_to_continue(void *owner, const char *text) {
    return platform::message_box(owner, text, settings_messages::warning_caption, platform::MessageIcon::question,
                                 platform::MessageButtons::yes_no) == platform::MessageAnswer::yes;
}

ImportResult import_multi(SettingsTarget &t, const ConfigNode &root, const std::weak_ptr<const void> &life,
                          void *owner) {
    // All children count here, whatever their name: 21 children make 16 tracks. Fewer than five
    // give a negative number, which simply differs from the tracks in use.
    const int file_tracks = root.child_count - 5; // besides the four groups and the master
    const int tracks = t.tracks_in_use();
    const std::string said = get(root, "numtracks");
    char question[512];
    bool ask = false;
    if (said.empty()) {
        if (file_tracks != tracks) {
            std::snprintf(question, sizeof question, settings_messages::warning_track_count, file_tracks, tracks);
            ask = true;
        }
    } else {
        const int32_t stated = parse_decimal(said);
        if (stated != file_tracks && file_tracks == tracks) {
            std::snprintf(question, sizeof question, settings_messages::warning_inconsistent, static_cast<int>(stated),
                          file_tracks, tracks);
            ask = true;
        }
    }
    if (ask) {
        const bool go_on = ask_to_continue(owner, question);
        // Tested before the answer, so a console that closed during the question is reported as
        // gone even when the answer was no.
        if (life.expired()) return ImportResult::console_gone;
        if (!go_on) return ImportResult::declined;
    }

    int next_track = 0;
    int groups = 0;
    // Nodes carry no index that is read here: tracks and groups are each assigned in the order
    // they appear. With 8 tracks in use, the first "track" node goes to track 0 and a ninth is
    // skipped.
    for (int32_t i = 0; i < root.child_count; ++i) {
        const std::optional<ConfigNode> node = child(root, i);
        // Group and master nodes must be named "track" as well; only their type attribute tells
        // them apart.
        if (!node || name(*node) != "track") continue;
        const std::string type = get(*node, "type");
        if (type == "track") {
            // Track nodes beyond the tracks in use are skipped.
            if (next_track < tracks) apply_node(t, *node, track_strip(next_track++));
        } else if (type == "global") {
            if (groups < group_count) apply_node(t, *node, group_strip(groups++));
        } else if (type == "master") {
            apply_node(t, *node, master_strip());
        }
    }
    t.request_strip_area_redraw();
    return ImportResult::applied;
}

// A track beyond those in use has no values in the host's blocks to change.
bool strip_exists(const SettingsTarget &t, int strip, bool is_group) {
    return strip >= 0 && strip < (is_group ? group_count : t.tracks_in_use());
}

} // namespace

ImportResult import_settings_text(SettingsTarget &t, const void *bytes, size_t size, int strip, bool is_group) {
    if (size > max_settings_file_bytes) return ImportResult::not_read;
    // The root and all nodes made from it point into this copy, so it must stay alive until the
    // last line has been applied.
    const ConfigText text = make_config_text(bytes, size);
    const std::optional<ConfigNode> root = parse_root(text);
    if (!root) return ImportResult::not_read;

    const std::weak_ptr<const void> life = t.lifetime();
    void *owner = t.dialog_owner();
    const std::string type = get(*root, "type");
    if (type == "multi") {
        // A strip of -1 stands for the whole console. Each form of file is accepted only by the
        // matching kind of import, and a mismatch changes nothing.
        if (strip != -1) {
            show_error(owner, settings_messages::import_multi_into_single);
            return ImportResult::wrong_form;
        }
        return import_multi(t, *root, life, owner);
    }
    if (type == "single") {
        if (strip == -1) {
            show_error(owner, settings_messages::import_single_into_multi);
            return ImportResult::wrong_form;
        }
        // This has to come before apply_node, which uses the index without checking it.
        if (!strip_exists(t, strip, is_group)) return ImportResult::not_read;
        apply_node(t, *root, is_group ? group_strip(strip) : track_strip(strip));
        t.request_strip_area_redraw();
        return ImportResult::applied;
    }
    // A root without a type attribute ends here too, because get returns an empty string for it.
    show_error(owner, settings_messages::import_unknown_type);
    if (life.expired()) return ImportResult::console_gone;
    t.request_strip_area_redraw();
    return ImportResult::unknown_type;
}

ImportResult import_settings(SettingsTarget &t, int strip, bool is_group) {
    // Both are fetched before the dialog opens, because the target may no longer exist when it
    // closes.
    const std::weak_ptr<const void> life = t.lifetime();
    void *owner = t.dialog_owner();

    platform::FileDialogRequest request;
    request.owner = owner;
    request.filter_name = settings_messages::filter_name;
    request.filter_pattern = settings_messages::filter_pattern;
    request.default_extension = settings_messages::default_extension;
    request.file_must_exist = true;
    request.path_must_exist = true;
    request.hide_read_only = true;
    request.enable_sizing = false;
    char path[settings_messages::path_buffer_bytes] = {};
    if (!platform::open_file_dialog(request, path, sizeof path)) return ImportResult::cancelled;
    if (life.expired()) return ImportResult::console_gone;

    std::FILE *file = platform::file_open(path, "rb");
    if (!file) {
        show_error(owner, settings_messages::import_open_failed);
        return ImportResult::open_failed;
    }
    // Read whole, but never more than a settings file can be.
    std::vector<char> bytes;
    char chunk[16384];
    size_t got = 0;
    bool too_large = false;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        // Checked before the chunk is added, so the buffer never grows past the limit; a file of
        // exactly the limit is still accepted.
        if (bytes.size() + got > max_settings_file_bytes) {
            too_large = true;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // Closed before the size result is looked at, so the file is released on both paths.
    std::fclose(file);
    if (too_large) return ImportResult::not_read;
    return import_settings_text(t, bytes.data(), bytes.size(), strip, is_group);
}

} // namespace corvane
