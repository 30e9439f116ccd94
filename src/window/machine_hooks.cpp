/*
 * Answers the console's calls to its window with fixed results and keeps no state. Creation
 * returns null, opening and the queries return false, and the remaining calls do nothing with
 * their arguments, so no order of calls matters.
 */
#include "window/mixer_window.h"

namespace corvane {

// No skinned window is built yet: the console runs without one.
MixerWindow *create_mixer_window(MixerMachine &, const char *) { return nullptr; }
void destroy_mixer_window(MixerWindow *) {}
bool open_mixer_window(MixerWindow &) { return false; }
void notify_track_inputs_changed(MixerWindow &, bool) {}
void window_sync_from_engine(MixerWindow *) {}
bool window_take_learn(MixerWindow *, int) { return false; }
bool window_meters_on(const MixerWindow *) { return false; }
bool window_measuring(const MixerWindow *) { return false; }
void window_feed_meter(MixerWindow *, int, int, int) {}
void set_mixer_window_track_count(MixerWindow &, int) {}
void refresh_mixer_window_names(MixerWindow &) {}
void mirror_mixer_window_binding(MixerWindow &, const MidiBinding &) {}

} // namespace corvane
