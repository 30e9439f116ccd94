// The aux-bus binding when the host has no "auxbus.dll": the built-in
// substitute takes its place; it sends nothing but keeps every connection's
// channel id, so a console lives and dies as usual and keeps its routing.
#include "host/auxbus.h"
#include "host/host_paths.h"
#include "host/mixer_machine.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

class AuxBusAbsent : public ::testing::Test {
protected:
    // A host folder without the library, before the binding is first made.
    static void SetUpTestSuite() {
        ASSERT_TRUE(platform::registry_write_text(host_settings_key, "BuzzPath", CORVANE_EMPTY_HOST_FOLDER));
    }
    static void TearDownTestSuite() { platform::registry_write_text(host_settings_key, "BuzzPath", ""); }
};

TEST_F(AuxBusAbsent, SubstituteKeepsTheChannelIds) {
    EXPECT_FALSE(aux_bus().real);
    AuxConnection c;
    c.channel_id.store(3);
    aux_show_editor(c);
    EXPECT_EQ(c.channel_id.load(), 3); // no editor: nothing chosen, nothing changed
    aux_connect_input(c, 5);
    EXPECT_EQ(c.channel_id.load(), 5); // kept while nothing is sent
    const float block[4] = {1, 2, 3, 4};
    aux_send(c, block, 4);
    aux_disconnect(c);

    // destroy's eight disconnects go to the substitute.
    MixerMachine *m = new MixerMachine;
    for (const AuxConnection &c : m->console.aux_connections) EXPECT_EQ(c.channel_id.load(), -1);
    EXPECT_EQ(m->destroy(1), nullptr);
}

} // namespace
} // namespace corvane
