// The mixing console: one MixerMachine holds every strip, bus, buffer,
// binding and setting of one instance, by value, from CreateMachine to
// destroy. It is the object the host talks to (through the machine interface
// of its multi-input base, and the embedded extended interface).
//
// Where each operation lives:
//   host/      construction and destruction, commands, start-up settings
//   inputs/    the input list and intake (multi-input base), connections,
//              the shared machine list, the Inputs dialog
//   engine/    tick and parameter laws, strip DSP, the mix, song state,
//              MIDI control, value descriptions
//   recording/ take files and the record/play engine
//   window/    the mixer window (owned through `window`)
//
// Threads: the host's audio thread runs tick, input_audio and the work
// operations; its user-interface thread runs everything else. Fields that
// the user-interface thread changes while audio runs are atomics (see
// strip_state.h).
#pragma once

#include "console/strip_state.h"
#include "host/abi/abi.h"
#include "host/abi/extended_interface.h"
#include "host/description.h"
#include "host/library_state.h"
#include "inputs/multi_input.h"
#include "inputs/offer_record.h"

#include <atomic>
#include <cstdint>

namespace corvane {

class MixerWindow;

constexpr int max_bindings = 2048;
constexpr int max_deferred = 256;
constexpr int aux_channel_count = 8;

class MixerMachine final : public MultiInputMachine {
public:
    MixerMachine();
    ~MixerMachine();
    MixerMachine(const MixerMachine &) = delete;
    MixerMachine &operator=(const MixerMachine &) = delete;

    // ---- machine interface (slots 0-18) --------------------------------
    void *destroy(unsigned flags) override;                        // 0
    void tick() override;                                          // 2
    void command(int index) override;                              // 8
    void set_track_count(int count) override;                      // 9
    const char *describe_value(int parameter, int value) override; // 14

    // ---- derived operations of the multi-input base (19-29), 30 --------
    ExtendedInterface *extension_object() override;            // 19
    void *module_handle() override;                            // 20
    void derived_slot_21(int value) override;                  // 21
    bool process_mono(float **input_ptrs, float *samples, int frames, int mode) override;  // 22
    bool process_stereo(float **input_ptrs, float *output, int frames, int mode) override; // 23
    void load_state(DataInput *input) override;                // 24
    void save_state(DataOutput *output) override;              // 25
    void track_name(int track, char *destination) override;    // 26
    bool place_new_input(MachineHandle source) override;       // 27
    void input_removed(MachineHandle source) override;         // 28
    void track_inputs_changed(int track) override;             // 29
    virtual bool open_window();                                // 30

    // ---- fields, in the console's order --------------------------------
    int32_t delay_offset = 0; // added to every track delay so the smallest is 0
    std::atomic<int32_t> midi_channel{0}; // 0-15
    int32_t binding_count = 0;
    MidiBinding bindings[max_bindings];
    int32_t track_count = 0; // track strips in use, 2-64
    std::atomic<bool> wave_dir_set{false};
    uint8_t instance_id[16] = {};
    OfferRecord offer;
    bool window_unavailable = false;
    ExtendedInterface extension;
    MachineHandle host_machine = nullptr;
    int32_t defaults_filled = 0;
    uint8_t global_block[global_block_bytes] = {};
    uint8_t track_blocks[max_tracks * track_block_bytes] = {};
    ChannelStrip groups[group_count];
    ChannelStrip tracks[max_tracks];
    int32_t track_solo = -1;
    int32_t group_solo = -1;
    char wave_dir[path_bytes] = {};
    bool group_bus_used[group_count] = {};
    float group_bus[group_count][max_block_frames][2] = {};
    float group_out[group_count][2][max_block_frames] = {};
    bool group_out_cleared[group_count] = {};
    float aux_buffers[aux_channel_count][max_block_frames] = {};
    bool aux_written[aux_channel_count] = {};
    AuxConnection aux_connections[aux_channel_count];
    ParamRamp master_level;
    MixerWindow *window = nullptr;
    int32_t track_count_known = 0;
    std::atomic<bool> punch_in{false};
    std::atomic<int32_t> loop_length{16}; // ticks, 1-1024 from the dialog
    std::atomic<int32_t> loop_offset{0};  // ticks
    // The deferred queue is a lock-free ring with several producers (the
    // window and MIDI) and one consumer (tick); see engine/deferred.h.
    std::atomic<int32_t> deferred_count{0};
    DeferredChange deferred[max_deferred];
    std::atomic<uint32_t> deferred_marks[max_deferred] = {}; // per entry: lap and ready bit
    std::atomic<uint32_t> deferred_tail{0}; // next position to claim (producers)
    uint32_t deferred_head = 0;             // next position to send (tick only)
    int32_t transport_running = 0;
    int32_t was_playing = 0;
    int32_t last_tick = 0;
    void *host_window = nullptr;

    // Not in the saved layout: the song position of this tick in frames, and
    // the machine's own tick count for hosts without a song-position query.
    int32_t song_frames = 0;
    int32_t own_tick_count = 0;
    int32_t song_position_query = -1; // -1 not yet checked, 0 absent, 1 usable

    // The wave directory as the audio thread sees it when a take opens: the
    // user-interface thread writes the buffer not in use and publishes its
    // index (recording/take_paths.h). -1: none published yet.
    char published_wave_dir[2][path_bytes] = {};
    std::atomic<int32_t> published_wave_dir_index{-1};
    // Tracks whose Record request waits for the user to choose a directory
    // (one bit each), and whether that question is posted already.
    std::atomic<uint64_t> directory_requests{0};
    std::atomic<bool> directory_question_posted{false};
};

} // namespace corvane
