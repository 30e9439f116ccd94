/*
 * Answers the dialogs and the settings files from two places: the console's strips, whose atomics
 * the audio thread reads, and the mixer window's mirror of control values, controller marks and
 * names. Strip calls first pass a bounds check, console_strip for the console or mirror_slot for
 * the window, and a strip that fails it reads as a neutral value and ignores writes. The window
 * may be absent, so code that needs it fetches it through window() and tests for null. Binding
 * changes, settings files and the inputs dialog are handed on to free functions, with this
 * object's console, port or the object itself as argument.
 */
#include "host/dialog_link.h"

#include "engine/dsp/strip_dsp.h"
#include "engine/midi_control.h"
#include "host/abi/host_calls.h"
#include "host/mixer_machine.h"
#include "inputs/connections.h"
#include "recording/record_play.h"
#include "settings/files/settings_export.h"
#include "settings/files/settings_import.h"
#include "window/mixer_window.h"

#include <cstring>

namespace corvane {
namespace {

// Enough for values that stand alone. Where a flag announces other data to another thread, the
// store uses release instead.
constexpr auto relaxed = std::memory_order_relaxed;

// The console strip behind a track or group; null for the master and for
// an index that names no strip.
ChannelStrip *console_strip(ConsoleState &c, StripRef s) {
    if (s.kind == StripKind::track && s.index >= 0 && s.index < max_tracks) return &c.tracks[s.index];
    if (s.kind == StripKind::group && s.index >= 0 && s.index < group_count) return &c.groups[s.index];
    return nullptr;
}

// Guards the indexing of the mirror's strips and of their control slots. Its strip limits are the
// window's, not the console's max_tracks, so the two checks are not interchangeable. The master
// counts as one strip, so only index 0 passes for it.
bool mirror_slot(StripRef s, int c) {
    const int strips = s.kind == StripKind::track ? window_tracks : s.kind == StripKind::group ? window_groups : 1;
    return s.index >= 0 && s.index < strips && c >= 0 && c < control_slot_count(s.kind);
}

} // namespace

MixerWindow *DialogLink::window() const { return machine_.window.get(); }

int DialogLink::tracks_in_use() const { return machine_.console.track_count; }

// The master and bad indices read as 0, which a caller cannot tell from a stored 0.
int32_t DialogLink::strip_extra(StripRef s, StripExtra which) const {
    const ChannelStrip *strip = console_strip(machine_.console, s);
    if (!strip) return 0;
    switch (which) {
    case StripExtra::high_freq: return strip->high_freq.load(relaxed);
    case StripExtra::mid_width: return strip->mid_width.load(relaxed);
    case StripExtra::low_freq: return strip->low_freq.load(relaxed);
    case StripExtra::latency_adjust: return strip->latency_adjust.load(relaxed);
    case StripExtra::latency_in_ms: return strip->latency_in_ms.load(relaxed);
    case StripExtra::delay: return strip->delay.load(relaxed);
    }
    return 0;
}

void DialogLink::set_strip_extra(StripRef s, StripExtra which, int32_t value) {
    ChannelStrip *strip = console_strip(machine_.console, s);
    if (!strip) return;
    const bool track = s.kind == StripKind::track;
    switch (which) {
    case StripExtra::high_freq:
        // The value is stored before the redesign is requested. In the other order the audio
        // thread could take the request, design from the old value, and have no further request to
        // correct it. The two cases below keep the same order.
        strip->high_freq.store(value, relaxed);
        request_redesign(*strip, design_high);
        break;
    case StripExtra::mid_width:
        strip->mid_width.store(value, relaxed);
        request_redesign(*strip, design_mid);
        break;
    case StripExtra::low_freq:
        strip->low_freq.store(value, relaxed);
        request_redesign(*strip, design_low);
        break;
    // Groups have no latency and no delay line.
    case StripExtra::latency_adjust:
        // A write for a group is dropped silently, although strip_extra still reads the group's
        // field.
        if (track) strip->latency_adjust.store(value, relaxed);
        break;
    case StripExtra::latency_in_ms:
        if (track) strip->latency_in_ms.store(value, relaxed);
        break;
    case StripExtra::delay:
        if (track) strip->delay.store(value, relaxed);
        break;
    }
}

float DialogLink::asymmetry(int track) const {
    const ChannelStrip *strip = console_strip(machine_.console, track_strip(track));
    return strip ? strip->asymmetry.load(relaxed) : 0.0f;
}

void DialogLink::set_asymmetry(int track, float value) {
    if (ChannelStrip *strip = console_strip(machine_.console, track_strip(track)))
        strip->asymmetry.store(value, relaxed);
}

int DialogLink::control_value(StripRef s, int c) const {
    MixerWindow *w = window();
    return w && mirror_slot(s, c) ? w->strip(s.kind, s.index).value[c].load(relaxed) : 0;
}

int DialogLink::control_controller(StripRef s, int c) const {
    MixerWindow *w = window();
    return w && mirror_slot(s, c) ? w->strip(s.kind, s.index).controller[c].load(relaxed) : 0;
}

// Changes the mark alone and asks for no redraw; show_controller does both.
void DialogLink::set_control_controller(StripRef s, int c, int controller) {
    MixerWindow *w = window();
    if (w && mirror_slot(s, c)) w->strip(s.kind, s.index).controller[c].store(controller, relaxed);
}

// The bind popup's change: the mark, the control's dirty flag, and a
// controls pass when nothing else is asked for.
void DialogLink::show_controller(StripRef s, int c, int controller) {
    MixerWindow *w = window();
    if (!w || !mirror_slot(s, c)) return;
    w->strip(s.kind, s.index).controller[c].store(controller, relaxed);
    // One bit per control slot: c = 3 sets mask 8. Release makes the controller stored above
    // visible to a thread that reads the flag with acquire.
    w->dirty(s.kind, s.index).fetch_or(1u << c, std::memory_order_release);
    uint32_t none = 0;
    // Swaps in only when the request is still 0, so a redraw already pending is not replaced by
    // this narrower one. A failed swap is ignored on purpose, since the dirty bit is already set.
    w->redraw_request.compare_exchange_strong(none, redraw_controls, std::memory_order_release, relaxed);
}

bool DialogLink::bind_controller(const MidiBinding &key, int controller) {
    // The qualified name is needed here and in the similar calls below: inside the class the plain
    // name finds the member, which hides the free function.
    return corvane::bind_controller(machine_.console, key, controller);
}

void DialogLink::unbind(const MidiBinding &key) { corvane::unbind(machine_.console, key); }

void DialogLink::move_binding(const MidiBinding &key, int value) {
    corvane::move_binding(machine_.console, machine_.host_port, key, value);
}

// Removes one binding per call, so a caller clears a strip by repeating it until it returns false.
// In that case *removed is left untouched.
bool DialogLink::remove_first_binding(StripRef s, MidiBinding *removed) {
    const BindingTable::Table &table = machine_.console.bindings.published();
    for (int32_t i = 0; i < table.count && i < max_bindings; ++i)
        if (binding_of_strip(table.entries[i], s)) {
            *removed = table.entries[i];
            corvane::unbind(machine_.console, *removed); // the last binding takes its place
            return true;
        }
    return false;
}

void DialogLink::set_parameter(int host_group, int host_track, int host_param, int value) {
    machine_.host_port.set_parameter(host_group, host_track, host_param, value);
}

void DialogLink::set_learning(bool learning) {
    if (MixerWindow *w = window()) w->learning.store(learning, std::memory_order_release);
}

int DialogLink::dialog_strip() const {
    MixerWindow *w = window();
    return w ? w->dialog_strip : 0;
}

// Reads the window's copy of the name, while set_strip_name writes the console's. Without a window
// the answer is empty.
std::string DialogLink::strip_name(StripRef s) const {
    MixerWindow *w = window();
    // Slot 0 merely stands in for a control here; the strip's index is what matters.
    if (!w || !mirror_slot(s, 0)) return std::string();
    const char *name = w->strip(s.kind, s.index).name;
    return std::string(name, strnlen(name, strip_name_bytes - 1));
}

void DialogLink::set_strip_name(StripRef s, const char *name) {
    ChannelStrip *strip = console_strip(machine_.console, s);
    if (!strip || !name) return;
    // Clearing first means name must not point into this same buffer. The copy stops one byte
    // short, so the last byte stays zero and a longer name is cut; an empty name clears the
    // strip's name.
    std::memset(strip->name, 0, sizeof strip->name);
    std::strncpy(strip->name, name, sizeof strip->name - 1);
}

void DialogLink::refresh_names() {
    if (MixerWindow *w = window()) w->refresh_names();
}

void DialogLink::request_redraw_all() {
    if (MixerWindow *w = window()) w->request_redraw(Rect{0, 0, w->client_width, w->client_height});
}

int32_t DialogLink::console_setting(ConsoleSetting which) const {
    const ConsoleState &c = machine_.console;
    switch (which) {
    case ConsoleSetting::punch_in: return c.punch_in.load(relaxed) ? 1 : 0;
    case ConsoleSetting::loop_length: return c.loop_length.load(relaxed);
    case ConsoleSetting::loop_offset: return c.loop_offset.load(relaxed);
    case ConsoleSetting::vu_mode: {
        MixerWindow *w = window();
        // The VU mode lives in the window, so without one it reads as 1, and set_console_setting
        // drops a write to it.
        return w ? w->vu_mode.load(relaxed) : 1;
    }
    case ConsoleSetting::midi_channel: return c.midi_channel.load(relaxed);
    }
    return 0;
}

void DialogLink::set_console_setting(ConsoleSetting which, int32_t value) {
    ConsoleState &c = machine_.console;
    switch (which) {
    case ConsoleSetting::punch_in: c.punch_in.store(value != 0, relaxed); break;
    case ConsoleSetting::loop_length: c.loop_length.store(value, relaxed); break;
    case ConsoleSetting::loop_offset: c.loop_offset.store(value, relaxed); break;
    case ConsoleSetting::vu_mode:
        if (MixerWindow *w = window()) w->vu_mode.store(value, relaxed);
        break;
    case ConsoleSetting::midi_channel: c.midi_channel.store(value, relaxed); break;
    }
}

std::string DialogLink::record_info(int track) const {
    const ChannelStrip *strip = console_strip(machine_.console, track_strip(track));
    if (!strip) return "N/A";
    char buffer[128];
    // The returned string owns its text, so nothing refers to the local buffer afterwards.
    return record_info_text(*strip, false, buffer, sizeof buffer);
}

std::vector<InputEntry> DialogLink::inputs() const {
    std::vector<InputEntry> out;
    const MultiInputState *state = machine_.input_state;
    if (!state || !state->records) return out;
    for (int32_t i = 0; i < state->record_count; ++i) {
        const InputRecord &r = state->records[i];
        InputEntry e;
        // The record's position in the table, counted from 0, not its track.
        e.record = i;
        e.track = effective_track(*state, r);
        // A record without a source machine gets an empty current name but still reports its
        // stored one.
        e.current_name = r.source ? host::machine_name(machine_, r.source) : "";
        // The length is capped at the field's size, so a name that fills it without a terminator
        // is not read past its end.
        e.stored_name.assign(r.source_name, strnlen(r.source_name, sizeof r.source_name));
        out.push_back(e);
    }
    return out;
}

void DialogLink::show_inputs_dialog(int record) { corvane::show_inputs_dialog(machine_, record, life_); }

void DialogLink::export_settings(int strip, bool is_group, int what) {
    corvane::export_settings(*this, strip, is_group, what);
}

void DialogLink::import_settings(int strip, bool is_group) { corvane::import_settings(*this, strip, is_group); }

void DialogLink::strip_dialog_closed() {
    // Forgets the closed dialog, so dialog_owner answers null from then on instead of a stale
    // owner.
    if (MixerWindow *w = window()) w->strip_dialog = nullptr;
}

void *DialogLink::dialog_owner() const {
    MixerWindow *w = window();
    return w ? w->strip_dialog : nullptr;
}

void DialogLink::request_strip_area_redraw() {
    MixerWindow *w = window();
    if (!w) return;
    // Held across both writes, so the region and the request that refers to it change together for
    // others taking this lock. The region starts at the skin's parts_width, leaving out what lies
    // to its left.
    platform::LockGuard guard(w->lock);
    w->pending_region = Rect{w->skin.parts_width, 0, w->client_width, w->client_height};
    w->redraw_request.store(redraw_region_pending, std::memory_order_release);
}

} // namespace corvane
