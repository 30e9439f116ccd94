// Parameter changes held back until the punch-in loop point.
//
// While punch-in is on, the window's button presses and the Mode changes of
// MIDI control are not entered at once: queue_parameter_change appends them
// to the machine's deferred queue, and the tick whose song position is the
// loop point sends them to the host with flush_deferred. With punch-in off,
// or with all 256 entries in use, the change goes to the host at once.
//
// The queue is ConsoleState::deferred, a bounded lock-free ring
// (support/bounded_queue.h): producers claim a place, write the entry and
// publish it; the tick sends entries in queue order, stopping at an entry
// that is claimed but not yet written (it goes at the next flush). Its
// pending() counts claimed entries not yet sent.
//
// Threads: queue_parameter_change from any thread (the user-interface
// thread, the thread the host delivers MIDI on), never blocking;
// flush_deferred on the audio thread only (tick).
#pragma once

#include "console/console_state.h"
#include "console/host_port.h"

namespace corvane {

void queue_parameter_change(ConsoleState &console, HostPort &host, int group, int track, int parameter, int value);

// Sends the published entries to the host in queue order. A queued Solo
// (Mode value 2) is dropped when a later entry of the same batch is also a
// Mode change of the same kind (both global group Modes, or both track
// Modes): the later press supersedes it. Every other entry is sent.
void flush_deferred(ConsoleState &console, HostPort &host);

// Appends without any fallback: false when the queue is full. (Used by
// queue_parameter_change; tests reach the ring through it.)
bool append_deferred(ConsoleState &console, const DeferredChange &change);

// True for the Mode parameters: group 1 indices 13, 26, 39, 52 and track
// parameter 11.
bool is_mode_change(const DeferredChange &change);

} // namespace corvane
