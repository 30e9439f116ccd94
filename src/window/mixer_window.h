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
struct MidiBinding;

// Creates the window object for `machine` with the skin at `skin_path`;
// null when no window can be had (no skin).
MixerWindow *create_mixer_window(MixerMachine &machine, const char *skin_path);
void destroy_mixer_window(MixerWindow *window);

// Opens (or raises) the window; false when it cannot be shown.
bool open_mixer_window(MixerWindow &window);

// The inputs feeding a track changed (connections, the Inputs dialog;
// user-interface thread). With several inputs on the track only the
// extra-parameters dialog, if open, is told (WM_APP + 15); otherwise the
// window refreshes its names, redraws its client area when open, and the
// dialog, if open, gets WM_APP + 13 and then WM_APP + 15.
void notify_track_inputs_changed(MixerWindow &window, bool several_inputs);

// Engine hooks; each does nothing for a null window.
// Audio thread, once per tick after the groups: mirror the value blocks.
void window_sync_from_engine(MixerWindow *window);
// Thread of on_midi_control: when the bind dialog is learning, binds
// `controller` (0-127) through it and clears the learn flag; true then.
bool window_take_learn(MixerWindow *window, int controller);

// The meter sink of the mix (audio thread, lock-free; false or nothing for a
// null window). Meters are on while the window object's VU mode is not 0;
// measuring needs them on and the window open. feed_meter records one level
// 0-32768: kind 0 master (index 0 left, 1 right), 1 group, 2 track.
bool window_meters_on(const MixerWindow *window);
bool window_measuring(const MixerWindow *window);
void window_feed_meter(MixerWindow *window, int kind, int index, int level);

// Song load (user-interface thread, before audio runs for the machine): the
// window sizes itself for `tracks` tracks, copies the strip names, and
// mirrors one MIDI binding's controller on the control it names.
void set_mixer_window_track_count(MixerWindow &window, int tracks);
void refresh_mixer_window_names(MixerWindow &window);
void mirror_mixer_window_binding(MixerWindow &window, const MidiBinding &binding);

} // namespace corvane
