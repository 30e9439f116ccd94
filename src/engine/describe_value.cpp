#include "host/mixer_machine.h"

namespace corvane {

const char *MixerMachine::describe_value(int, int) { return nullptr; }

} // namespace corvane
