#include "inputs/machine_list.h"

namespace corvane {

// The machine list is not loaded yet: the console publishes nothing.
void machine_list_offer(MixerMachine &) {}
void machine_list_withdraw(MixerMachine &) {}

} // namespace corvane
