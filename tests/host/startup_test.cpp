// Library load: the start-up track count from "TracksOnStart". Runs natively
// against the in-memory registry and under wine against the registry of the
// run's own (fresh) prefix, through the platform layer only.
#include "host/description.h"
#include "host/library_state.h"
#include "platform/platform.h"
#if defined(_WIN32)
#include <windows.h>
#else
#include "platform/posix/stand_ins.h"
#endif

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace corvane {
namespace {

const char *const key = "Software\\Jeskola\\Buzz\\corvane";
const char *const value_name = "TracksOnStart";

// Runs library_attach and gives the description's minimum track count.
int32_t attach() {
    machine_description().min_tracks = 40; // what no case gives
    library_attach(reinterpret_cast<void *>(0x1234));
    int32_t count = machine_description().min_tracks;
    machine_description().min_tracks = 2;
    library_detach(); // no skin loaded: nothing to release
    return count;
}

// Removes the value (under wine with the system's reg tool).
void remove_value() {
#if defined(_WIN32)
    std::system("reg delete \"HKCU\\Software\\Jeskola\\Buzz\\corvane\" /v TracksOnStart /f >NUL 2>&1");
#else
    platform::stand_in::registry_delete(key, value_name);
#endif
}

TEST(Startup, AMissingValueIsCreatedAs8) {
    remove_value();
    uint32_t stored = 0;
    ASSERT_EQ(platform::registry_read_number(key, value_name, &stored), platform::RegistryRead::missing);
    EXPECT_EQ(attach(), 8);
    EXPECT_EQ(library_module(), reinterpret_cast<void *>(0x1234));
    ASSERT_EQ(platform::registry_read_number(key, value_name, &stored), platform::RegistryRead::ok);
    EXPECT_EQ(stored, 8u);
}

struct NumberCase {
    const char *what;
    uint32_t saved;
    int32_t min_tracks;
};

class TracksOnStartNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TracksOnStartNumber, IsLimitedTo2To64AsUnsigned) {
    const NumberCase &k = GetParam();
    ASSERT_TRUE(platform::registry_write_number(key, value_name, k.saved));
    EXPECT_EQ(attach(), k.min_tracks);
    uint32_t stored = 0;
    ASSERT_EQ(platform::registry_read_number(key, value_name, &stored), platform::RegistryRead::ok);
    EXPECT_EQ(stored, k.saved) << "a corrected value is not written back";
}

INSTANTIATE_TEST_SUITE_P(Startup, TracksOnStartNumber,
                         ::testing::Values(NumberCase{"one", 1, 2}, NumberCase{"zero", 0, 2},
                                           NumberCase{"thirty", 30, 30}, NumberCase{"sixty_four", 64, 64},
                                           NumberCase{"hundred", 100, 64},
                                           NumberCase{"above_2_to_the_31", 0xFFFFFFFFu, 64}),
                         [](const ::testing::TestParamInfo<NumberCase> &info) { return info.param.what; });

TEST(Startup, AValueOfAnotherTypeLeaves2) {
    ASSERT_TRUE(platform::registry_write_text(key, value_name, "12"));
    EXPECT_EQ(attach(), 2);
    uint32_t stored = 0;
    EXPECT_EQ(platform::registry_read_number(key, value_name, &stored), platform::RegistryRead::wrong_type)
        << "the value is left as it was";
}

// The "Commands..." popup's menu comes from the module's resources: loaded
// at attach, released at detach; natively there is none.
TEST(Startup, TheCommandsMenuIsLoadedFromTheModule) {
#if defined(_WIN32)
    HMODULE dll = LoadLibraryA("corvane.dll");
    ASSERT_NE(dll, nullptr) << "corvane.dll beside the test";
    library_attach(dll);
    HMENU menu = static_cast<HMENU>(commands_menu());
    ASSERT_NE(menu, nullptr);
    HMENU commands = GetSubMenu(menu, 0);
    ASSERT_NE(commands, nullptr);
    EXPECT_EQ(GetMenuItemCount(commands), 3);
    library_detach();
    EXPECT_EQ(commands_menu(), nullptr);
    EXPECT_FALSE(IsMenu(menu));
    FreeLibrary(dll);
#else
    library_attach(nullptr);
    EXPECT_EQ(commands_menu(), nullptr);
    library_detach();
#endif
}

} // namespace
} // namespace corvane
