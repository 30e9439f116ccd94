// "auxbus.dll" is loaded only from where the host keeps it. A file of that
// name lying in the current directory (beside a song the user opened) is
// never loaded: with no library in the host's folders the console works
// with the built-in substitute.
#include "host/auxbus.h"
#include "host/host_paths.h"
#include "platform/platform.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace corvane {
namespace {

namespace fs = std::filesystem;

class AuxBusPlanted : public ::testing::Test {
protected:
    // Before the binding is first made: no library where the host keeps it,
    // the stand-in copied into a fresh folder that becomes the current one.
    static void SetUpTestSuite() {
        ASSERT_TRUE(platform::registry_write_text(host_settings_key, "BuzzPath", CORVANE_EMPTY_HOST_FOLDER));
        previous = fs::current_path();
        planted = fs::temp_directory_path() / ("corvane-planted-" + std::to_string(fs::hash_value(previous)));
        fs::create_directories(planted);
        const std::string target = (planted / CORVANE_AUXBUS_FILE_NAME).string();
        ASSERT_TRUE(platform::copy_file(CORVANE_AUXBUS_STANDIN_FILE, target.c_str()));
        fs::current_path(planted);
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        fs::current_path(previous, ignored);
        fs::remove_all(planted, ignored);
        platform::registry_write_text(host_settings_key, "BuzzPath", "");
    }
    static fs::path previous;
    static fs::path planted;
};

fs::path AuxBusPlanted::previous;
fs::path AuxBusPlanted::planted;

TEST_F(AuxBusPlanted, FileInTheCurrentDirectoryIsNotLoaded) {
    ASSERT_TRUE(fs::exists(fs::path(CORVANE_AUXBUS_FILE_NAME)));
    EXPECT_FALSE(aux_bus().real);

    // The console works with the substitute: its editor picks nothing, a
    // saved channel is kept for the song, blocks mix with sends on.
    test::Console c(2);
    c.machine->command(2);
    EXPECT_EQ(c.machine->console.aux_connections[0].channel_id.load(), -1);
    aux_connect_input(c.machine->console.aux_connections[1], 4);
    EXPECT_EQ(c.machine->console.aux_connections[1].channel_id.load(), 4);
    c.set(2, 0, 1, 0xfe); // aux 1 send of track 0
    c.tick();
    float block[2 * 256];
    c.work(block, 256);
    for (float v : block) EXPECT_TRUE(std::isfinite(v));
}

} // namespace
} // namespace corvane
