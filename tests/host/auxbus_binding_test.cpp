// The aux-bus binding against the recording stand-in library: the console
// finds "auxbus.dll" through "BuzzPath", each entry reaches the library with
// the console's arguments, a dropped channel comes back as -1, and
// destroying a console disconnects all eight connections in order.
#include "auxbus_stand_in.h"
#include "host/auxbus.h"
#include "host/host_paths.h"
#include "host/mixer_machine.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace corvane {
namespace {

class AuxBusStandIn : public ::testing::Test {
protected:
    // The binding is made once per process, on first use: the host folder
    // must name the stand-in's folder before that.
    static void SetUpTestSuite() {
        ASSERT_TRUE(platform::registry_write_text(host_settings_key, "BuzzPath", CORVANE_AUXBUS_FOLDER));
        ASSERT_TRUE(aux_bus().real);
        // The same file again: the module the binding loaded.
        library = platform::library_load(host_file("auxbus.dll").c_str());
        ASSERT_NE(library, nullptr);
        calls = reinterpret_cast<AuxBusStandInCallsFunction>(platform::library_symbol(library, "AB_StandInCalls"));
        reset = reinterpret_cast<AuxBusStandInResetFunction>(platform::library_symbol(library, "AB_StandInReset"));
        set_pick =
            reinterpret_cast<AuxBusStandInSetPickFunction>(platform::library_symbol(library, "AB_StandInSetPick"));
        drop = reinterpret_cast<AuxBusStandInDropFunction>(platform::library_symbol(library, "AB_StandInDrop"));
        ASSERT_TRUE(calls && reset && set_pick && drop);
    }
    static void TearDownTestSuite() {
        platform::library_free(library);
        platform::registry_write_text(host_settings_key, "BuzzPath", "");
    }
    void SetUp() override {
        if (!reset) GTEST_SKIP() << "stand-in not loaded";
        reset();
    }

    static const AuxBusStandInCall &call(int i) { return calls()->calls[i]; }

    static inline void *library = nullptr;
    static inline AuxBusStandInCallsFunction calls = nullptr;
    static inline AuxBusStandInResetFunction reset = nullptr;
    static inline AuxBusStandInSetPickFunction set_pick = nullptr;
    static inline AuxBusStandInDropFunction drop = nullptr;
};

TEST_F(AuxBusStandIn, DestroyDisconnectsAllEightConnectionsInOrder) {
    MixerMachine *m = new MixerMachine;
    const void *expected[aux_channel_count];
    for (int k = 0; k < aux_channel_count; ++k) expected[k] = &m->console.aux_connections[k];
    m->destroy(1);
    ASSERT_EQ(calls()->count, aux_channel_count); // construction connects nothing
    for (int k = 0; k < aux_channel_count; ++k) {
        EXPECT_STREQ(call(k).entry, "AB_Disconnect") << k;
        EXPECT_EQ(call(k).connection, expected[k]) << k;
    }
}

TEST_F(AuxBusStandIn, EntriesCarryTheConsolesArguments) {
    AuxConnection c;
    std::strcpy(c.name, "Mixer_2R");
    set_pick(7);
    aux_show_editor(c);
    EXPECT_EQ(c.channel_id.load(), 7);

    const float block[3] = {1.0f, -2.0f, 4.5f};
    aux_send(c, block, 3);
    aux_connect_input(c, 4);
    EXPECT_EQ(c.channel_id.load(), 4);
    aux_send(c, nullptr, 256);
    aux_disconnect(c);

    ASSERT_EQ(calls()->count, 5);
    EXPECT_STREQ(call(0).entry, "AB_ShowEditor");
    EXPECT_EQ(call(0).channel_id, -1); // what the editor found through the pointer
    EXPECT_EQ(call(0).answer, 7);
    EXPECT_EQ(call(0).connection, &c);
    EXPECT_STREQ(call(0).name, "Mixer_2R");

    EXPECT_STREQ(call(1).entry, "AB_Send");
    EXPECT_EQ(call(1).channel_id, 7);
    EXPECT_EQ(call(1).frames, 3);
    EXPECT_EQ(call(1).samples_null, 0);
    EXPECT_EQ(call(1).sample_sum, 3.5);

    EXPECT_STREQ(call(2).entry, "AB_ConnectInput");
    EXPECT_EQ(call(2).channel_id, 4);
    EXPECT_EQ(call(2).connection, &c);
    EXPECT_STREQ(call(2).name, "Mixer_2R");

    EXPECT_STREQ(call(3).entry, "AB_Send");
    EXPECT_EQ(call(3).channel_id, 4);
    EXPECT_EQ(call(3).frames, 256);
    EXPECT_EQ(call(3).samples_null, 1);

    EXPECT_STREQ(call(4).entry, "AB_Disconnect");
    EXPECT_EQ(call(4).connection, &c);
    EXPECT_EQ(drop(4), 0); // the bus forgot the connection
}

TEST_F(AuxBusStandIn, DroppedChannelStopsTheSends) {
    AuxConnection c;
    set_pick(3);
    aux_show_editor(c);
    ASSERT_EQ(c.channel_id.load(), 3);
    EXPECT_EQ(drop(3), 1); // the bus calls aux_dropped
    EXPECT_EQ(c.channel_id.load(), -1);

    set_pick(-1); // the user closes the editor without a choice
    aux_show_editor(c);
    EXPECT_EQ(c.channel_id.load(), -1);
    int before = calls()->count;
    const float block[2] = {1.0f, 1.0f};
    aux_send(c, block, 2);
    EXPECT_EQ(calls()->count, before); // nothing is sent on no channel
    aux_disconnect(c);
}

} // namespace
} // namespace corvane
