// MIDI control: bound controllers move host parameters.
//
// The host passes every control-change message to the extended interface's
// on_midi_control (slot 7), which hands it to midi_control_change. Messages
// on another channel than `midi_channel` are ignored; a learning bind
// dialog takes the controller first (through the window: the popup binds it
// on the user-interface thread and moves the new binding with the message's
// value there); then every binding of that controller, in table order,
// enters its parameter's new value through the host, up to and including
// the first Mode binding. Mode changes wait for the punch-in loop point
// while punch-in is on (deferred.h).
//
// Threads: midi_control_change runs on whatever thread the host delivers
// MIDI on, possibly not the audio thread; it takes the published binding
// table for the message (console/binding_table.h: no lock, no allocation,
// no wait). The writers (bind_controller, unbind, clear_bindings,
// load_bindings) run on the user-interface thread, one at a time (song
// load, the bind popup, the settings import); each change is published
// whole, so a message sees the table before or after it, never between.
#pragma once

#include "console/console_state.h"
#include "console/host_port.h"
#include "console/window_feed.h"

namespace corvane {

// One control-change message: `controller` 0-127 (others are ignored) on
// MIDI channel `channel`, with `value`. `window` is null without a window.
void midi_control_change(ConsoleState &console, HostPort &host, WindowFeed *window, int controller, int channel,
                         int value);

// The host value a controller value (0-127) gives the bound parameter, and
// whether that parameter is a Mode (which ends a message's processing).
// False when the binding names no parameter of the table.
bool midi_host_value(const MidiBinding &binding, int controller_value, int *host_value, bool *is_mode);

// One binding moved by a controller value (0-127): its parameter's new value
// entered through the host, a Mode change queued (deferred.h). True when the
// binding is a Mode binding (a message's processing ends there).
bool move_binding(ConsoleState &console, HostPort &host, const MidiBinding &binding, int controller_value);

// Adds a binding for `key` (its five key fields; its `controller` is
// ignored) with controller number plus one `controller`, or changes the
// controller of the binding with the same key. False only when the key is
// new and the table is full.
bool bind_controller(ConsoleState &console, const MidiBinding &key, int controller);
// Removes the binding with that key, if any (the last binding moves into
// its place).
void unbind(ConsoleState &console, const MidiBinding &key);
// Removes every binding.
void clear_bindings(ConsoleState &console);
// The table becomes the first `count` of `bindings` (at most the table's
// room), in their order.
void load_bindings(ConsoleState &console, const MidiBinding *bindings, int count);

} // namespace corvane
