// The host's auxiliary-bus library ("auxbus.dll"), loaded at run time.
//
// The console owns eight send channels (aux 1-4, left and right), one
// AuxConnection each. When the library or one of its four entries is
// missing, a built-in substitute takes its place, so callers never test for
// it: it sends nothing, and connections keep their channel ids (and names),
// so the routing saved with a song survives a system without the library.
//
// Threads: show_editor, connect_input and disconnect on the user-interface
// thread; send on the audio thread (no allocation, no lock). The library
// calls aux_dropped from a thread of its own choosing; it only stores -1.
#pragma once

#include "console/strip_state.h"

namespace corvane {

// The callback handed to the library: the channel went away.
extern "C" void aux_dropped(void *connection);

// Entries of the library (plain C calls).
using AuxShowEditor = void (*)(int32_t *channel_id, int32_t *unused, const char *name, void (*dropped)(void *),
                               void *connection);
using AuxConnectInput = void (*)(int32_t channel_id, const char *name, void (*dropped)(void *), void *connection);
using AuxSend = void (*)(int32_t channel_id, const float *samples, int32_t frames);
using AuxDisconnect = void (*)(void *connection);

struct AuxBus {
    AuxShowEditor show_editor;
    AuxConnectInput connect_input;
    AuxSend send;
    AuxDisconnect disconnect;
    bool real; // false: the substitute
};

// The process-wide binding, loaded on first use: "auxbus.dll" by full path
// from the host folder named by "BuzzPath", else from the folder of the
// host's executable, else the substitute (never from the search path).
const AuxBus &aux_bus();

// The console's uses of the four entries.
void aux_show_editor(AuxConnection &connection);
void aux_connect_input(AuxConnection &connection, int32_t channel_id);
void aux_send(const AuxConnection &connection, const float *samples, int32_t frames);
void aux_disconnect(AuxConnection &connection);

} // namespace corvane
