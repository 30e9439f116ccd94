// The shared machine list ("Gear\Machines.dll" beside the host): the console
// publishes its aux and group channels there for other machines.
//
// Threads: user-interface thread (load_state and destroy).
#pragma once

namespace corvane {

class MixerMachine;

// Loads the list (once per process), fills the machine's offer record and
// offers it, bracketed by Lock/Unlock. Does nothing when the list is absent.
void machine_list_offer(MixerMachine &machine);
// Withdraws the offer (Lock, Deoffer, Unlock) and releases the library.
void machine_list_withdraw(MixerMachine &machine);

} // namespace corvane
