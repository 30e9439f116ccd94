// The multi-input machine base: turns the host's machine interface into
// per-input intake. It registers the extended interface, keeps the list of
// connected input machines and the track each feeds, saves and restores that
// list at the head of the song data, collects each input's samples into a
// per-track intake buffer, and hands the buffers to the derived processing.
//
// Threads: init, save, resize_tracks and the connection operations run on
// the host's user-interface side; input_audio and the work operations on its
// audio thread, one block at a time. The Inputs dialog changes a record's
// track while audio may run (record_track/set_record_track below).
//
// The processing always receives an array with room for max_track_slots
// tracks (entries beyond track_slots are null), and no intake buffer is
// freed before destroy, so a block never sees memory that went away.
#pragma once

#include "host/abi/abi.h"

#include <cstddef>
#include <cstdint>

namespace corvane {

class ExtendedInterface;
class MultiInputMachine;

constexpr int input_name_bytes = 64;
constexpr int input_record_bytes = 76; // in song data
constexpr int32_t input_list_marker = 1000;
constexpr int record_storage_step = 32;
constexpr int intake_frames = 256;
// Room of the per-track arrays: the most tracks a machine of this kind has.
constexpr int max_track_slots = 64;
// Saved input lists are outside input: a count above this (or below 1)
// restores no list. The host connects far fewer machines than this.
constexpr int32_t max_saved_records = 4096;

struct InputRecord {
    MachineHandle source = nullptr; // host handle of the input machine
    char source_name[input_name_bytes] = {};
    uint8_t stereo = 0;
    uint8_t reserved[3] = {};
    int32_t track = 0; // 0-based track the input feeds
};

#if defined(_WIN32) && defined(__i386__)
static_assert(sizeof(InputRecord) == input_record_bytes, "input record is 76 bytes");
static_assert(offsetof(InputRecord, stereo) == 68, "input record: stereo flag");
static_assert(offsetof(InputRecord, track) == 72, "input record: track");
#endif

// A record's track is written by the Inputs dialog on the user-interface
// thread while the audio thread reads it for intake: both sides use these
// relaxed atomic accesses of the plain int32 field (the record keeps its
// 76-byte layout). The stereo flag is handled the same way.
inline int32_t record_track(const InputRecord &r) { return __atomic_load_n(&r.track, __ATOMIC_RELAXED); }
inline void set_record_track(InputRecord &r, int32_t track) { __atomic_store_n(&r.track, track, __ATOMIC_RELAXED); }
inline bool record_stereo(const InputRecord &r) { return __atomic_load_n(&r.stereo, __ATOMIC_RELAXED) != 0; }
inline void set_record_stereo(InputRecord &r, bool stereo) {
    __atomic_store_n(&r.stereo, static_cast<uint8_t>(stereo ? 1 : 0), __ATOMIC_RELAXED);
}

struct MultiInputState {
    virtual ~MultiInputState();

    MachineHandle this_machine_handle = nullptr;
    MultiInputMachine *owner = nullptr;
    ExtendedInterface *extension = nullptr;
    InputRecord *records = nullptr; // capacity a multiple of 32; null while empty
    int32_t record_capacity = 0;
    // The three per-track arrays have room for max_track_slots tracks from
    // init on, so they never move while the audio thread reads them; the
    // first track_slots entries are in use.
    float **input_ptrs = nullptr; // per track: this block's input or null
    float **intake = nullptr;     // per track: 256 interleaved stereo frames
    uint8_t *written = nullptr;   // per track: the buffer holds this block's first input
    bool new_block = false;       // the next intake call starts a new block
    int32_t track_slots = 0;
    int32_t record_count = 0;
    int32_t intake_index = 0;
    int32_t pending = 0;
    int32_t edit_index = 0;
    void *module = nullptr;
};

// The track a record feeds as intake and the dialog use it: a track outside
// 0..track_slots-1 (a damaged song) counts as the last track in use, as a
// track-count reduction would have placed it. 0 while no track exists.
int effective_track(const MultiInputState &state, const InputRecord &record);

class MultiInputMachine : public MachineInterface {
public:
    // Host interface slots the base implements.
    void *destroy(unsigned flags) override;                                       // 0
    void init(DataInput *input) override;                                         // 1
    bool work(float *samples, int frames, int mode) override;                     // 3
    bool work_stereo(float *input, float *output, int frames, int mode) override; // 4
    void save(DataOutput *output) override;                                       // 6

    // Derived operations, slots 19-29.
    virtual ExtendedInterface *extension_object() = 0;                                        // 19
    virtual void *module_handle() = 0;                                                        // 20
    virtual void derived_slot_21(int value) = 0;                                              // 21
    virtual bool process_mono(float **input_ptrs, float *samples, int frames, int mode) = 0;  // 22
    virtual bool process_stereo(float **input_ptrs, float *output, int frames, int mode) = 0; // 23
    virtual void load_state(DataInput *input) = 0;                                            // 24
    virtual void save_state(DataOutput *output) = 0;                                          // 25
    virtual void track_name(int track, char *destination) = 0;                                // 26
    virtual bool place_new_input(MachineHandle source) = 0;                                   // 27
    virtual void input_removed(MachineHandle source) = 0;                                     // 28
    virtual void track_inputs_changed(int track);                                             // 29

    // Plain operations for the derived class (user-interface thread).
    // resize_tracks: the per-track intake follows the track count (limited
    // to 1..max_track_slots); inputs of dropped tracks move to the last one.
    void resize_tracks(int count);
    // set_output_channels with 2 (stereo) or 1.
    void declare_stereo(bool stereo);
    // Releases the input state (the base's part of destruction); questions
    // still waiting for the Inputs dialog are dropped.
    void release_input_state();

    MultiInputState *input_state = nullptr;

protected:
    ~MultiInputMachine() = default;
};

} // namespace corvane
