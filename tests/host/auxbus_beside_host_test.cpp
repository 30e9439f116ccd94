// "auxbus.dll" in the folder of the host's executable is loaded by its full
// path when the folder "BuzzPath" names has none. This executable is built
// into a folder of its own with a copy of the stand-in beside it.
#include "host/auxbus.h"
#include "host/host_paths.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

TEST(AuxBusBesideHost, LoadedFromTheExecutablesFolder) {
    ASSERT_TRUE(platform::registry_write_text(host_settings_key, "BuzzPath", CORVANE_EMPTY_HOST_FOLDER));
    ASSERT_TRUE(aux_bus().real);
    char folder[1024];
    ASSERT_TRUE(platform::program_folder(folder, sizeof folder));
    // The binding's entries are those of the copy beside the executable, not
    // of the stand-in in its own folder.
    void *beside = platform::library_load((std::string(folder) + "auxbus.dll").c_str());
    void *elsewhere = platform::library_load(CORVANE_AUXBUS_STANDIN_FILE);
    ASSERT_TRUE(beside && elsewhere);
    EXPECT_EQ(reinterpret_cast<void *>(aux_bus().send), platform::library_symbol(beside, "AB_Send"));
    EXPECT_NE(reinterpret_cast<void *>(aux_bus().send), platform::library_symbol(elsewhere, "AB_Send"));
    platform::library_free(beside);
    platform::library_free(elsewhere);
    platform::registry_write_text(host_settings_key, "BuzzPath", "");
}

} // namespace
} // namespace corvane
