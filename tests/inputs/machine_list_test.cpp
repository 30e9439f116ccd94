// The shared machine list through the stand-in library: offers and
// withdrawals bracketed by Lock/Unlock, the offer record handed out through
// offer_query, one load per process, and a console without the list.
#include "inputs/machine_list.h"

#include "host/host_paths.h"
#include "host/machine_setup.h"
#include "host/mixer_machine.h"
#include "machines_stand_in.h"
#include "platform/platform.h"
#include "support/test_host.h"
#if !defined(_WIN32)
#include "platform/posix/stand_ins.h"
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

#if defined(_WIN32)
const char *const list_file = "Machines.dll";
// The build tree as wine sees it.
std::string built(const char *path) { return fs::path(std::string("Z:") + path).make_preferred().string(); }
#else
const char *const list_file = "Machines.so";
std::string built(const char *path) { return path; }
#endif

// A host folder holding `library` as Gear\Machines.dll.
std::string host_folder_with(const char *library, const char *tag) {
    // The address of list_file stays the same for the whole process, so a repeated call with one
    // tag returns the same folder, and the tag alone keeps the "full" and "partial" folders apart.
    fs::path folder = fs::temp_directory_path() / ("corvane-inputs-" + std::string(tag) + "-" +
                                                   std::to_string(reinterpret_cast<uintptr_t>(&list_file)));
    // A folder that already exists is accepted here, and overwrite_existing replaces a library
    // copy left in it, so leftovers from an earlier run do not make the setup throw.
    fs::create_directories(folder / "Gear");
    fs::copy_file(built(library), folder / "Gear" / list_file, fs::copy_options::overwrite_existing);
    return folder.string();
}

// The test's own handle on the library file that the machine list loads. Both refer to one module
// in the process, so the calls made by the code under test show up in the log read here.
struct StandIn {
    explicit StandIn(const std::string &folder) {
        module = platform::library_load((fs::path(folder) / "Gear" / list_file).string().c_str());
        // After a failed load every function pointer stays null, so callers check module before
        // they call through any of them.
        if (!module) return;
        calls = reinterpret_cast<MachinesStandInCallsFunction>(platform::library_symbol(module, "MS_StandInCalls"));
        reset = reinterpret_cast<MachinesStandInResetFunction>(platform::library_symbol(module, "MS_StandInReset"));
        offers = reinterpret_cast<MachinesStandInOffersFunction>(platform::library_symbol(module, "MS_StandInOffers"));
        query = reinterpret_cast<MachinesStandInQueryFunction>(platform::library_symbol(module, "MS_StandInQuery"));
    }
    ~StandIn() { platform::library_free(module); }
    // Copies the entries out, so a vector taken earlier does not grow with later calls; a test has
    // to call log() again to see those.
    std::vector<MachinesStandInCall> log() const {
        const MachinesStandInLog *l = calls();
        return std::vector<MachinesStandInCall>(l->calls, l->calls + l->count);
    }
    void *module = nullptr;
    MachinesStandInCallsFunction calls = nullptr;
    MachinesStandInResetFunction reset = nullptr;
    MachinesStandInOffersFunction offers = nullptr;
    MachinesStandInQueryFunction query = nullptr;
};

class MachineList : public ::testing::Test {
protected:
    // The folders are built once for the suite, since each needs a library copied to disk. Only
    // the strings are deleted afterwards; the folders stay in the temporary directory.
    static void SetUpTestSuite() {
        full_folder = new std::string(host_folder_with(CORVANE_MACHINES_STANDIN, "full"));
        partial_folder = new std::string(host_folder_with(CORVANE_MACHINES_PARTIAL_STANDIN, "partial"));
    }
    static void TearDownTestSuite() {
        delete full_folder;
        delete partial_folder;
    }

    void SetUp() override {
#if !defined(_WIN32)
        platform::stand_in::reset();
#endif
        // The setting has to name the folder before a test builds its first console, because
        // building one already offers and so looks for the library.
        set_host_folder(*full_folder);
        full = std::make_unique<StandIn>(*full_folder);
        // A fatal failure here leaves SetUp before the call through reset below, and GoogleTest
        // then skips the test body.
        ASSERT_NE(full->module, nullptr);
        ASSERT_NE(full->calls, nullptr);
        full->reset();
    }
    void TearDown() override {
        // This is the unique_ptr's reset, which drops the library handle; full->reset() in SetUp
        // calls the library's own function, which empties the log.
        full.reset();
        set_host_folder("");
    }

    static void set_host_folder(const std::string &folder) {
        platform::registry_write_text(host_settings_key, "BuzzPath", folder.c_str());
    }

    // A console that has offered: load_state does it; the explicit call
    // only fills the record again once that is in place.
    static std::unique_ptr<Console> offered_console() {
        auto c = std::make_unique<Console>(8);
        c->machine->host_machine = c->host.handle;
        offer_channels(*c->machine);
        return c;
    }

    static std::string *full_folder;
    static std::string *partial_folder;
    std::unique_ptr<StandIn> full;
};

std::string *MachineList::full_folder = nullptr;
std::string *MachineList::partial_folder = nullptr;

TEST_F(MachineList, OffersAndWithdrawsInsideLockAndUnlock) {
    std::unique_ptr<Console> c = offered_console();
    MixerMachine *m = c->machine;
    // The log holds a plain void pointer, so the comparison needs the address of the
    // MachineInterface base, which may differ from that of the MixerMachine. It is still compared
    // after the console is gone, but never dereferenced.
    void *object = static_cast<MachineInterface *>(m);
    EXPECT_TRUE(machine_list_available());
    EXPECT_EQ(machine_list_references(), 1);
    std::vector<MachinesStandInCall> log = full->log();
    // One Lock, Offer, Unlock group, although offer_channels runs a second time in
    // offered_console: repeating it must not publish the machine twice.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_STREQ(log[0].entry, "Lock");
    // The depth is the one found on entry, before the call takes effect: Lock sees 0, while Offer
    // and the closing Unlock see 1.
    EXPECT_EQ(log[0].lock_depth, 0);
    EXPECT_STREQ(log[1].entry, "Offer");
    EXPECT_EQ(log[1].lock_depth, 1);
    EXPECT_EQ(log[1].first, 1);
    EXPECT_EQ(log[1].last, 0);
    EXPECT_EQ(log[1].object, object);
    EXPECT_EQ(log[1].host_machine, c->host.handle);
    EXPECT_EQ(log[1].description_type, 2);
    EXPECT_STREQ(log[2].entry, "Unlock");
    EXPECT_EQ(full->offers(), 1);

    // Destroying the console withdraws the offer. The log was not reset, so the new group follows
    // the first three entries at indexes 3 to 5.
    c.reset();
    log = full->log();
    ASSERT_EQ(log.size(), 6u);
    EXPECT_STREQ(log[3].entry, "Lock");
    EXPECT_STREQ(log[4].entry, "Deoffer");
    EXPECT_EQ(log[4].lock_depth, 1);
    EXPECT_EQ(log[4].first, 1);
    EXPECT_EQ(log[4].object, object);
    EXPECT_STREQ(log[5].entry, "Unlock");
    EXPECT_EQ(log[5].lock_depth, 1);
    EXPECT_EQ(full->offers(), 0);
    // The fixture still holds the library loaded at this point, so availability follows the
    // machines' references and not the module's presence in memory.
    EXPECT_EQ(machine_list_references(), 0);
    EXPECT_FALSE(machine_list_available());
}

TEST_F(MachineList, OfferQueryHandsOutTheChannels) {
    std::unique_ptr<Console> c = offered_console();
    MixerMachine &m = *c->machine;
    void *out = nullptr;
    ASSERT_EQ(full->query(0, 1, &out), 1);
    // The query gives out the machine's own record, not a copy, so the pointer is good only while
    // the console lives.
    ASSERT_EQ(out, &m.offer);
    const OfferRecord &o = *static_cast<const OfferRecord *>(out);
    EXPECT_EQ(o.zero, 0);
    EXPECT_EQ(o.channel_count, 16);
    EXPECT_STREQ(o.name, "Mixer");
    EXPECT_EQ(o.channel_table, o.table);
    const char *names[16] = {"Aux 1 L",   "Aux 1 R",   "Aux 2 L",   "Aux 2 R",   "Aux 3 L",   "Aux 3 R",
                             "Aux 4 L",   "Aux 4 R",   "Group 1 L", "Group 1 R", "Group 2 L", "Group 2 R",
                             "Group 3 L", "Group 3 R", "Group 4 L", "Group 4 R"};
    // Left and right alternate: aux n has indexes 2(n-1) and 2(n-1)+1, and the groups follow from
    // 8. Group 3 R is 8 + 2*2 + 1 = 13, which is group_out[2][1].
    const float *blocks[16] = {
        m.console.aux_buffers[0],  m.console.aux_buffers[1],  m.console.aux_buffers[2],  m.console.aux_buffers[3],
        m.console.aux_buffers[4],  m.console.aux_buffers[5],  m.console.aux_buffers[6],  m.console.aux_buffers[7],
        m.console.group_out[0][0], m.console.group_out[0][1], m.console.group_out[1][0], m.console.group_out[1][1],
        m.console.group_out[2][0], m.console.group_out[2][1], m.console.group_out[3][0], m.console.group_out[3][1]};
    for (int i = 0; i < 16; ++i) {
        EXPECT_STREQ(o.channel_names[i], names[i]) << i;
        EXPECT_EQ(o.table[i], blocks[i]) << i;
    }
    // Slots past channel_count have an empty name but still point at a real block, the left side
    // of group 1, so the table holds no null entry.
    for (int i = 16; i < 32; ++i) {
        EXPECT_STREQ(o.channel_names[i], "") << i;
        EXPECT_EQ(o.table[i], m.console.group_out[0][0]) << i;
    }
    // Anything but query 1 with a place to store the answer is refused.
    for (uint32_t query : {0u, 2u, 0x10001u, 0xFFFFFFFFu}) {
        // Cleared each time to show that a refused query writes nothing. 0x10001 has 1 in its low
        // 16 bits, so it would pass if only those were compared.
        out = nullptr;
        EXPECT_EQ(full->query(0, query, &out), -1) << query;
        EXPECT_EQ(out, nullptr);
    }
    EXPECT_EQ(full->query(0, 1, nullptr), -1);
}

TEST_F(MachineList, TheLibraryIsSharedByTheMachinesOfTheProcess) {
    set_host_folder(*full_folder + "\\"); // a folder that already ends in a backslash
    std::unique_ptr<Console> first = offered_console();
    std::unique_ptr<Console> second = offered_console();
    EXPECT_EQ(machine_list_references(), 2);
    EXPECT_EQ(full->offers(), 2);
    // Only the first machine's offer and reference go; index 0 must then answer with the second
    // machine's record.
    first.reset();
    EXPECT_EQ(machine_list_references(), 1);
    EXPECT_TRUE(machine_list_available());
    void *out = nullptr;
    ASSERT_EQ(full->query(0, 1, &out), 1);
    EXPECT_EQ(out, &second->machine->offer);
    second.reset();
    EXPECT_EQ(machine_list_references(), 0);
    for (const MachinesStandInCall &call : full->log()) {
        EXPECT_STRNE(call.entry, "getListIndex");
        EXPECT_STRNE(call.entry, "findListElement");
    }
}

TEST_F(MachineList, WithoutAUsableListTheConsoleWorksAndPublishesNothing) {
    // Held for the whole test, so the partial library stays loaded between consoles and its call
    // count survives until the final check.
    StandIn partial(*partial_folder);
    ASSERT_NE(partial.module, nullptr);
    partial.reset();
    const std::string cases[] = {"", std::string(300, 'p'), *partial_folder};
    for (const std::string &folder : cases) {
        set_host_folder(folder);
        {
            // The inner scope destroys the console before the references are checked, so
            // withdrawing without a prior offer is exercised too.
            std::unique_ptr<Console> c = offered_console();
            EXPECT_FALSE(machine_list_available()) << folder;
            EXPECT_EQ(c->machine->offer.channel_count, 16); // filled all the same
            c->host.add_machine("Synth");
            c->machine->extension.add_input("Synth", false);
            // The input is mono, so 256 frames need 256 values, while the stereo output block
            // needs 2 * 256 = 512.
            std::vector<float> signal(256, 100.0f);
            c->machine->extension.input_audio(signal.data(), 256, 1.0f);
            float block[512];
            c->work(block, 256);
        }
        EXPECT_EQ(machine_list_references(), 0);
    }
    // Both counts cover all three folders: not even Lock may be called, so the partial library has
    // to be turned down before any of its logged entries is used.
    EXPECT_EQ(full->calls()->count, 0);
    EXPECT_EQ(partial.calls()->count, 0);
}

} // namespace
} // namespace corvane::test
