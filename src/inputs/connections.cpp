// Input connections: the connection slots' work, the strip names that
// follow the inputs, the Inputs dialog for an existing record and the
// deferred track question.
#include "inputs/connections.h"

#include "host/abi/host_calls.h"
#include "inputs/input_records.h"
#include "inputs/inputs_dialog.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstring>

namespace corvane {

// ---- connection slots ------------------------------------------------------

void connect_input(MultiInputMachine &machine, const char *name, bool stereo) {
    MultiInputState *s = machine.input_state;
    if (!s || !name) return;
    // 1. A restored record waits: the new input adopts it with its saved
    //    name, stereo flag and track.
    if (s->pending > 0) {
        InputRecord &r = s->records[s->record_count];
        --s->pending;
        r.source = host::find_machine(machine, name);
        if (s->track_slots > 1) machine.place_new_input(r.source);
        ++s->record_count;
        return;
    }
    // 2. Storage grows in steps of 32 places.
    if (s->record_count % record_storage_step == 0 || s->record_count >= s->record_capacity) {
        int32_t places = (s->record_count / record_storage_step + 1) * record_storage_step;
        if (!reallocate_records(*s, places)) return;
    }
    // 3. The new record, on track 0.
    int32_t n = s->record_count;
    InputRecord &r = s->records[n];
    r.source = host::find_machine(machine, name);
    set_record_stereo(r, stereo);
    set_record_track(r, 0);
    set_source_name(r, name);
    ++s->record_count;
    // 4. One track: nothing to ask.
    if (s->track_slots <= 1) {
        machine.track_inputs_changed(0);
        return;
    }
    // 5. The machine may place it; otherwise the user is asked later.
    s->edit_index = n;
    if (machine.place_new_input(r.source))
        machine.track_inputs_changed(effective_track(*s, r));
    else
        defer_track_question(*s);
}

void disconnect_input(MultiInputMachine &machine, const char *name) {
    MultiInputState *s = machine.input_state;
    if (!s || !name) return;
    int32_t i = find_record(*s, name);
    if (i >= 0) {
        int track = effective_track(*s, s->records[i]);
        machine.input_removed(s->records[i].source);
        // Later records move one place down; restored records still waiting
        // behind the in-use ones move with them.
        int32_t held = held_records(*s);
        for (int32_t j = i; j + 1 < held; ++j) s->records[j] = s->records[j + 1];
        s->records[held - 1] = InputRecord{};
        --s->record_count;
        machine.track_inputs_changed(track);
    }
    // Found or not: at a multiple of 32 the storage fits the records
    // exactly (released at 0), unless restored records still wait.
    if (s->record_count % record_storage_step == 0 && s->pending == 0) reallocate_records(*s, s->record_count);
}

void rename_connected_input(MultiInputMachine &machine, const char *old_name, const char *new_name) {
    MultiInputState *s = machine.input_state;
    if (!s || !old_name || !new_name) return;
    int32_t i = find_record(*s, old_name);
    if (i < 0) return;
    set_source_name(s->records[i], new_name);
    machine.track_inputs_changed(effective_track(*s, s->records[i]));
}

void set_connected_input_channels(MultiInputMachine &machine, const char *name, bool stereo) {
    MultiInputState *s = machine.input_state;
    if (!s || !name) return;
    int32_t i = find_record(*s, name);
    if (i >= 0) set_record_stereo(s->records[i], stereo);
}

// ---- strip names -----------------------------------------------------------

void copy_track_name(const ConsoleState &console, int track, char *destination) {
    if (!destination) return;
    destination[0] = '\0';
    if (track >= 0 && track < max_tracks) {
        std::memcpy(destination, console.tracks[track].name, strip_name_bytes);
        destination[strip_name_bytes - 1] = '\0';
    }
}

int name_track_after_inputs(MultiInputMachine &machine, ConsoleState &console, int track) {
    int feeding = 0;
    const InputRecord *only = nullptr;
    if (MultiInputState *s = machine.input_state)
        for (int32_t i = 0; i < s->record_count; ++i)
            if (effective_track(*s, s->records[i]) == track) {
                ++feeding;
                only = &s->records[i];
            }
    ChannelStrip &strip = console.tracks[track];
    if (feeding == 0) {
        std::snprintf(strip.name, sizeof strip.name, "%d", track);
    } else if (feeding == 1) {
        // The strip takes the input machine's name as the host knows it now.
        std::snprintf(strip.name, sizeof strip.name, "%s", host::machine_name(machine, only->source));
    }
    return feeding;
}

// ---- the Inputs dialog for an existing record ------------------------------

void show_inputs_dialog(MultiInputMachine &machine, int record_index, const std::weak_ptr<const void> &machine_alive) {
    MultiInputState *s = machine.input_state;
    if (!s || record_index < 0 || record_index >= s->record_count) return;
    s->edit_index = record_index;
    int before = effective_track(*s, s->records[record_index]);
    run_inputs_dialog(*s, platform::foreground_window());
    if (machine_alive.expired()) return;
    machine.track_inputs_changed(before);
    if (record_index < s->record_count) {
        int after = effective_track(*s, s->records[record_index]);
        if (after != before) machine.track_inputs_changed(after);
    }
}

// ---- the deferred track question -------------------------------------------

void defer_track_question(MultiInputState &state) {
    if (post_track_question(&state)) return;
    // Nobody will ask: the input stays on its track.
    MultiInputState *s = &state;
    if (s->record_count > 0) s->owner->track_inputs_changed(effective_track(*s, s->records[s->record_count - 1]));
}

void answer_track_question(MultiInputState *s) {
    if (!s) return;
    int32_t k = s->record_count - 1; // the newest record
    if (k < 0) return;
    run_inputs_dialog(*s, platform::foreground_window());
    if (k < s->record_count) s->owner->track_inputs_changed(effective_track(*s, s->records[k]));
}

void cancel_track_questions(MultiInputState &state) { withdraw_track_questions(&state); }

} // namespace corvane
