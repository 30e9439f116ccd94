// The host's side of the callback table: what corvane-host answers when the
// machine calls back, and what it records of those calls.
//
//  - set_parameter enters the value into the host's parameter state, so it
//    reaches the machine in the value blocks before the next tick;
//  - transport_flags and song_position follow the host's song clock;
//  - this_machine, find_machine, machine_info and machine_name answer for
//    the console and the input machines the host connected (type 1, with
//    their own description records);
//  - probe_extensions (-2, -2) answers non-null, host_version 2;
//  - midi_out, register_extension, set_output_channels and
//    set_event_handler are recorded.
//
// `use_short_table` makes the object's table end at slot 47 (the entries
// after it do not point at code), as one public loader's table does.
//
// Threads: the host's one thread.
#pragma once

#include "description_view.h"
#include "host_abi.h"
#include "parameter_state.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvane::hostprog {

// The host's song clock, in ticks.
struct SongClock {
    int tick = 0;        // ticks run so far (the current tick's index)
    int position = 0;    // song position; advances only while playing
    bool playing = true; // transport
};

// An input machine the host knows.
struct KnownMachine {
    std::string name;
    DescriptionRecord description{};
};

class HostSide final : public HostCallbackTable {
public:
    HostSide(const DescriptionView &view, const DescriptionRecord *console_description, ParameterState &state,
             SongClock &clock, std::string console_name);
    ~HostSide();

    // Where printed lines go (one line per call, without newline).
    std::function<void(const std::string &)> print;

    Handle console_handle() { return &console_; }
    // Input machines: added before add_input, renamed with rename_input.
    Handle add_machine(const std::string &name);
    KnownMachine *machine(const std::string &name); // letter case ignored
    void rename_machine(KnownMachine *m, const std::string &name);

    // After this the machine sees a table of 48 slots followed by data.
    void use_short_table();

    // What the machine did.
    void *extension = nullptr;
    EventHandler event_handler = nullptr;
    void *event_data = nullptr;
    int output_channels = 0;
    int probe_calls = 0, version_calls = 0, position_calls = 0, transport_calls = 0;
    int parameter_calls = 0, refused_parameters = 0;
    std::vector<std::pair<int, uint32_t>> midi_sent; // device, message

    // HostCallbackTable.
    void slot_0() override {}
    void slot_1() override {}
    void slot_2() override {}
    void slot_3() override {}
    void slot_4() override {}
    void slot_5() override {}
    void slot_6() override {}
    void slot_7() override {}
    void slot_8() override {}
    void slot_9() override {}
    void slot_10() override {}
    void slot_11() override {}
    void midi_out(int device, uint32_t message) override;
    void slot_13() override {}
    void slot_14() override {}
    void slot_15() override {}
    void *probe_extensions(int a, int b) override;
    void slot_17() override {}
    void slot_18() override {}
    void slot_19() override {}
    void slot_20() override {}
    void slot_21() override {}
    void slot_22() override {}
    void slot_23() override {}
    void slot_24() override {}
    void slot_25() override {}
    void slot_26() override {}
    void slot_27() override {}
    void slot_28() override {}
    void register_extension(void *ext) override;
    void slot_30() override {}
    void slot_31() override {}
    void slot_32() override {}
    void slot_33() override {}
    Handle this_machine() override { return &console_; }
    void set_parameter(Handle machine, int group, int track, int parameter, int value) override;
    void slot_36() override {}
    void slot_37() override {}
    int transport_flags() override;
    void set_output_channels(Handle machine, int channels) override;
    void set_event_handler(Handle machine, int event, EventHandler handler, void *data) override;
    void slot_41() override {}
    void slot_42() override {}
    void slot_43() override {}
    Handle find_machine(const char *name) override;
    const DescriptionRecord *machine_info(Handle machine) override;
    const char *machine_name(Handle machine) override;
    void slot_47() override {}
    int host_version() override;
    int song_position() override;

private:
    void say(const std::string &line);

    const DescriptionView &view_;
    const DescriptionRecord *console_description_;
    ParameterState &state_;
    SongClock &clock_;
    KnownMachine console_;
    std::vector<std::unique_ptr<KnownMachine>> machines_;
    std::vector<const void *> short_table_;
};

// "B0 07 64" for a packed short message.
std::string midi_bytes(uint32_t message);

} // namespace corvane::hostprog
