// The mix engine: one stereo block of the console's output.
#include "host/mixer_machine.h"

namespace corvane {

bool MixerMachine::process_mono(float **, float *, int, int) { return false; }
bool MixerMachine::process_stereo(float **, float *, int, int) { return false; }

} // namespace corvane
