// The machine's command menu (the description's command list): the wave
// directory, the About box, the eight aux connections, the window and the
// skin import. The host calls `command` on its user-interface thread with
// the entry's 0-based position; an index past the list does nothing.
#pragma once

namespace corvane {

class MixerMachine;

void run_command(MixerMachine &machine, int index);

} // namespace corvane
