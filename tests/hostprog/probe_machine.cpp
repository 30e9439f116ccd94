// A probe machine for the host's end-to-end tests: a tiny library with the
// two exports that prints what the host delivers (the value-block row of
// every tick, song position and transport, connections, song data) and
// answers in ways the tests can check:
//  - at its second tick it enters 1.Level = 1234 and Volume = 777 through
//    the host (set_parameter); they must arrive in the next tick's row;
//  - its output is the sum of its inputs (amplitude applied, mono on both
//    channels), so a render reproduces its input exactly;
//  - a MIDI control change comes back out as midi_out on device 0.
// It uses the host's declarations of the records and the callback table
// (tools/host/host_abi.h); the binary contract itself is checked against the
// real machine, not here.
#include "host_abi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace corvane::hostprog;

#if defined(_WIN32)
// C linkage keeps the names GetInfo and CreateMachine unmangled, so a loader can look them up by
// plain name.
#define PROBE_EXPORT extern "C" __declspec(dllexport)
#else
#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

// Sizes the track buffer, caps track_count and goes into the description, so all three change
// together.
constexpr int probe_tracks = 4;

// Globals: Volume (word), Switch (switch, event). Tracks: Level (word), Ev (switch, event).
const ParameterRecord volume{kind_word, "Volume", "Volume", 0, 1000, 65535, 2, 500};
// An event switch: range 0 to 1, and 255 is the no-value that tick() leaves out of the row. Volume
// and Level use 65535 the same way.
const ParameterRecord toggle{kind_switch, "Switch", "Switch", 0, 1, 255, 0, 0};
const ParameterRecord level{kind_word, "Level", "Level", 0, 5000, 65535, 2, 100};
const ParameterRecord ev{kind_switch, "Ev", "Ev", 0, 1, 255, 0, 0};
// Globals come first, then track parameters, and each group is numbered from 0. The two 2s in the
// description give the split, so Level is parameter 0 of the track group.
const ParameterRecord *const parameters[] = {&volume, &toggle, &level, &ev};
const DescriptionRecord description{2,       23,      16,      1,       probe_tracks,    2,      2, parameters, 0,
                                    nullptr, "probe", "probe", "tests", "First\nSecond", nullptr};

void say(const std::string &line) {
    std::printf("probe: %s\n", line.c_str());
    // Flushed line by line, so that output going to a pipe is not held in stdio's buffer or lost
    // if the process ends abruptly.
    std::fflush(stdout);
}

// Reads a little-endian word byte by byte, since nothing aligns the fields: 0xd2 0x04 gives 1234,
// and 0xff 0xff gives 65535, the no-value.
int word(const uint8_t *p) { return p[0] | (p[1] << 8); }

class Probe;

// The declaration order of the virtual functions sets their vtable places. The three slot_
// functions fill the first three, which puts add_input fourth; moving or removing one shifts all
// that follow.
class ProbeExtension {
public:
    virtual int slot_0(int) { return 0; }
    virtual int slot_1(int) { return 0; }
    virtual int slot_2(int, int) { return 0; }
    virtual void add_input(const char *name, bool stereo);
    virtual void delete_input(const char *name);
    virtual void rename_input(const char *old_name, const char *new_name);
    virtual void input_audio(const float *samples, int frames, float amplitude);
    virtual void on_midi_control(int controller, int channel, int value);
    virtual void set_input_channels(const char *name, bool stereo);

    // Set by CreateMachine before anyone else sees the object. The handlers use it without a null
    // check.
    Probe *probe = nullptr;
};

struct ProbeInput {
    std::string name;
    bool stereo;
};

class Probe final {
public:
    // Bit 0 of the flags decides whether the object made by CreateMachine is freed: 1 or 3 deletes
    // it, 0 or 2 only prints. The class is final, so delete this is correct without a virtual
    // destructor.
    virtual void *destroy(unsigned flags) {
        say("destroy flags " + std::to_string(flags));
        if (flags & 1) delete this;
        return this;
    }
    virtual void init(SongReader *input) {
        // Registered before the early return below, so a machine started without song data still
        // hears about its inputs.
        callbacks->register_extension(&extension);
        if (!input) {
            say("init without song data");
            return;
        }
        char magic[4] = {};
        int32_t length = 0;
        input->read(magic, 4);
        input->read(&length, 4);
        std::string text;
        // Accepts what save() writes: the tag, then a length from 1 to 999. With anything else the
        // text stays empty and the line printed is: init read "".
        if (std::memcmp(magic, "PRB1", 4) == 0 && length > 0 && length < 1000) {
            text.resize(static_cast<size_t>(length));
            input->read(&text[0], length);
        }
        say("init read \"" + text + "\"");
    }
    virtual void tick() {
        Timing *t = timing;
        std::string row;
        auto add = [&](const std::string &field) { row += (row.empty() ? "" : " ") + field; };
        if (word(global_values) != 65535) add("Volume=" + std::to_string(word(global_values)));
        if (global_values[2] != 255) add("Switch=" + std::to_string(global_values[2]));
        // Each track takes three bytes, a word and then a switch, so track 2 starts at byte 6.
        // Only the tracks in use are looked at.
        for (int k = 0; k < track_count; ++k) {
            const uint8_t *b = track_values + 3 * k;
            if (word(b) != 65535) add(std::to_string(k) + ".Level=" + std::to_string(word(b)));
            if (b[2] != 255) add(std::to_string(k) + ".Ev=" + std::to_string(b[2]));
        }
        say("tick " + std::to_string(ticks) + " rate " + std::to_string(t->sample_rate) + " spt " +
            std::to_string(t->samples_per_tick) + " position " + std::to_string(callbacks->song_position()) +
            " playing " + std::to_string(callbacks->transport_flags() & 1) + " row: " + (row.empty() ? "(none)" : row));
        // ticks counts from 0, so this is the second call. The row has been printed by now, so the
        // values cannot show in this tick's line. The arguments are machine, group (1 global, 2
        // track), track, parameter and value.
        if (ticks == 1) {
            callbacks->set_parameter(callbacks->this_machine(), 2, 1, 0, 1234);
            callbacks->set_parameter(callbacks->this_machine(), 1, 0, 0, 777);
        }
        ++ticks;
    }
    virtual bool work(float *, int, int) { return false; }
    // Copies out the sum that the input_audio calls since the last block have built, as
    // interleaved left and right. Returns true only if some sample is not zero.
    virtual bool work_stereo(float *, float *output, int frames, int) {
        bool signal = false;
        for (int i = 0; i < 2 * frames; ++i) {
            // Without input since the last block, intake still holds old samples, so silence is
            // written instead.
            output[i] = fed ? intake[static_cast<size_t>(i)] : 0.0f;
            signal = signal || output[i] != 0.0f;
        }
        // Makes the next input_audio call clear the sum and start again at the first input.
        new_block = true;
        fed = false;
        return signal;
    }
    virtual void stop() {}
    // Writes tag, length and text in the order init() reads them. The text has no terminator, so
    // the length is needed: "saved after 12 ticks" is stored with length 20.
    virtual void save(SongWriter *output) {
        std::string text = "saved after " + std::to_string(ticks) + " ticks";
        int32_t length = static_cast<int32_t>(text.size());
        output->write("PRB1", 4);
        output->write(&length, 4);
        output->write(text.data(), length);
    }
    virtual void attributes_changed() {}
    virtual void command(int index) { say("command " + std::to_string(index)); }
    virtual void set_track_count(int count) {
        // The buffer has room for four tracks. Asked for 6, the probe uses 4 but prints 6, so the
        // line shows what the host sent.
        track_count = count < probe_tracks ? count : probe_tracks;
        say("track count " + std::to_string(count));
    }

    uint8_t *global_values = globals;
    uint8_t *track_values = tracks;
    int32_t *attribute_values = nullptr;
    // The class never sets timing or callbacks itself. The host must fill callbacks before init()
    // and timing before tick().
    Timing *timing = nullptr;
    HostCallbackTable *callbacks = nullptr;

    uint8_t globals[3] = {};
    uint8_t tracks[3 * probe_tracks] = {};
    ProbeExtension extension;
    std::vector<ProbeInput> inputs;
    // 256 frames of two interleaved channels, which is also the limit in input_audio.
    std::vector<float> intake = std::vector<float>(512);
    bool new_block = true, fed = false;
    size_t index = 0; // the input the next input_audio call belongs to
    int ticks = 0;
    int track_count = 0;
};

void ProbeExtension::add_input(const char *name, bool stereo) {
    probe->inputs.push_back(ProbeInput{name, stereo});
    say(std::string("add_input ") + name + (stereo ? " stereo" : " mono"));
}
void ProbeExtension::delete_input(const char *name) {
    for (size_t i = 0; i < probe->inputs.size(); ++i)
        if (probe->inputs[i].name == name) probe->inputs.erase(probe->inputs.begin() + static_cast<long>(i));
    say(std::string("delete_input ") + name);
}
void ProbeExtension::rename_input(const char *old_name, const char *new_name) {
    for (ProbeInput &in : probe->inputs)
        if (in.name == old_name) in.name = new_name;
    say(std::string("rename_input ") + old_name + " " + new_name);
}
// Adds one input to the block's sum. No name is passed, so calls are matched to inputs by
// position: the first call after work_stereo belongs to inputs[0], the next to inputs[1].
void ProbeExtension::input_audio(const float *samples, int frames, float amplitude) {
    if (probe->new_block) {
        probe->new_block = false;
        probe->index = 0;
        std::fill(probe->intake.begin(), probe->intake.end(), 0.0f);
    }
    // A call beyond the known inputs is read as mono.
    bool stereo = probe->index < probe->inputs.size() && probe->inputs[probe->index].stereo;
    ++probe->index;
    for (int i = 0; i < frames && i < 256; ++i) {
        float l = stereo ? samples[2 * i] : samples[i];
        float r = stereo ? samples[2 * i + 1] : samples[i];
        // Added, not assigned, so inputs mix: 0.5 at amplitude 1 and 0.25 at amplitude 2 give 1.0.
        probe->intake[2 * i] += amplitude * l;
        probe->intake[2 * i + 1] += amplitude * r;
    }
    probe->fed = true;
}
void ProbeExtension::on_midi_control(int controller, int channel, int value) {
    // Packs the MIDI bytes with the status lowest: channel 2, controller 7, value 100 becomes
    // 0x6407b2.
    uint32_t message = 0xb0u | static_cast<uint32_t>(channel & 15) | (static_cast<uint32_t>(controller) << 8) |
                       (static_cast<uint32_t>(value) << 16);
    probe->callbacks->midi_out(0, message);
}
// Changes how later input_audio calls read this input's samples. An unknown name changes nothing
// but is still printed.
void ProbeExtension::set_input_channels(const char *name, bool stereo) {
    for (ProbeInput &in : probe->inputs)
        if (in.name == name) in.stereo = stereo;
    say(std::string("set_input_channels ") + name + (stereo ? " stereo" : " mono"));
}

} // namespace

PROBE_EXPORT const DescriptionRecord *GetInfo() { return &description; }

// The caller owns the result and gives it back through destroy() with bit 0 set, not with its own
// delete.
PROBE_EXPORT void *CreateMachine() {
    Probe *p = new Probe;
    p->extension.probe = p;
    return p;
}
