// The mixer window as the rest of the console sees it. Until the window
// subsystem exists the factory gives no window, and every caller copes with
// a null `window` (the console then works without one).
//
// Threads: create/destroy and open on the user-interface thread;
// sync_from_engine and feed_meter on the audio thread (lock-free).
#pragma once

namespace corvane {

class MixerMachine;
class MixerWindow;

// Creates the window object for `machine` with the skin at `skin_path`;
// null when no window can be had (no skin).
MixerWindow *create_mixer_window(MixerMachine &machine, const char *skin_path);
void destroy_mixer_window(MixerWindow *window);

// Opens (or raises) the window; false when it cannot be shown.
bool open_mixer_window(MixerWindow &window);

} // namespace corvane
