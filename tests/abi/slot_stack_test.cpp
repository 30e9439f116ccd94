// Every slot of the machine interface (0-18) and of the extended interface
// (0-57) of a console made by corvane.dll's CreateMachine, called by slot
// number with the argument bytes the host pushes: each callee pops exactly
// those bytes, at every stack alignment an MSVC caller may give. Slots that
// the console leaves empty answer what the host expects of them.
#include "platform/platform.h"
#include "support/test_host.h"
#include "thiscall_probe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace corvane {
namespace {

// What a slot must answer (EAX; a bool in AL).
enum class Answer { any, zero, false_bool, minus_one };

struct Slot {
    int number;
    std::vector<uint32_t> arguments; // 4 bytes each, as pushed
    Answer answer;
};

uint32_t bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
uint32_t word(const void *p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// Argument bytes of the extended interface's slots, from the host's table.
int extended_argument_bytes(int slot) {
    static const int bytes[58] = {
        4, 4, 8,  8,  4, 8,  12, 12, 8,  12, // 0-9
        8, 8, 4,  8,  8, 12, 4,  4,  0,  0,  // 10-19
        4, 4, 8,  4,  4, 4,  0,  4,  0,  20, // 20-29
        0, 0, 12, 20, 4, 0,  4,  0,  12, 8,  // 30-39
        8, 8, 8,  0,  4, 0,  8,  8,  8,  4,  // 40-49
        0, 0, 0,  0,  0, 0,  0,  0,          // 50-57
    };
    return bytes[slot];
}

class MachineSlots : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override {
        library = platform::library_load("corvane.dll");
        ASSERT_NE(library, nullptr) << "corvane.dll beside the test";
        auto create = reinterpret_cast<void *(*)()>(platform::library_symbol(library, "CreateMachine"));
        ASSERT_NE(create, nullptr);
        machine = create();
        ASSERT_NE(machine, nullptr);
        // The host's pointers at offsets 16 (timing) and 20 (callbacks).
        timing = TimingRecord{126, 4, 44100, 5250, 0, 0.0f};
        void **fields = static_cast<void **>(machine);
        fields[4] = &timing;
        fields[5] = static_cast<HostCallbacks *>(&host);
        std::memset(input, 0, sizeof input);
        std::memset(output, 0, sizeof output);
    }
    void TearDown() override {
        if (machine) call(machine, 0, {1}); // never left alive by a failed test
        platform::library_free(library);
    }

    const void *function(void *object, int slot) { return (*static_cast<void ***>(object))[slot]; }

    // Calls `slot` of `object`'s table and checks the stack pointer.
    uint32_t call(void *object, int slot, const std::vector<uint32_t> &arguments, const char *table = "machine") {
        int32_t change = 0;
        uint32_t result = corvane_call_thiscall(object, function(object, slot), arguments.data(),
                                                static_cast<uint32_t>(arguments.size()), GetParam(), &change);
        EXPECT_EQ(change, 0) << table << " slot " << slot << " popped " << (4 * arguments.size() + change)
                             << " bytes instead of " << 4 * arguments.size();
        if (table == std::string("machine") && slot == 0) machine = nullptr;
        return result;
    }

    void check(const Slot &s, uint32_t result, const char *table) {
        switch (s.answer) {
        case Answer::zero: EXPECT_EQ(result, 0u) << table << " slot " << s.number; break;
        case Answer::false_bool: EXPECT_EQ(result & 0xff, 0u) << table << " slot " << s.number; break;
        case Answer::minus_one: EXPECT_EQ(static_cast<int32_t>(result), -1) << table << " slot " << s.number; break;
        case Answer::any: break;
        }
    }

    void *library = nullptr;
    void *machine = nullptr;
    test::TestHost host;
    test::MemoryOutput song;
    TimingRecord timing{};
    float input[2 * 256];
    float output[2 * 256];
};

TEST_P(MachineSlots, EverySlotPopsTheHostsArgumentBytes) {
    // Machine interface, in the order a host drives a machine; the slot
    // numbers and argument lists are the host's. Command 99 is past the
    // command list (command 1 would show the About box).
    const std::vector<Slot> machine_slots = {
        {1, {0}, Answer::any},                                      // init, no song data
        {9, {8}, Answer::any},                                      // set_track_count
        {2, {}, Answer::any},                                       // tick
        {3, {word(output), 256, 3}, Answer::any},                   // work (mono, read and write)
        {4, {word(input), word(output), 256, 2}, Answer::any},      // work_stereo
        {5, {}, Answer::any},                                       // stop
        {6, {word(static_cast<DataOutput *>(&song))}, Answer::any}, // save
        {7, {}, Answer::any},
        {8, {99}, Answer::any}, // command
        {10, {0}, Answer::any},
        {11, {0}, Answer::false_bool},
        {12, {0, 60, 100}, Answer::any},
        {13, {0}, Answer::any},
        {14, {0, 0}, Answer::any}, // describe_value
        {15, {}, Answer::zero},
        {16, {0, 60, bits(1.0f)}, Answer::false_bool},
        {17, {}, Answer::any},
        {18, {0}, Answer::minus_one},
    };
    for (const Slot &s : machine_slots) check(s, call(machine, s.number, s.arguments), "machine");

    // The extended interface: the one init registered with the host, else
    // the one the multi-input base hands out (slot 19).
    void *extension = host.extension ? host.extension : reinterpret_cast<void *>(call(machine, 19, {}));
    ASSERT_NE(extension, nullptr);
    static const char gen[] = "Gen", gen2[] = "Gen2";
    for (int slot = 0; slot < 58; ++slot) {
        std::vector<uint32_t> arguments(extended_argument_bytes(slot) / 4, 0);
        Answer answer = Answer::zero;
        switch (slot) { // the connection and intake slots get their real argument lists
        case 3:
            arguments = {word(gen), 1};
            answer = Answer::any;
            break; // add_input
        case 4:
            arguments = {word(gen2)};
            answer = Answer::any;
            break; // delete_input (unknown)
        case 5:
            arguments = {word(gen), word(gen2)};
            answer = Answer::any;
            break; // rename_input
        case 6:
            arguments = {word(input), 256, bits(1.0f)};
            answer = Answer::any;
            break; // input_audio
        case 7:
            arguments = {7, 0, 64};
            answer = Answer::any;
            break; // on_midi_control
        case 8:
            arguments = {word(gen2), 0};
            answer = Answer::any;
            break; // set_input_channels
        default: break;
        }
        check(Slot{slot, arguments, answer}, call(extension, slot, arguments, "extended"), "extended");
    }
    call(extension, 4, {word(gen2)}, "extended"); // the renamed input leaves again

    call(machine, 0, {1}); // destroy, freeing the memory
}

INSTANTIATE_TEST_SUITE_P(StackAlignments, MachineSlots, ::testing::Values(0u, 4u, 8u, 12u),
                         [](const ::testing::TestParamInfo<uint32_t> &p) {
                             return "misaligned_by_" + std::to_string(p.param);
                         });

} // namespace
} // namespace corvane
