// The binary contract between a tracker host and a machine library, as
// corvane-host sees it: written from the host's side and on purpose
// independent of the machine's own declarations, so that driving a library
// through this file checks the contract instead of restating it.
//
//  - records the host reads or fills: timing, parameter descriptors, the
//    description record returned by GetInfo;
//  - the callback table the host offers (slots 0-49, `HostCallbackTable`);
//  - the song-data streams (one slot each);
//  - slot numbers of the machine interface and the extended interface, and
//    `call_slot`, which calls slot N of an object's table with a typed
//    function pointer (thiscall on i686, as an MSVC host calls).
//
// Threads: everything here is called on the host's one thread (corvane-host
// has no separate audio thread).
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && defined(__i386__)
#define HOST_THISCALL __attribute__((thiscall))
#else
#define HOST_THISCALL
#endif

namespace corvane::hostprog {

using Handle = void *; // a machine handle as this host hands them out

// The timing record the machine reads through its fourth host pointer.
struct Timing {
    int32_t beats_per_minute;
    int32_t ticks_per_beat;
    int32_t sample_rate;      // third field
    int32_t samples_per_tick; // fourth field
    int32_t position_in_tick;
    float ticks_per_second;
};

enum : int32_t { kind_switch = 1, kind_byte = 2, kind_word = 3 };

// One parameter descriptor: eight 32-bit fields in the 32-bit build.
struct ParameterRecord {
    int32_t kind;
    const char *name;
    const char *description;
    int32_t minimum;
    int32_t maximum;
    int32_t no_value;
    int32_t flags; // 2 state, 0 event
    int32_t default_value;
};

// The description record: fifteen 32-bit fields in the 32-bit build.
struct DescriptionRecord {
    int32_t type; // 1 generator, 2 effect
    int32_t version;
    int32_t flags;
    int32_t min_tracks;
    int32_t max_tracks;
    int32_t global_count;
    int32_t track_count;
    const ParameterRecord *const *parameters;
    int32_t attribute_count;
    const void *const *attributes;
    const char *name;
    const char *short_name;
    const char *author;
    const char *commands; // names joined by '\n'
    void *library_interface;
};

// What the machine object holds after its table pointer: five host pointers.
struct MachineObject {
    void **table;
    uint8_t *global_values;
    uint8_t *track_values;
    int32_t *attribute_values;
    Timing *timing;
    void *callbacks;
};

#if defined(_WIN32) && defined(__i386__)
static_assert(sizeof(Timing) == 24 && offsetof(Timing, sample_rate) == 8 && offsetof(Timing, samples_per_tick) == 12,
              "timing: rate and samples per tick are the third and fourth fields");
static_assert(sizeof(ParameterRecord) == 32, "descriptor: eight 32-bit fields");
static_assert(sizeof(DescriptionRecord) == 60 && offsetof(DescriptionRecord, parameters) == 28 &&
                  offsetof(DescriptionRecord, commands) == 52,
              "description: fifteen 32-bit fields");
static_assert(offsetof(MachineObject, global_values) == 4 && offsetof(MachineObject, callbacks) == 20,
              "host pointers at offsets 4 to 20");
#endif

// The song-data streams the host hands to init and save: slot 0 each.
class SongReader {
public:
    virtual void read(void *buffer, int bytes) = 0;

protected:
    ~SongReader() = default;
};

class SongWriter {
public:
    virtual void write(const void *buffer, int bytes) = 0;

protected:
    ~SongWriter() = default;
};

// The double-click handler the machine registers: a 4-byte code address on
// i686, called with the machine interface as `this`, one pointer argument.
using EventHandler = bool(HOST_THISCALL *)(void *machine, void *data);

// The host's callback table, slots 0-49, in slot order. The slots without a
// name are never called by the machine; they exist so the named ones sit at
// their numbers. No virtual destructor: it would add table entries.
class HostCallbackTable {
public:
    virtual void slot_0() = 0;
    virtual void slot_1() = 0;
    virtual void slot_2() = 0;
    virtual void slot_3() = 0;
    virtual void slot_4() = 0;
    virtual void slot_5() = 0;
    virtual void slot_6() = 0;
    virtual void slot_7() = 0;
    virtual void slot_8() = 0;
    virtual void slot_9() = 0;
    virtual void slot_10() = 0;
    virtual void slot_11() = 0;
    virtual void midi_out(int device, uint32_t message) = 0; // 12
    virtual void slot_13() = 0;
    virtual void slot_14() = 0;
    virtual void slot_15() = 0;
    virtual void *probe_extensions(int a, int b) = 0; // 16
    virtual void slot_17() = 0;
    virtual void slot_18() = 0;
    virtual void slot_19() = 0;
    virtual void slot_20() = 0;
    virtual void slot_21() = 0;
    virtual void slot_22() = 0;
    virtual void slot_23() = 0;
    virtual void slot_24() = 0;
    virtual void slot_25() = 0;
    virtual void slot_26() = 0;
    virtual void slot_27() = 0;
    virtual void slot_28() = 0;
    virtual void register_extension(void *extension) = 0; // 29
    virtual void slot_30() = 0;
    virtual void slot_31() = 0;
    virtual void slot_32() = 0;
    virtual void slot_33() = 0;
    virtual Handle this_machine() = 0;                                                              // 34
    virtual void set_parameter(Handle machine, int group, int track, int parameter, int value) = 0; // 35
    virtual void slot_36() = 0;
    virtual void slot_37() = 0;
    virtual int transport_flags() = 0;                                                               // 38
    virtual void set_output_channels(Handle machine, int channels) = 0;                              // 39
    virtual void set_event_handler(Handle machine, int event, EventHandler handler, void *data) = 0; // 40
    virtual void slot_41() = 0;
    virtual void slot_42() = 0;
    virtual void slot_43() = 0;
    virtual Handle find_machine(const char *name) = 0;                 // 44
    virtual const DescriptionRecord *machine_info(Handle machine) = 0; // 45
    virtual const char *machine_name(Handle machine) = 0;              // 46
    virtual void slot_47() = 0;
    virtual int host_version() = 0;  // 48
    virtual int song_position() = 0; // 49

protected:
    ~HostCallbackTable() = default;
};

constexpr int callback_slots = 50;

// Machine interface slots this host calls.
enum MachineSlot : int {
    slot_destroy = 0,         // (unsigned flags) -> void *
    slot_init = 1,            // (SongReader *)
    slot_tick = 2,            // ()
    slot_work = 3,            // (float *, int frames, int mode) -> bool
    slot_work_stereo = 4,     // (float *in, float *out, int frames, int mode) -> bool
    slot_save = 6,            // (SongWriter *)
    slot_command = 8,         // (int index)
    slot_set_track_count = 9, // (int count)
    slot_describe_value = 14, // (int parameter, int value) -> const char *
};

// Extended interface slots this host calls.
enum ExtensionSlot : int {
    slot_add_input = 3,          // (const char *name, bool stereo)
    slot_delete_input = 4,       // (const char *name)
    slot_rename_input = 5,       // (const char *old, const char *new)
    slot_input_audio = 6,        // (const float *samples, int frames, float amplitude)
    slot_on_midi_control = 7,    // (int controller, int channel, int value)
    slot_set_input_channels = 8, // (const char *name, bool stereo)
};

// Calls slot `slot` of `object`'s table as a member function returning R.
// The argument types must be exactly those of the slot: on i686 the callee
// pops what its declaration says, so a wrong list corrupts the stack.
template <typename R, typename... Args> R call_slot(void *object, int slot, Args... args) {
    using Function = R(HOST_THISCALL *)(void *, Args...);
    void *const *table = *static_cast<void *const *const *>(object);
    return reinterpret_cast<Function>(table[slot])(object, args...);
}

} // namespace corvane::hostprog
