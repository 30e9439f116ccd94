// Every slot of the console, in one place: the machine interface (0-18),
// the derived operations of the multi-input base (19-30) and the extended
// interface's slots that act (3-8). Each is a short call into the subsystem
// that does the work; what the host calls directly runs guarded (nothing
// thrown inside the machine leaves through a host call, and a failure gives
// the safe answer).
//
// Slots the console leaves alone answer as the binary contract's defaults
// (host/abi/abi.h): machine interface 5 stop, 7, 10-13, 15-18; extended
// interface 0-2 and 9-57. The derived operations are called by the base
// from inside its own guarded slots (init, work, work_stereo, save) and by
// the connection slots.
#include "host/mixer_machine.h"

#include "dialogs/platform_dialogs.h"
#include "engine/describe_value.h"
#include "engine/midi_control.h"
#include "engine/mix.h"
#include "engine/song_state.h"
#include "engine/tick.h"
#include "host/abi/entry_guard.h"
#include "host/commands.h"
#include "host/machine_setup.h"
#include "inputs/connections.h"
#include "inputs/intake.h"
#include "window/mixer_window.h"

namespace corvane {

MixerMachine::MixerMachine() { build_machine(*this); }

MixerMachine::~MixerMachine() = default;

WindowFeed *MixerMachine::window_feed() { return window.get(); }

// ---- machine interface -----------------------------------------------------

// Slot 0: flags 1 also frees the memory (the host's scalar deleting
// destructor).
void *MixerMachine::destroy(unsigned flags) {
    guarded([&] { tear_down(*this); });
    if (flags & 1) {
        delete this;
        return nullptr;
    }
    return this;
}

// Slot 1: the base reads the saved input list, then calls load_state (24).
void MixerMachine::init(DataInput *input) { MultiInputMachine::init(input); }

// Slot 2: the row the host wrote into the value blocks.
void MixerMachine::tick() {
    guarded([&] { run_tick(console, host_port, window_feed(), timing); });
}

// Slots 3, 4: the base hands the per-track intake to process_mono or
// process_stereo (22, 23).
bool MixerMachine::work(float *samples, int frames, int mode) { return MultiInputMachine::work(samples, frames, mode); }
bool MixerMachine::work_stereo(float *input, float *output, int frames, int mode) {
    return MultiInputMachine::work_stereo(input, output, frames, mode);
}

// Slot 6: the base writes the input list, then calls save_state (25).
void MixerMachine::save(DataOutput *output) { MultiInputMachine::save(output); }

// Slot 8: the command menu.
void MixerMachine::command(int index) {
    guarded([&] { run_command(*this, index); });
}

// Slot 9: the tracks in use; the window and the base's intake follow.
void MixerMachine::set_track_count(int count) {
    guarded([&] {
        const int n = change_track_count(console, host_port, host_machine != nullptr, count);
        if (WindowFeed *w = window_feed()) w->set_track_count(n);
        resize_tracks(n);
    });
}

// Slot 14: one buffer for every machine: the host asks from its
// user-interface thread only, one call at a time.
const char *MixerMachine::describe_value(int parameter, int value) {
    return guarded<const char *>(nullptr, [&]() -> const char * {
        static char shared_text[value_text_bytes];
        return describe_parameter_value(parameter, value, shared_text);
    });
}

// ---- derived operations of the multi-input base ------------------------------

ExtendedInterface *MixerMachine::extension_object() { return &extension; } // slot 19
void *MixerMachine::module_handle() { return library_module(); }           // slot 20
void MixerMachine::derived_slot_21(int) {}                                 // slot 21

// Slot 22: the console always declares a stereo output, so the host never
// asks for a mono block.
bool MixerMachine::process_mono(float **, float *, int, int) { return false; }

// Slot 23: the mix, with the widest kernel this processor runs.
bool MixerMachine::process_stereo(float **input_ptrs, float *output, int frames, int) {
    static const MixKernel kernel = best_mix_kernel();
    return mix_block(console, &host_port, input_ptrs, output, frames, meter_feed(window_feed()), kernel);
}

// Slots 24, 25: the console's own song state, after the input list.
void MixerMachine::load_state(DataInput *input) { complete_setup(*this, input); }
void MixerMachine::save_state(DataOutput *output) {
    if (output) write_song_state(console, *output);
}

// Slots 26-29: inputs and the tracks they feed.
void MixerMachine::track_name(int track, char *destination) { copy_track_name(console, track, destination); }
bool MixerMachine::place_new_input(MachineHandle) { return false; }
void MixerMachine::input_removed(MachineHandle) {}
void MixerMachine::track_inputs_changed(int track) {
    if (track < 0 || track >= max_tracks) return;
    const int feeding = name_track_after_inputs(*this, console, track);
    if (WindowFeed *w = window_feed()) w->track_inputs_changed(feeding > 1);
}

// Slot 30: the mixer window, when the console has one.
bool MixerMachine::open_window() {
    if (window_unavailable || !window) return false;
    window->open();
    return true;
}

// ---- extended interface ------------------------------------------------------

void MixerExtension::add_input(const char *name, bool stereo) { // slot 3
    guarded([&] {
        if (machine_back) connect_input(*machine_back, name, stereo);
    });
}

void MixerExtension::delete_input(const char *name) { // slot 4
    guarded([&] {
        if (machine_back) disconnect_input(*machine_back, name);
    });
}

void MixerExtension::rename_input(const char *old_name, const char *new_name) { // slot 5
    guarded([&] {
        if (machine_back) rename_connected_input(*machine_back, old_name, new_name);
    });
}

void MixerExtension::input_audio(const float *samples, int frames, float amplitude) { // slot 6
    guarded([&] {
        if (machine_back) take_input_audio(machine_back->input_state, samples, frames, amplitude);
    });
}

void MixerExtension::on_midi_control(int controller, int channel, int value) { // slot 7
    guarded([&] {
        if (!machine_back) return;
        MixerMachine &m = *machine_back;
        midi_control_change(m.console, m.host_port, m.window_feed(), controller, channel, value);
    });
}

void MixerExtension::set_input_channels(const char *name, bool stereo) { // slot 8
    guarded([&] {
        if (machine_back) set_connected_input_channels(*machine_back, name, stereo);
    });
}

} // namespace corvane
