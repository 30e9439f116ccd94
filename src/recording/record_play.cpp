#include "recording/record_play.h"

#include "host/mixer_machine.h"

namespace corvane {

// Not built yet: no takes are recorded or played.
bool process_take(ChannelStrip &, float *, int) { return false; }
void apply_rec_mode(MixerMachine &machine, int t, int v) { machine.tracks[t].rec_mode = v; }
void follow_song_position(MixerMachine &, int) {}
void run_pending_take_action(MixerMachine &, int) {}
void drop_marker(MixerMachine &, int) {}
const char *record_info_text(const ChannelStrip &, bool is_group, char *, size_t) {
    return is_group ? "N/A" : "Not enabled";
}

} // namespace corvane
