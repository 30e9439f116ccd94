// Parameter application: the per-tick turning of host values into strip state.
#include "host/mixer_machine.h"

namespace corvane {

void MixerMachine::tick() {}

void MixerMachine::set_track_count(int count) {
    track_count = count;
    track_count_known = 1;
    resize_tracks(count);
}

} // namespace corvane
