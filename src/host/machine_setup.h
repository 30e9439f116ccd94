// The machine's life with the host, in the order the host drives it: the
// construction that follows the console state's defaults, the set-up that
// load_state completes with the host, the offer of the channels in the
// shared machine list, and the destruction.
//
// Threads: the host's user-interface thread, while no audio runs for the
// machine (construction, load_state, destroy).
#pragma once

#include "host/abi/abi.h"

#include <cstdint>

namespace corvane {

class MixerMachine;

// Construction after the members: the extended interface knows its machine,
// the value blocks are the host's, the skin path is formed and the window
// object created (without one the console works windowless).
void build_machine(MixerMachine &machine);

// load_state: the host's window and handle, the double-click handler,
// stereo output, the console's start of a song load, a new identity and the
// offer; then the saved state when there is one, and the window follows.
void complete_setup(MixerMachine &machine, DataInput *input);

// Fills the machine's offer record and publishes it in the shared machine
// list (inputs/machine_list.h).
void offer_channels(MixerMachine &machine);

// destroy, before the memory goes: the offer is withdrawn, every take
// stopped, every aux channel disconnected, the window destroyed, the
// questions posted for the machine dropped and the base's state released.
void tear_down(MixerMachine &machine);

// The handler complete_setup registers for a double-click on the machine in
// the host (event 0). The host calls it as a member function of the machine
// interface (`self` in ECX on i686), with the data pointer given at
// registration (null); it opens the mixer window through slot 30 and tells
// whether a window opened.
bool CORVANE_THISCALL open_window_on_double_click(MachineInterface *self, void *data);

// The offer's query callback (machine_list.h's OfferQueryFunction): the
// object is the machine's machine interface.
int32_t offer_query(void *object, uint32_t query, void **out);

} // namespace corvane
