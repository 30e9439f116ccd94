/*
 * Turns a control-change message into host parameter moves and edits the binding table that steers
 * them. A message is filtered by range and channel, offered to the window, then matched against
 * the table; each match goes through move_binding, which gets its number from midi_host_value and
 * either sets the parameter directly or queues a Mode change. The editing functions work on the
 * table only inside the callbacks they pass to update or replace, and find entries by same_key.
 */
#include "engine/midi_control.h"

#include "console/parameters.h"
#include "engine/deferred.h"

namespace corvane {
namespace {

// The controller is left out, so rebinding a parameter finds its existing entry whatever
// controller that entry holds.
bool same_key(const MidiBinding &a, const MidiBinding &b) {
    return a.param == b.param && a.strip == b.strip && a.host_group == b.host_group && a.host_track == b.host_track &&
           a.host_param == b.host_param;
}

// The descriptor a binding names, and whether it is the strip's Mode or
// EqMidFreq: the master fader (global, strip -1), a group template
// parameter (global, strip 0-3), or a track parameter.
const ParameterSpec *bound_parameter(const MidiBinding &b, bool *is_mode, bool *is_mid_freq) {
    if (b.host_group == 1 && b.strip == -1) {
        *is_mode = *is_mid_freq = false;
        return global_parameter_spec(global_master);
    }
    if (b.host_group == 1 && b.strip >= 0 && b.strip < group_count && b.param >= 0 && b.param < group_template_count) {
        *is_mode = b.param == group_mode;
        *is_mid_freq = b.param == group_eq_mid_freq;
        return global_parameter_spec(global_index(b.strip + 1, b.param));
    }
    if (b.host_group == 2) {
        *is_mode = b.param == track_mode;
        *is_mid_freq = b.param == track_eq_mid_freq;
        return track_parameter_spec(b.param);
    }
    // The two flags stay unwritten on this path, so callers must initialise them or ignore them
    // when the result is null.
    return nullptr;
}

// Keeps loops inside the entries array whatever count was stored: -3 gives 0, and anything above
// max_bindings gives max_bindings.
int table_size(const BindingTable::Table &t) {
    int n = t.count;
    return n < 0 ? 0 : n > max_bindings ? max_bindings : n;
}

} // namespace

bool midi_host_value(const MidiBinding &binding, int value, int *host_value, bool *is_mode) {
    bool mid_freq = false;
    const ParameterSpec *d = bound_parameter(binding, is_mode, &mid_freq);
    if (!d) return false;
    *host_value = midi_parameter_value(*d,
                                       *is_mode   ? MidiLaw::mode
                                       : mid_freq ? MidiLaw::exponential
                                                  : MidiLaw::linear,
                                       value);
    return true;
}

void midi_control_change(ConsoleState &m, HostPort &host, WindowFeed *window, int controller, int channel, int value) {
    if (controller < 0 || controller > 127) return;
    if (channel != m.midi_channel.load(std::memory_order_relaxed)) return;

    // A learning bind dialog takes this controller: the popup binds it on
    // the user-interface thread and moves the new binding with this value
    // there (the loop below cannot see a binding that does not exist yet).
    if (window) window->take_learn(controller, value);

    // The reader must outlive the loop, since the table and each binding are used by reference
    // from it.
    const BindingTable::Reader reader(m.bindings);
    const BindingTable::Table &table = reader.table();
    const int count = table_size(table);
    for (int i = 0; i < count; ++i) {
        const MidiBinding &b = table.entries[i];
        // Entries store the controller number plus one: controller 7 matches a stored 8, and a
        // stored 0 matches no message.
        if (b.controller == controller + 1 && move_binding(m, host, b, value)) return;
    }
}

bool move_binding(ConsoleState &m, HostPort &host, const MidiBinding &b, int value) {
    int v = 0;
    bool is_mode = false;
    if (!midi_host_value(b, value, &v, &is_mode)) return false;
    if (is_mode) {
        queue_parameter_change(m, host, b.host_group, b.host_track, b.host_param, v);
        return true;
    }
    host.set_parameter(b.host_group, b.host_track, b.host_param, v);
    // False also covers a binding that names no parameter, so in both cases the message goes on to
    // the next entry.
    return false;
}

bool bind_controller(ConsoleState &m, const MidiBinding &key, int controller) {
    bool bound = true;
    m.bindings.update([&](BindingTable::Table &t) {
        const int count = table_size(t);
        for (int i = 0; i < count; ++i)
            if (same_key(t.entries[i], key)) {
                t.entries[i].controller = controller;
                return;
            }
        // Checked only after the search, so a full table still accepts a new controller for a key
        // it already holds.
        if (count >= max_bindings) {
            bound = false;
            return;
        }
        MidiBinding b = key;
        b.controller = controller;
        t.entries[count] = b;
        t.count = count + 1;
    });
    return bound;
}

void unbind(ConsoleState &m, const MidiBinding &key) {
    m.bindings.update([&](BindingTable::Table &t) {
        const int count = table_size(t);
        for (int i = 0; i < count; ++i)
            if (same_key(t.entries[i], key)) {
                // A match implies count is at least 1. Removing entry 1 of 5 moves entry 4 there
                // and leaves 4, which changes table order and so which bindings come before the
                // first Mode binding.
                t.entries[i] = t.entries[count - 1];
                t.count = count - 1;
                return;
            }
    });
}

void clear_bindings(ConsoleState &m) {
    m.bindings.replace([](BindingTable::Table &) {});
}

void load_bindings(ConsoleState &m, const MidiBinding *bindings, int count) {
    m.bindings.replace([&](BindingTable::Table &t) {
        // A negative count yields an empty table, and entries beyond max_bindings are dropped from
        // the end.
        const int n = count < 0 ? 0 : count > max_bindings ? max_bindings : count;
        for (int i = 0; i < n; ++i) t.entries[i] = bindings[i];
        t.count = n;
    });
}

} // namespace corvane
