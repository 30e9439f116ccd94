#include "host/mixer_machine.h"

namespace corvane {

void MixerMachine::command(int) {}

} // namespace corvane
