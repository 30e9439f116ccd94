#include "window/mixer_window.h"

namespace corvane {

// No skinned window is built yet: the console runs without one.
MixerWindow *create_mixer_window(MixerMachine &, const char *) { return nullptr; }
void destroy_mixer_window(MixerWindow *) {}
bool open_mixer_window(MixerWindow &) { return false; }

} // namespace corvane
