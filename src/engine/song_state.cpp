#include "host/mixer_machine.h"

namespace corvane {

void MixerMachine::load_state(DataInput *) {}
void MixerMachine::save_state(DataOutput *) {}

} // namespace corvane
