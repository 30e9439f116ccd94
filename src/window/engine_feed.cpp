// The engine's feed: parameter values mirrored each tick (with MIDI
// feedback for bound controls), meter levels each block, names after
// changes, binding marks after a song load or a bind.
#include "window/mixer_window.h"

#include <cstring>

#include "window/midi_feedback.h"

namespace corvane {
void MixerWindow::send_feedback(StripKind kind, int32_t slot, int32_t value, int32_t controller, int32_t channel) {
    const int32_t data = midi_feedback_data(kind, slot, value);
    if (data < 0) return;
    const uint32_t status = 0xb0u + uint32_t(channel & 15);
    const uint32_t number = uint32_t(controller - 1) & 0x7f;
    // Device 0: the host's first MIDI output.
    host.midi_out(0, status | number << 8 | uint32_t(data) << 16);
}

bool MixerWindow::sync_strip(StripKind kind, int32_t index, const uint8_t *block, int32_t channel) {
    StripView &v = strip(kind, index);
    const int32_t slots = control_slot_count(kind);
    uint32_t changed = 0;
    for (int32_t c = 0; c < slots; ++c) {
        const ParameterSpec &spec = *control_slot(kind, c);
        const int32_t value = read_packed_value(block, slot_value_offset(kind, index, c), spec);
        if (value == spec.no_value) continue; // no value this tick
        const int32_t controller = v.controller[c].load(std::memory_order_relaxed);
        if (controller != 0) send_feedback(kind, c, value, controller, channel);
        // The value goes in before its flag, so a pass that takes the flag
        // paints the new value.
        if (value != v.value[c].load(std::memory_order_relaxed)) {
            v.value[c].store(value, std::memory_order_relaxed);
            changed |= 1u << c;
        }
    }
    if (changed) dirty(kind, index).fetch_or(changed, std::memory_order_release);
    return changed != 0;
}

void MixerWindow::sync_from_engine() {
    const int32_t channel = host.midi_channel();
    bool changed = false;
    if (const uint8_t *global = host.global_values()) {
        changed = sync_strip(StripKind::master, 0, global, channel) || changed;
        for (int32_t g = 0; g < window_groups; ++g)
            changed = sync_strip(StripKind::group, g, global, channel) || changed;
    }
    // The first call mirrors every track, so tracks added later show their
    // values at once.
    const int32_t n = synced_once ? tracks_in_use() : window_tracks;
    synced_once = true;
    for (int32_t t = 0; t < n; ++t)
        if (const uint8_t *block = host.track_values(t))
            changed = sync_strip(StripKind::track, t, block, channel) || changed;
    // Only a change asks for a controls pass: a request every tick would keep
    // the refresh thread from its meters.
    if (changed) redraw_request.fetch_or(redraw_controls, std::memory_order_release);
}

void MixerWindow::feed_meter(int kind, int index, int level) {
    if (busy.load(std::memory_order_acquire) > 0) return;
    MeterChannel *m = nullptr;
    if (kind == 0 && index >= 0 && index < 2)
        m = &master.meters[index];
    else if (kind == 1 && index >= 0 && index < window_groups)
        m = &groups[index].meters[0];
    else if (kind == 2 && index >= 0 && index < window_tracks)
        m = &tracks[index].meters[0];
    if (!m) return;
    level = level < 0 ? 0 : level > 32768 ? 32768 : level;
    if (level > m->interval_max.load(std::memory_order_relaxed) || m->fresh.load(std::memory_order_relaxed) == 0) {
        m->level.store(level, std::memory_order_relaxed);
        m->interval_max.store(level, std::memory_order_relaxed);
        m->fresh.store(1, std::memory_order_relaxed);
    }
}

void MixerWindow::refresh_names() {
    platform::LockGuard hold(lock);
    char name[strip_name_length + 1];
    auto copy = [&](int32_t kind, int32_t index, char *to) {
        std::memset(name, 0, sizeof name);
        host.strip_name(kind, index, name);
        name[strip_name_length] = 0; // longer names are cut to 19 characters
        std::memcpy(to, name, sizeof name);
    };
    for (int32_t g = 0; g < window_groups; ++g) copy(1, g, groups[g].name);
    for (int32_t t = 0; t < window_tracks; ++t) copy(2, t, tracks[t].name);
}

void MixerWindow::mirror_binding(const MidiBinding &b) {
    if (b.host_group == 1 && b.strip == -1)
        mirror_binding(StripKind::master, 0, b.param, b.controller);
    else if (b.host_group == 1)
        mirror_binding(StripKind::group, b.strip, b.param, b.controller);
    else if (b.host_group == 2)
        mirror_binding(StripKind::track, b.strip, b.param, b.controller);
}

bool MixerWindow::take_learn(int controller, int value) {
    if (!learning.exchange(false, std::memory_order_acq_rel)) return false;
    // The popup lives on the window thread: the controller and the value
    // are posted there (no wait, no allocation on this thread).
    const int32_t v = value < 0 ? 0 : value > 127 ? 127 : value; // a controller's data byte
    learned_.store((controller & 0x7f) << 8 | v, std::memory_order_release);
    platform::post_task(deliver_learn, this);
    return true;
}

void MixerWindow::deliver_learn(void *window) {
    MixerWindow &w = *static_cast<MixerWindow *>(window);
    const int32_t learned = w.learned_.exchange(-1, std::memory_order_acq_rel);
    if (learned >= 0 && w.learn_sink) w.learn_sink(w.learn_context, learned >> 8, learned & 0x7f);
}

void MixerWindow::take_actions_ran(uint64_t tracks) {
    // One notice on its way at a time; the tracks gather until it runs.
    if (tracks == 0 || take_notices_.fetch_or(tracks, std::memory_order_acq_rel) != 0) return;
    if (!platform::post_task(deliver_take_notices, this))
        take_notices_.store(0, std::memory_order_release); // the ring is full: the next change tries again
}

void MixerWindow::deliver_take_notices(void *window) {
    MixerWindow &w = *static_cast<MixerWindow *>(window);
    if (w.take_notices_.exchange(0, std::memory_order_acq_rel) == 0) return;
    if (w.strip_dialog && w.dialogs) w.dialogs->refresh_record_info(w.strip_dialog);
}

void MixerWindow::track_inputs_changed(bool several_inputs) {
    // With several inputs the name stays: only the dialog's inputs list
    // changes. Otherwise the name followed the inputs: the window shows it,
    // and the dialog refills its strip list (which shows the inputs too).
    if (!several_inputs) {
        refresh_names();
        if (shell_ && shell_->exists()) request_redraw(Rect{0, 0, client_width, client_height});
    }
    if (!strip_dialog || !dialogs) return;
    if (!several_inputs) dialogs->refresh_strip_list(strip_dialog);
    dialogs->refresh_inputs(strip_dialog);
}

void MixerWindow::mirror_binding(StripKind kind, int32_t index, int32_t slot, int32_t controller) {
    const int32_t strips = kind == StripKind::track ? window_tracks : kind == StripKind::group ? window_groups : 1;
    if (index < 0 || index >= strips || slot < 0 || slot >= control_slot_count(kind)) return;
    strip(kind, index)
        .controller[slot]
        .store(controller < 0     ? 0
               : controller > 128 ? 128
                                  : controller,
               std::memory_order_relaxed);
    dirty(kind, index).fetch_or(1u << slot, std::memory_order_release);
    redraw_request.fetch_or(redraw_controls, std::memory_order_release);
}

} // namespace corvane
