// The mixing console as the host sees it: one MixerMachine is the object the
// host talks to, through the machine interface of its multi-input base and
// the embedded extended interface, from CreateMachine to destroy.
//
// It is an aggregate: the console's state (console/console_state.h) by
// value, the extended interface, the offer record of the shared machine
// list, the window, and what the host told it. Every slot is implemented in
// mixer_machine.cpp, each a short guarded call into the subsystem that does
// the work:
//   inputs/    the input list and intake (the multi-input base), connections,
//              the shared machine list, the Inputs dialog
//   engine/    tick and parameter laws, the mix, song state, MIDI control,
//              value descriptions (engine/dsp: the strip DSP and kernels)
//   recording/ take files, the record/play engine, the wave directory
//   window/    the mixer window (owned through `window`)
//   host/      construction and destruction, commands, start-up settings,
//              the host services the subsystems reach through HostPort
//
// Threads: the host's audio thread runs tick, input_audio and the work
// operations; its user-interface thread runs everything else. Fields that
// the user-interface thread changes while audio runs are atomics (see
// console/strip_state.h).
#pragma once

#include "console/console_state.h"
#include "console/window_feed.h"
#include "host/abi/abi.h"
#include "host/abi/extended_interface.h"
#include "host/description.h"
#include "host/dialog_link.h"
#include "host/host_link.h"
#include "host/library_state.h"
#include "host/window_link.h"
#include "inputs/multi_input.h"
#include "inputs/offer_record.h"

#include <cstdint>
#include <memory>

namespace corvane {

class MixerMachine;
class MixerWindow;
class PlatformDialogs;

// The extended interface as the console implements it: slots 3-8 act, the
// others keep their empty bodies (host/abi/extended_interface.h).
class MixerExtension final : public ExtendedInterface {
public:
    void add_input(const char *name, bool stereo) override;                       // 3
    void delete_input(const char *name) override;                                 // 4
    void rename_input(const char *old_name, const char *new_name) override;       // 5
    void input_audio(const float *samples, int frames, float amplitude) override; // 6
    void on_midi_control(int controller, int channel, int value) override;        // 7
    void set_input_channels(const char *name, bool stereo) override;              // 8

    MixerMachine *machine_back = nullptr; // set at construction
};

class MixerMachine final : public MultiInputMachine {
public:
    MixerMachine();
    ~MixerMachine();
    MixerMachine(const MixerMachine &) = delete;
    MixerMachine &operator=(const MixerMachine &) = delete;

    // ---- machine interface (slots 0-18) --------------------------------
    void *destroy(unsigned flags) override;                                       // 0
    void init(DataInput *input) override;                                         // 1
    void tick() override;                                                         // 2
    bool work(float *samples, int frames, int mode) override;                     // 3
    bool work_stereo(float *input, float *output, int frames, int mode) override; // 4
    void save(DataOutput *output) override;                                       // 6
    void command(int index) override;                                             // 8
    void set_track_count(int count) override;                                     // 9
    const char *describe_value(int parameter, int value) override;                // 14

    // ---- derived operations of the multi-input base (19-29), 30 --------
    ExtendedInterface *extension_object() override;                                        // 19
    void *module_handle() override;                                                        // 20
    void derived_slot_21(int value) override;                                              // 21
    bool process_mono(float **input_ptrs, float *samples, int frames, int mode) override;  // 22
    bool process_stereo(float **input_ptrs, float *output, int frames, int mode) override; // 23
    void load_state(DataInput *input) override;                                            // 24
    void save_state(DataOutput *output) override;                                          // 25
    void track_name(int track, char *destination) override;                                // 26
    bool place_new_input(MachineHandle source) override;                                   // 27
    void input_removed(MachineHandle source) override;                                     // 28
    void track_inputs_changed(int track) override;                                         // 29
    virtual bool open_window();                                                            // 30

    // The window's feed while there is a window, else null.
    WindowFeed *window_feed();

    // ---- fields --------------------------------------------------------
    ConsoleState console;
    MixerExtension extension;
    OfferRecord offer;                    // the channels published in the shared machine list
    bool window_unavailable = false;      // set by the window when it cannot be built
    MachineHandle host_machine = nullptr; // the host's handle, from load_state on
    void *host_window = nullptr;          // parent of dialogs and of the window
    int32_t song_position_query = -1;     // -1 not yet checked, 0 absent, 1 usable
    HostLink host_port{*this};
    WindowLink window_link{*this}; // what the window asks of the machine
    DialogLink dialog_link{*this}; // what the dialogs and the settings files ask
    // The window's dialogs (extra parameters, bind popup), made over the
    // dialog link while the console has a window; they go after it.
    std::unique_ptr<PlatformDialogs> dialogs;
    // The mixer window object, null while unavailable; after the links it
    // uses, so that it goes first.
    std::unique_ptr<MixerWindow> window;
};

} // namespace corvane
