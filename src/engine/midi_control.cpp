#include "host/mixer_machine.h"

namespace corvane {

void ExtendedInterface::on_midi_control(int, int, int) {}

} // namespace corvane
