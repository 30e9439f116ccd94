/*
 * Turns dialog events into reads and writes of the console through the host, and fills the
 * controls back through the view. The selected list line, tracks first and groups after them,
 * decides which strip a value belongs to. Number edits share one rule table: a change is looked up
 * there, applied while it is in range, and limited when the edit is finished. A fill counter mutes
 * the change notifications the dialog causes itself, and a flag per rule remembers typing not yet
 * finished. Calls that may run a nested message loop are bracketed by lifetime tokens, because the
 * console or the dialog can be gone when they return.
 */
#include "dialogs/extra_parameters_dialog.h"

#include "resources/resource_ids.h"
#include "settings/config_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace corvane {
namespace {

// Serves both as the typing limit set in open() and as the read length in edit_changed() and
// edit_finished(), so a text within the limit is read whole.
constexpr int edit_characters = 19;
// The up-down of the latency reaches further than the edit accepts.
constexpr SettingRange latency_updown{-15000, 15000};
// asymmetry x this (single precision, truncated) is the number shown.
constexpr float asymmetry_shown_factor = 0.33333334f;

// Controls only a track has (the delay's up-down stays enabled: its edit
// ignores a group).
constexpr int track_only_controls[] = {
    EXTRA_LATENCY_UPDOWN,  EXTRA_LATENCY_EDIT,   EXTRA_LATENCY_MS,
    EXTRA_LATENCY_SAMPLES, EXTRA_ASYMMETRY_EDIT, EXTRA_ASYMMETRY_UPDOWN,
    EXTRA_DELAY_EDIT,      EXTRA_INPUTS,         EXTRA_MOVE,
};

// Indexed by the vu_mode setting: open() checks the button at that index, and clicked() stores the
// distance of the id from EXTRA_VU_DISABLE. The order here and the ids must therefore both run 0,
// 1, 2.
constexpr int vu_buttons[3] = {EXTRA_VU_DISABLE, EXTRA_VU_NORMAL, EXTRA_VU_CLICK_RESET};

std::string number(int32_t v) {
    // The longest 32-bit number, -2147483648, takes 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(v));
    return text;
}

// Truncates toward zero: 1000 gives 333.33 and shows as 333, -1000 shows as -333.
int32_t shown_asymmetry(float asymmetry) {
    const float shown = asymmetry * asymmetry_shown_factor;
    // The comparison is negated so that a NaN, for which every comparison is false, ends here too.
    // The bound lies below the 32-bit maximum, which keeps the cast below defined.
    if (!(std::fabs(shown) < 2.0e9f)) return 0; // not a number or beyond any range
    return static_cast<int32_t>(shown);
}

// The inputs list shows each source machine by its current name; a machine
// the host no longer knows keeps the name stored in its record, and so does
// its line.
std::string input_line(const InputEntry &e) { return e.current_name.empty() ? e.stored_name : e.current_name; }

// The index found here also addresses edited_, so both arrays need the same length and order. -1
// means the control is not a number edit.
int rule_index(int edit_id) {
    for (int i = 0; i < 8; ++i)
        if (ExtraParametersDialog::edit_rules[i].edit_id == edit_id) return i;
    return -1;
}

} // namespace

// Each row holds the edit, its up-down, the range a value must lie in to be stored, the range the
// up-down may reach, and whether groups lack the setting. They differ for the latency alone: its
// up-down can run past the stored range, and edit_finished() brings the number back.
const ExtraParametersDialog::EditRule ExtraParametersDialog::edit_rules[8] = {
    {EXTRA_LATENCY_EDIT, EXTRA_LATENCY_UPDOWN, limits::latency_adjust, latency_updown, true},
    {EXTRA_HIGH_FREQ_EDIT, EXTRA_HIGH_FREQ_UPDOWN, limits::high_freq, limits::high_freq, false},
    {EXTRA_MID_WIDTH_EDIT, EXTRA_MID_WIDTH_UPDOWN, limits::mid_width, limits::mid_width, false},
    {EXTRA_LOW_FREQ_EDIT, EXTRA_LOW_FREQ_UPDOWN, limits::low_freq, limits::low_freq, false},
    {EXTRA_LOOP_LENGTH_EDIT, EXTRA_LOOP_LENGTH_UPDOWN, limits::loop_length, limits::loop_length, false},
    {EXTRA_LOOP_OFFSET_EDIT, EXTRA_LOOP_OFFSET_UPDOWN, limits::loop_offset, limits::loop_offset, false},
    {EXTRA_ASYMMETRY_EDIT, EXTRA_ASYMMETRY_UPDOWN, limits::asymmetry_shown, limits::asymmetry_shown, true},
    {EXTRA_DELAY_EDIT, EXTRA_DELAY_UPDOWN, limits::delay, limits::delay, true},
};

ExtraParametersDialog::ExtraParametersDialog(StripDialogHost &host, DialogView &view) : host_(host), view_(view) {}

// Compares with the current track count, so the same selection_ can change from group to track
// when tracks are added. refresh_strip_list() has to follow such a change.
bool ExtraParametersDialog::track_selected() const { return selection_ < host_.tracks_in_use(); }

StripRef ExtraParametersDialog::selected_strip() const {
    return track_selected() ? track_strip(selection_) : group_strip(selection_ - host_.tracks_in_use());
}

std::vector<std::string> ExtraParametersDialog::strip_lines() const {
    std::vector<std::string> lines;
    const int tracks = host_.tracks_in_use();
    for (int t = 0; t < tracks; ++t) lines.push_back(host_.strip_name(track_strip(t)));
    for (int g = 1; g <= group_count; ++g) lines.push_back("Group " + std::to_string(g));
    return lines;
}

// The view reports the new text during set_text(), so the counter must be up around that call or
// edit_changed() would take the fill for typing. The flag is cleared because the text now comes
// from the dialog, and finishing the edit must not write it.
void ExtraParametersDialog::show(int id, int32_t value) {
    ++filling_;
    view_.set_text(id, number(value));
    --filling_;
    const int r = rule_index(id);
    if (r >= 0) edited_[r] = false;
}

void ExtraParametersDialog::open() {
    ++filling_;
    view_.set_lines(EXTRA_STRIP_LIST, strip_lines());
    for (const EditRule &rule : edit_rules) {
        view_.limit_text(rule.edit_id, edit_characters);
        view_.set_range(rule.updown_id, rule.updown_range.minimum, rule.updown_range.maximum);
    }
    int s = host_.dialog_strip();
    // A strip remembered from a larger track count, or a negative one, falls back to the first
    // line.
    if (s < 0 || s >= host_.tracks_in_use() + group_count) s = 0;
    view_.select_line(EXTRA_STRIP_LIST, s);
    view_.set_checked(EXTRA_PUNCH_IN, host_.console_setting(ConsoleSetting::punch_in) != 0);
    const int32_t vu = host_.console_setting(ConsoleSetting::vu_mode);
    // A mode outside 0 to 2 leaves the three buttons unchecked.
    for (int i = 0; i < 3; ++i) view_.set_checked(vu_buttons[i], vu == i);
    std::vector<std::string> channels;
    for (int c = 1; c <= 16; ++c) channels.push_back(std::to_string(c));
    view_.set_lines(EXTRA_MIDI_CHANNEL, channels);
    // The setting is the line index, one less than the channel shown: 0 selects "1" and 15 selects
    // "16".
    view_.select_line(EXTRA_MIDI_CHANNEL, host_.console_setting(ConsoleSetting::midi_channel));
    --filling_;
    // The loop values belong to the console, not to a strip, so show_selection() skips them and
    // they are filled here.
    show(EXTRA_LOOP_LENGTH_EDIT, host_.console_setting(ConsoleSetting::loop_length));
    show(EXTRA_LOOP_OFFSET_EDIT, host_.console_setting(ConsoleSetting::loop_offset));
    // Selecting a line from code notifies nothing, so the strip's own controls are filled by this
    // explicit call.
    strip_selected(s);
}

// selection_ is set first because the enabling, the edits, the record info and the inputs below
// all derive from it. An entry outside the list, such as -1 for no selection, becomes 0.
void ExtraParametersDialog::strip_selected(int selection) {
    const int tracks = host_.tracks_in_use();
    selection_ = selection >= 0 && selection < tracks + group_count ? selection : 0;
    const bool track = track_selected();
    for (int id : track_only_controls) view_.enable(id, track);
    show_selection();
    refresh_record_info();
    refresh_inputs();
}

void ExtraParametersDialog::show_selection() {
    const StripRef s = selected_strip();
    for (const EditRule &rule : edit_rules) {
        if (rule.edit_id == EXTRA_LOOP_LENGTH_EDIT || rule.edit_id == EXTRA_LOOP_OFFSET_EDIT) continue;
        // A group has no such value, so the edit keeps the last track's number while disabled or
        // ignored.
        if (rule.tracks_only && s.kind != StripKind::track) continue;
        show(rule.edit_id, current_value(rule));
    }
    if (s.kind == StripKind::track) {
        const bool ms = host_.strip_extra(s, StripExtra::latency_in_ms) != 0;
        view_.set_checked(EXTRA_LATENCY_MS, ms);
        view_.set_checked(EXTRA_LATENCY_SAMPLES, !ms);
    }
}

// The asymmetry is looked up by the bare strip index, which for a group would name a track
// instead. Callers therefore rule out groups for track-only rules before they ask.
int32_t ExtraParametersDialog::current_value(const EditRule &rule) const {
    const StripRef s = selected_strip();
    switch (rule.edit_id) {
    case EXTRA_LATENCY_EDIT: return host_.strip_extra(s, StripExtra::latency_adjust);
    case EXTRA_HIGH_FREQ_EDIT: return host_.strip_extra(s, StripExtra::high_freq);
    case EXTRA_MID_WIDTH_EDIT: return host_.strip_extra(s, StripExtra::mid_width);
    case EXTRA_LOW_FREQ_EDIT: return host_.strip_extra(s, StripExtra::low_freq);
    case EXTRA_LOOP_LENGTH_EDIT: return host_.console_setting(ConsoleSetting::loop_length);
    case EXTRA_LOOP_OFFSET_EDIT: return host_.console_setting(ConsoleSetting::loop_offset);
    case EXTRA_ASYMMETRY_EDIT: return shown_asymmetry(host_.asymmetry(s.index));
    case EXTRA_DELAY_EDIT: return host_.strip_extra(s, StripExtra::delay);
    }
    return 0;
}

// Writes a value (within the rule's range) when it differs from what the
// console holds as shown: re-applying the shown number must not move a
// setting the edit shows rounded (an offset of 1000 shows as 333).
void ExtraParametersDialog::apply(const EditRule &rule, int32_t v) {
    const StripRef s = selected_strip();
    // Must come before current_value(), which expects a track for these rules.
    if (rule.tracks_only && s.kind != StripKind::track) return;
    if (v == current_value(rule)) return;
    switch (rule.edit_id) {
    case EXTRA_LATENCY_EDIT: host_.set_strip_extra(s, StripExtra::latency_adjust, v); break;
    case EXTRA_HIGH_FREQ_EDIT: host_.set_strip_extra(s, StripExtra::high_freq, v); break;
    case EXTRA_MID_WIDTH_EDIT: host_.set_strip_extra(s, StripExtra::mid_width, v); break;
    case EXTRA_LOW_FREQ_EDIT: host_.set_strip_extra(s, StripExtra::low_freq, v); break;
    case EXTRA_LOOP_LENGTH_EDIT: host_.set_console_setting(ConsoleSetting::loop_length, v); break;
    case EXTRA_LOOP_OFFSET_EDIT: host_.set_console_setting(ConsoleSetting::loop_offset, v); break;
    case EXTRA_ASYMMETRY_EDIT: host_.set_asymmetry(s.index, static_cast<float>(v) * limits::asymmetry_factor); break;
    case EXTRA_DELAY_EDIT: host_.set_strip_extra(s, StripExtra::delay, v); break;
    }
}

// Runs on each change of the text, so a number may be half typed. Out of range it is left alone,
// but the flag is already set, and edit_finished() will limit it later.
void ExtraParametersDialog::edit_changed(int edit_id) {
    if (filling_) return;
    const int r = rule_index(edit_id);
    if (r < 0) return;
    edited_[r] = true;
    const int32_t v = parse_decimal(view_.text(edit_id, edit_characters));
    if (within(edit_rules[r].range, v)) apply(edit_rules[r], v);
}

// The flag makes finishing happen once: after Enter has handled an edit, losing the focus finds it
// clear and does nothing. A number in range keeps its text as typed, and apply() writes nothing if
// edit_changed() has stored it already.
void ExtraParametersDialog::edit_finished(int edit_id) {
    if (filling_) return;
    const int r = rule_index(edit_id);
    if (r < 0 || !edited_[r]) return;
    const EditRule &rule = edit_rules[r];
    const int32_t typed = parse_decimal(view_.text(edit_id, edit_characters));
    const int32_t v = limit_to(rule.range, typed);
    if (v != typed) show(edit_id, v);
    edited_[r] = false;
    apply(rule, v);
}

// Relies on the control having put its new number into the edit first, since that change sets the
// flag edit_finished() asks for. Finishing at once is what limits a latency stepped beyond its
// range.
void ExtraParametersDialog::updown_moved(int updown_id) {
    for (const EditRule &rule : edit_rules)
        if (rule.updown_id == updown_id) edit_finished(rule.edit_id);
}

bool ExtraParametersDialog::enter_pressed(int focused_id) {
    if (rule_index(focused_id) >= 0) {
        edit_finished(focused_id);
        return false;
    }
    close();
    return true;
}

void ExtraParametersDialog::midi_channel_selected(int entry) {
    if (within(limits::midi_channel, entry)) host_.set_console_setting(ConsoleSetting::midi_channel, entry);
}

// The result is true only when the popup's close command was chosen.
bool ExtraParametersDialog::clicked(int id) {
    switch (id) {
    case EXTRA_LATENCY_MS:
    case EXTRA_LATENCY_SAMPLES:
        if (track_selected())
            host_.set_strip_extra(selected_strip(), StripExtra::latency_in_ms, id == EXTRA_LATENCY_MS ? 1 : 0);
        break;
    case EXTRA_VU_DISABLE:
    case EXTRA_VU_NORMAL:
    case EXTRA_VU_CLICK_RESET:
        for (int i = 0; i < 3; ++i) view_.set_checked(vu_buttons[i], vu_buttons[i] == id);
        host_.set_console_setting(ConsoleSetting::vu_mode, id - EXTRA_VU_DISABLE);
        break;
    // Reads the state back from the view, so the button must have toggled before this call.
    case EXTRA_PUNCH_IN: host_.set_console_setting(ConsoleSetting::punch_in, view_.checked(EXTRA_PUNCH_IN)); break;
    case EXTRA_RENAME: rename(); break;
    case EXTRA_MOVE: move_input(); break;
    case EXTRA_COMMANDS: {
        // Both tokens are copied to locals before the popup opens, as members may no longer exist
        // afterwards. If either has expired, the command is dropped without touching the host.
        const std::weak_ptr<const void> console = host_.lifetime(), self = alive_;
        const int command = view_.choose_command();
        return intact(console, self) && run_command(command);
    }
    default: break;
    }
    return false;
}

// The strip is fixed before the modal loop, so the new name goes to the strip the rename began
// with. The buffer starts zeroed and at most strip_name_bytes - 1 bytes are copied, which leaves
// it terminated even for a longer name.
void ExtraParametersDialog::rename() {
    const StripRef s = selected_strip();
    char name[strip_name_bytes] = {};
    const std::string old = host_.strip_name(s);
    std::strncpy(name, old.c_str(), strip_name_bytes - 1);
    const std::weak_ptr<const void> console = host_.lifetime(), self = alive_;
    const bool ok = view_.run_rename(name);
    if (!intact(console, self) || !ok) return;
    name[strip_name_bytes - 1] = '\0';
    host_.set_strip_name(s, name);
    host_.refresh_names();
    host_.request_redraw_all();
    const int line = selection_;
    // strip_lines() builds group lines from their number, so a renamed group keeps its "Group n"
    // line.
    view_.replace_line(EXTRA_STRIP_LIST, line, strip_lines()[line]);
    view_.select_line(EXTRA_STRIP_LIST, line);
}

// A list line carries text alone, and its index counts the selected track's inputs rather than the
// host's, so the record is found by comparing texts built by the same input_line().
void ExtraParametersDialog::move_input() {
    const int line = view_.selected_line(EXTRA_INPUTS);
    if (line < 0) return;
    const std::string text = view_.line(EXTRA_INPUTS, line);
    int record = -1;
    for (const InputEntry &e : host_.inputs())
        if (input_line(e) == text) {
            record = e.record;
            break;
        }
    if (record >= 0) {
        const std::weak_ptr<const void> console = host_.lifetime(), self = alive_;
        host_.show_inputs_dialog(record);
        if (!intact(console, self)) return;
    }
    // Also reached when no record matched, which replaces an outdated line.
    refresh_inputs();
    host_.request_redraw_all();
}

// The host takes a zero-based track or group index with a flag telling them apart, and -1 for all
// strips. The export argument is 1 for parameters, 2 for MIDI and 3 for both. An unknown command,
// including the 0 of a dismissed popup, does nothing.
bool ExtraParametersDialog::run_command(int command) {
    if (command == COMMAND_CLOSE) {
        close();
        return true;
    }
    const int tracks = host_.tracks_in_use();
    const bool is_group = selection_ >= tracks;
    const int strip = is_group ? selection_ - tracks : selection_;
    const std::weak_ptr<const void> console = host_.lifetime(), self = alive_;
    switch (command) {
    case COMMAND_TRACK_IMPORT: host_.import_settings(strip, is_group); break;
    case COMMAND_TRACK_EXPORT_PARAMETERS: host_.export_settings(strip, is_group, 1); break;
    case COMMAND_TRACK_EXPORT_MIDI: host_.export_settings(strip, is_group, 2); break;
    case COMMAND_TRACK_EXPORT_BOTH: host_.export_settings(strip, is_group, 3); break;
    case COMMAND_ALL_IMPORT: host_.import_settings(-1, false); break;
    case COMMAND_ALL_EXPORT_PARAMETERS: host_.export_settings(-1, false, 1); break;
    case COMMAND_ALL_EXPORT_MIDI: host_.export_settings(-1, false, 2); break;
    case COMMAND_ALL_EXPORT_BOTH: host_.export_settings(-1, false, 3); break;
    default: return false;
    }
    // An import changed what the edits show: fill them again, so that an
    // edit left with an old number does not write it back.
    if (intact(console, self) && (command == COMMAND_TRACK_IMPORT || command == COMMAND_ALL_IMPORT)) show_selection();
    return false;
}

// Enter outside a number edit and the close command both pass through here before returning true,
// so the host hears of the end before the caller acts on it.
void ExtraParametersDialog::close() { host_.strip_dialog_closed(); }

void ExtraParametersDialog::refresh_strip_list() {
    ++filling_;
    view_.set_lines(EXTRA_STRIP_LIST, strip_lines());
    view_.select_line(EXTRA_STRIP_LIST, 0);
    --filling_;
    strip_selected(0);
}

void ExtraParametersDialog::refresh_record_info() {
    const std::string text = track_selected() ? host_.record_info(selection_) : "N/A";
    ++filling_;
    view_.set_text(EXTRA_RECORD_INFO, text);
    --filling_;
}

void ExtraParametersDialog::refresh_inputs() {
    if (!track_selected()) return; // a group keeps the lines of the last track (the list is disabled)
    std::vector<std::string> lines;
    for (const InputEntry &e : host_.inputs())
        if (e.track == selection_) lines.push_back(input_line(e));
    view_.set_lines(EXTRA_INPUTS, lines);
}

} // namespace corvane
