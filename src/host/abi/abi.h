// The host's binary contract, as the machine sees it.
//
// Our own declarations of the records and interfaces that the tracker host
// and the machine exchange: the description record, parameter descriptors,
// the timing record, data input/output, the host's callback table, the
// machine interface (slots 0-18) and the extended interface (58 slots).
// Only src/host/ indexes these tables: the rest of the system calls the
// named wrappers of host_calls.h.
//
// ABI (32-bit Windows, MSVC host): virtual calls are thiscall and every slot
// pops exactly the argument bytes the host pushes, so each slot keeps its
// argument list even when it does nothing. No interface here has a C++
// virtual destructor (g++ would emit two slots where MSVC has one): slot 0 of
// the machine interface is `destroy(flags)`, called like a scalar deleting
// destructor. The static_asserts below hold the 32-bit layouts in place.
//
// The machine interface's bodies here are what a machine that leaves a slot
// alone answers; the machine object (host/mixer_machine.h) overrides the
// slots it uses.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && defined(__i386__)
#define CORVANE_THISCALL __attribute__((thiscall))
#else
#define CORVANE_THISCALL
#endif

namespace corvane {

class MachineInterface;
class HostCallbacks;

// The host's handle of a machine; only the host knows what it points at.
using MachineHandle = void *;

// Handler for set_event_handler: under MSVC a 4-byte pointer to a member
// function of the machine interface, called with `this` in ECX, one pointer
// argument, returning bool. We pass a free thiscall function instead.
using EventHandler = bool(CORVANE_THISCALL *)(MachineInterface *self, void *data);

// The host's timing record. Only sample_rate (third field) and
// samples_per_tick (fourth) are read by the machine.
struct TimingRecord {
    int32_t beats_per_minute;
    int32_t ticks_per_beat;
    int32_t sample_rate;
    int32_t samples_per_tick;
    int32_t position_in_tick;
    float ticks_per_second;
};

enum ParameterKind : int32_t { parameter_switch = 1, parameter_byte = 2, parameter_word = 3 };
enum ParameterFlags : int32_t { parameter_event = 0, parameter_state = 2 };

// One entry of the parameter table (eight 32-bit fields in the 32-bit build).
struct ParameterDescriptor {
    int32_t kind;
    const char *name;
    const char *description;
    int32_t minimum;
    int32_t maximum;
    int32_t no_value;
    int32_t flags;
    int32_t default_value;
};

// The description record returned by GetInfo (fifteen 32-bit fields).
struct MachineDescription {
    int32_t type;
    int32_t version;
    int32_t flags;
    int32_t min_tracks;
    int32_t max_tracks;
    int32_t global_parameter_count;
    int32_t track_parameter_count;
    const ParameterDescriptor *const *parameters;
    int32_t attribute_count;
    const void *const *attributes;
    const char *name;
    const char *short_name;
    const char *author;
    const char *commands;
    void *library_interface;
};

// The host's song-data streams: one slot each.
class DataInput {
public:
    virtual void read(void *buffer, int bytes) = 0; // slot 0
protected:
    ~DataInput() = default;
};

class DataOutput {
public:
    virtual void write(const void *buffer, int bytes) = 0; // slot 0
protected:
    ~DataOutput() = default;
};

// The host's callback table, slots 0-49. The machine calls only the named
// slots; the others are declared so the named ones sit at their numbers.
class HostCallbacks {
public:
    virtual void host_slot_0() = 0;
    virtual void host_slot_1() = 0;
    virtual void host_slot_2() = 0;
    virtual void host_slot_3() = 0;
    virtual void host_slot_4() = 0;
    virtual void host_slot_5() = 0;
    virtual void host_slot_6() = 0;
    virtual void host_slot_7() = 0;
    virtual void host_slot_8() = 0;
    virtual void host_slot_9() = 0;
    virtual void host_slot_10() = 0;
    virtual void host_slot_11() = 0;
    virtual void midi_out(int device, uint32_t message) = 0; // 12
    virtual void host_slot_13() = 0;
    virtual void host_slot_14() = 0;
    virtual void host_slot_15() = 0;
    virtual void *probe_extensions(int a, int b) = 0; // 16, called with (-2, -2)
    virtual void host_slot_17() = 0;
    virtual void host_slot_18() = 0;
    virtual void host_slot_19() = 0;
    virtual void host_slot_20() = 0;
    virtual void host_slot_21() = 0;
    virtual void host_slot_22() = 0;
    virtual void host_slot_23() = 0;
    virtual void host_slot_24() = 0;
    virtual void host_slot_25() = 0;
    virtual void host_slot_26() = 0;
    virtual void host_slot_27() = 0;
    virtual void host_slot_28() = 0;
    virtual void register_extension(void *extension) = 0; // 29
    virtual void host_slot_30() = 0;
    virtual void host_slot_31() = 0;
    virtual void host_slot_32() = 0;
    virtual void host_slot_33() = 0;
    virtual MachineHandle this_machine() = 0; // 34
    virtual void set_parameter(MachineHandle machine, int group, int track, int parameter,
                               int value) = 0; // 35
    virtual void host_slot_36() = 0;
    virtual void host_slot_37() = 0;
    virtual int transport_flags() = 0;                                         // 38
    virtual void set_output_channels(MachineHandle machine, int channels) = 0; // 39
    virtual void set_event_handler(MachineHandle machine, int event, EventHandler handler,
                                   void *data) = 0; // 40
    virtual void host_slot_41() = 0;
    virtual void host_slot_42() = 0;
    virtual void host_slot_43() = 0;
    virtual MachineHandle find_machine(const char *name) = 0;                  // 44
    virtual const MachineDescription *machine_info(MachineHandle machine) = 0; // 45
    virtual const char *machine_name(MachineHandle machine) = 0;               // 46
    virtual void host_slot_47() = 0;
    virtual int host_version() = 0;  // 48
    virtual int song_position() = 0; // 49

protected:
    ~HostCallbacks() = default;
};

// The host's machine interface: slots 0-18, then the five host-visible
// pointers at offsets 4 to 20 in the 32-bit build.
class MachineInterface {
public:
    virtual void *destroy(unsigned flags) { return this; }                                        // 0
    virtual void init(DataInput *input) {}                                                        // 1
    virtual void tick() {}                                                                        // 2
    virtual bool work(float *samples, int frames, int mode) { return false; }                     // 3
    virtual bool work_stereo(float *input, float *output, int frames, int mode) { return false; } // 4
    virtual void stop() {}                                                                        // 5
    virtual void save(DataOutput *output) {}                                                      // 6
    virtual void attributes_changed() {}                                                          // 7
    virtual void command(int index) {}                                                            // 8
    virtual void set_track_count(int count) {}                                                    // 9
    virtual void mute_track(int track) {}                                                         // 10
    virtual bool is_track_muted(int track) { return false; }                                      // 11
    virtual void midi_note(int channel, int note, int velocity) {}                                // 12
    virtual void event(uint32_t data) {}                                                          // 13
    virtual const char *describe_value(int parameter, int value) { return nullptr; }              // 14
    virtual const void *envelope_infos() { return nullptr; }                                      // 15
    virtual bool play_wave(int wave, int note, float volume) { return false; }                    // 16
    virtual void stop_wave() {}                                                                   // 17
    virtual int wave_envelope_position(int envelope) { return -1; }                               // 18

    uint8_t *global_values = nullptr;    // the host writes global values here
    uint8_t *track_values = nullptr;     // and track values here
    int32_t *attribute_values = nullptr; // no attributes: stays null
    TimingRecord *timing = nullptr;      // set by the host
    HostCallbacks *callbacks = nullptr;  // set by the host

protected:
    ~MachineInterface() = default;
};

// Exported entry points, undecorated cdecl names.
extern "C" {
using GetInfoFunction = const MachineDescription *(*)();
using CreateMachineFunction = MachineInterface *(*)();
}

#if defined(_WIN32) && defined(__i386__)
static_assert(sizeof(TimingRecord) == 24, "timing record");
static_assert(offsetof(TimingRecord, sample_rate) == 8, "sample rate is the third field");
static_assert(offsetof(TimingRecord, samples_per_tick) == 12, "samples per tick is the fourth field");
static_assert(sizeof(ParameterDescriptor) == 32, "parameter descriptor: eight 32-bit fields");
static_assert(offsetof(ParameterDescriptor, default_value) == 28, "parameter default");
static_assert(sizeof(MachineDescription) == 60, "description: fifteen 32-bit fields");
static_assert(offsetof(MachineDescription, parameters) == 28, "parameter table");
static_assert(offsetof(MachineDescription, commands) == 52, "command list");
static_assert(sizeof(EventHandler) == 4, "the double-click handler is a 4-byte code address");
#endif

} // namespace corvane
