// The machine with its mixer window: the object built at construction from
// the skin in the host folder (or not, without one), opened by "GUI..." and
// the double-click handler (natively the headless window), fed by the tick
// (values, MIDI feedback through the host), by the mix (meters) and by a
// song load (names, binding marks).
#include "engine/midi_control.h"
#include "host/host_paths.h"
#include "host/mixer_machine.h"
#include "platform/platform.h"
#include "platform/posix/stand_ins.h"
#include "support/test_host.h"
#include "window/mixer_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace corvane {
namespace {

using test::Console;

// A host folder with the default skin in Gear\Effects, named by "BuzzPath",
// or with no skin at all.
class MachineWindow : public ::testing::Test {
protected:
    void SetUp() override {
        platform::stand_in::reset();
        if (current_skin()) free_skin(); // as at library unload: every test loads its own
        root_ =
            std::filesystem::temp_directory_path() /
            ("corvane-machine-window-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "Gear" / "Effects");
        platform::registry_write_text(host_settings_key, "BuzzPath", root_.string().c_str());
    }
    void TearDown() override {
        if (current_skin()) free_skin();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    void install_skin() {
        std::filesystem::copy_file(CORVANE_SKIN_ARCHIVE, root_ / "Gear" / "Effects" / "corvane.gfx");
    }
    std::filesystem::path root_;
};

TEST_F(MachineWindow, WithoutASkinTheConsoleWorksWithoutWindow) {
    Console c(2);
    EXPECT_EQ(c.machine->window.get(), nullptr);
    EXPECT_TRUE(c.machine->window_unavailable);
    EXPECT_FALSE(c.machine->open_window());
    c.machine->command(10); // "GUI..."
    EXPECT_FALSE(c.host.event_handler(c.machine, c.host.event_data));
    c.tick();
    float out[2 * 64];
    c.work(out, 64);
}

TEST_F(MachineWindow, EveryInstanceSharesTheOneSkin) {
    install_skin();
    Console first(2);
    ASSERT_NE(first.machine->window.get(), nullptr);
    EXPECT_FALSE(first.machine->window_unavailable);
    EXPECT_EQ(skin_user_count(), 1);
    const SkinDescription *skin = current_skin();
    Console second(4);
    EXPECT_EQ(skin_user_count(), 2);
    EXPECT_EQ(current_skin(), skin);
    EXPECT_EQ(&second.machine->window->skin, skin);
    EXPECT_EQ(second.machine->window->tracks_in_use(), 4);
}

TEST_F(MachineWindow, GuiCommandAndDoubleClickOpenTheWindow) {
    install_skin();
    {
        Console c(8);
        MixerWindow &w = *c.machine->window;
        c.machine->command(10);
        EXPECT_TRUE(w.window_open.load());
        ASSERT_NE(w.shell(), nullptr);
        EXPECT_TRUE(w.shell()->exists());
        EXPECT_EQ(w.client_width, w.natural_width);
        EXPECT_TRUE(w.thread_running.load());
    } // destroy closes the window and waits for its thread
    Console c(2);
    EXPECT_TRUE(c.host.event_handler(c.machine, c.host.event_data));
    EXPECT_TRUE(c.machine->window->window_open.load());
    c.machine->set_track_count(6);
    EXPECT_EQ(c.machine->window->tracks_in_use(), 6);
    EXPECT_EQ(c.machine->window->client_width, c.machine->window->natural_width);
}

TEST_F(MachineWindow, TheTickMirrorsValuesAndEchoesBoundControlsThroughTheHost) {
    install_skin();
    Console c(4);
    MidiBinding level{};
    level.param = track_level;
    level.strip = 1;
    level.host_group = 2;
    level.host_track = 1;
    level.host_param = track_level;
    ASSERT_TRUE(bind_controller(c.machine->console, level, 8)); // controller 7
    c.machine->window->mirror_binding(c.machine->console.bindings.published().entries[0]);
    c.machine->console.midi_channel.store(5);
    c.host.midi_sent.clear();
    c.set(2, 1, track_level, 15000);
    c.set(2, 2, track_pan, 0);
    c.tick();
    EXPECT_EQ(c.machine->window->tracks[1].value[track_level].load(), 15000);
    EXPECT_EQ(c.machine->window->tracks[2].value[track_pan].load(), 0);
    ASSERT_EQ(c.host.midi_sent.size(), 1u);
    EXPECT_EQ(c.host.midi_sent[0].first, 0);
    EXPECT_EQ(c.host.midi_sent[0].second, 0xb5u | 7u << 8 | (15000u * 127 / 15000) << 16);
}

TEST_F(MachineWindow, TheMixFeedsTheMetersWhileTheWindowIsOpen) {
    install_skin();
    Console c(2);
    MixerWindow &w = *c.machine->window;
    float out[2 * 256];
    c.tick();
    // Closed, the meters are on but nothing is measured; open, it is.
    EXPECT_TRUE(w.meters_on());
    EXPECT_FALSE(w.measuring());
    w.manual_refresh = true; // no refresh thread takes the levels meanwhile
    c.machine->command(10);
    EXPECT_TRUE(w.measuring());
    for (MeterChannel *m : {&w.master.meters[0], &w.master.meters[1], &w.tracks[0].meters[0]}) m->fresh.store(0);
    c.work(out, 256);
    // Silence still delivers its level 0 to every meter.
    EXPECT_EQ(w.master.meters[0].fresh.load(), 1);
    EXPECT_EQ(w.master.meters[1].fresh.load(), 1);
    EXPECT_EQ(w.tracks[0].meters[0].fresh.load(), 1);
    w.vu_mode.store(int32_t(VuMode::disable));
    EXPECT_FALSE(w.meters_on());
}

TEST_F(MachineWindow, ASongLoadShowsItsNamesAndBindingMarks) {
    install_skin();
    std::vector<uint8_t> song;
    {
        Console c(4);
        std::snprintf(c.machine->console.tracks[1].name, strip_name_bytes, "%s", "Bass");
        std::snprintf(c.machine->console.groups[2].name, strip_name_bytes, "%s", "Keys");
        MidiBinding pan{};
        pan.param = group_pan;
        pan.strip = 2;
        pan.host_group = 1;
        pan.host_param = global_index(3, group_pan);
        ASSERT_TRUE(bind_controller(c.machine->console, pan, 20));
        song = c.save();
    }
    Console c(4, &song);
    MixerWindow &w = *c.machine->window;
    EXPECT_STREQ(w.tracks[1].name, "Bass");
    EXPECT_STREQ(w.groups[2].name, "Keys");
    EXPECT_EQ(w.groups[2].controller[group_pan].load(), 20);
    EXPECT_EQ(w.groups[1].controller[group_pan].load(), 0);
}

} // namespace
} // namespace corvane
