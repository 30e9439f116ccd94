// The machine's dialogs as the open window reaches them, natively: a
// right-click on a strip opens the extra-parameters dialog (the stand-in
// that runs the portable model over controls in memory), a Ctrl+right-click
// on a knob the bind popup; what they change reaches the next block, the
// binding table, the settings files; the tick tells the open dialog of a
// take through the user-interface thread.
#include "console/parameters.h"
#include "dialogs/posix/model_dialogs.h"
#include "engine/dsp/strip_dsp.h"
#include "host/host_paths.h"
#include "host/mixer_machine.h"
#include "platform/platform.h"
#include "platform/posix/stand_ins.h"
#include "recording/record_play.h"
#include "resources/resource_ids.h"
#include "support/test_host.h"
#include "window/mixer_window.h"
#include "window/render_internal.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace corvane {
namespace {

using test::Console;

class MachineDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::stand_in::reset();
        if (current_skin()) free_skin();
        root_ =
            std::filesystem::temp_directory_path() / ("corvane-machine-dialogs-" + std::to_string(getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "Gear" / "Effects");
        std::filesystem::copy_file(CORVANE_SKIN_ARCHIVE, root_ / "Gear" / "Effects" / "corvane.gfx");
        platform::registry_write_text(host_settings_key, "BuzzPath", root_.string().c_str());
    }
    void TearDown() override {
        if (current_skin()) free_skin();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // A console with its window open (the headless shell).
    static std::unique_ptr<Console> open_console() {
        auto c = std::make_unique<Console>(4);
        c->tick();
        c->machine->command(10); // "GUI..."
        return c;
    }
    static ModelDialogs &dialogs_of(Console &c) { return static_cast<ModelDialogs &>(*c.machine->dialogs); }

    // A mouse event at a client point of the machine's window.
    static PointerEvent at(MixerWindow &w, Point client, bool ctrl = false) {
        const Point origin = w.shell()->client_origin();
        PointerEvent e;
        e.client = client;
        e.screen = Point{origin.x + client.x, origin.y + client.y};
        e.ctrl = ctrl;
        return e;
    }
    // The centre of a track control (by id) as the window lays it out.
    static Point track_control(MixerWindow &w, int track, int id) {
        platform::LockGuard hold(w.lock);
        for (const ControlBinding &c : strip_object(w.skin, StripKind::track).controls) {
            if (c.id != id || c.graphic < 0) continue;
            const SkinGraphic &g = w.skin.graphics[size_t(c.graphic)];
            const PartLayout &p = w.parts[c.part];
            return Point{w.tracks[track].x + c.x + g.width / 2, c.y + p.client_y - p.source_y + g.height / 2};
        }
        return Point{};
    }
    static Point inside_track(MixerWindow &w, int track) {
        platform::LockGuard hold(w.lock);
        return Point{w.tracks[track].x + 2, 2};
    }

    std::filesystem::path root_;
};

TEST_F(MachineDialogsTest, RightClickOpensTheDialogAndHiFreqReachesTheNextBlock) {
    auto c = open_console();
    MixerMachine &m = *c->machine;
    c->set(2, 1, track_eq_high, 100); // the high shelf works, so it is designed
    c->tick();
    m.window->on_right_button_down(at(*m.window, inside_track(*m.window, 1)));
    ModelDialogs::StripDialog *d = dialogs_of(*c).strip_dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->shown);
    EXPECT_EQ(d->model.selection(), 1);
    EXPECT_EQ(m.window->strip_dialog, static_cast<void *>(d));

    d->type(EXTRA_HIGH_FREQ_EDIT, "50");
    d->leave(EXTRA_HIGH_FREQ_EDIT);
    EXPECT_EQ(d->view.controls[EXTRA_HIGH_FREQ_EDIT].text, "100");
    float out[2 * 64];
    c->work(out, 64);
    ChannelStrip reference;
    reference.eq_high_gain.current = m.console.tracks[1].eq_high_gain.current;
    reference.high_freq.store(100);
    design_high_shelf(reference);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m.console.tracks[1].high_shelf.coef[i], reference.high_shelf.coef[i]) << i;

    // The tick carries out the pending take action (Play without a take):
    // the dialog hears of it on this thread, after the tick.
    EXPECT_EQ(d->view.controls[EXTRA_RECORD_INFO].text, "Not enabled");
    c->host.transport = 1;
    c->set(2, 1, track_rec_mode, rec_play);
    c->tick();
    const std::string before = d->view.controls[EXTRA_RECORD_INFO].text;
    platform::run_posted_tasks();
    EXPECT_EQ(before, "Not enabled");
    char expected[128];
    EXPECT_EQ(d->view.controls[EXTRA_RECORD_INFO].text,
              record_info_text(m.console.tracks[1], false, expected, sizeof expected));
    EXPECT_NE(d->view.controls[EXTRA_RECORD_INFO].text, "Not enabled");

    // The close box: the window forgets it, the next right-click makes one.
    d->close();
    EXPECT_EQ(m.window->strip_dialog, nullptr);
    EXPECT_EQ(dialogs_of(*c).strip_dialog(), nullptr);
    m.window->on_right_button_down(at(*m.window, inside_track(*m.window, 2)));
    ASSERT_NE(dialogs_of(*c).strip_dialog(), nullptr);
    EXPECT_EQ(dialogs_of(*c).strip_dialog()->model.selection(), 2);
}

TEST_F(MachineDialogsTest, CtrlRightClickLearnsTheNextController) {
    auto c = open_console();
    MixerMachine &m = *c->machine;
    m.window->on_right_button_down(at(*m.window, track_control(*m.window, 1, track_level), true));
    ModelDialogs::BindDialog *popup = dialogs_of(*c).bind_popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->shown);
    popup->model.learn();
    EXPECT_TRUE(m.window->learning.load());
    m.extension.on_midi_control(74, 0, 100); // the host's MIDI input
    platform::run_posted_tasks();
    const BindingTable::Table &table = m.console.bindings.published();
    ASSERT_EQ(table.count, 1);
    EXPECT_EQ(table.entries[0].controller, 75);
    EXPECT_EQ(table.entries[0].host_group, 2);
    EXPECT_EQ(table.entries[0].host_track, 1);
    EXPECT_EQ(table.entries[0].host_param, track_level);
    EXPECT_EQ(m.window->tracks[1].controller[track_level].load(), 75);
    EXPECT_EQ(popup->view.controls[BIND_LIST].selection, 75);
    // The message that completed the learn moved the level: 15000 x 100 /
    // 127, truncated.
    ASSERT_FALSE(c->host.parameter_changes.empty());
    EXPECT_EQ(c->host.parameter_changes.back(), (test::ParameterChange{2, 1, track_level, 11811}));
    // Hidden, it learns no more.
    popup->model.learn();
    popup->hide();
    m.extension.on_midi_control(20, 0, 1);
    platform::run_posted_tasks();
    EXPECT_EQ(table.count, 1);
}

TEST_F(MachineDialogsTest, ExportBothThenImportIntoAFreshConsole) {
    const std::string file = (root_ / "both.mix").string();
    {
        auto c = open_console();
        MixerMachine &m = *c->machine;
        c->set(2, 0, track_level, 7000);
        c->tick();
        m.window->on_right_button_down(at(*m.window, inside_track(*m.window, 0)));
        ModelDialogs::StripDialog *d = dialogs_of(*c).strip_dialog();
        ASSERT_NE(d, nullptr);
        d->type(EXTRA_LOW_FREQ_EDIT, "250");
        MidiBinding key{track_pan, 0, 2, 0, track_pan, 0};
        m.dialog_link.bind_controller(key, 11);
        m.window->mirror_binding(StripKind::track, 0, track_pan, 11);
        platform::stand_in::push_answer("save", file);
        d->view.command = COMMAND_ALL_EXPORT_BOTH;
        d->press(EXTRA_COMMANDS);
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    auto fresh = open_console();
    MixerMachine &m = *fresh->machine;
    m.window->on_right_button_down(at(*m.window, inside_track(*m.window, 3)));
    ModelDialogs::StripDialog *d = dialogs_of(*fresh).strip_dialog();
    ASSERT_NE(d, nullptr);
    fresh->host.parameter_changes.clear();
    platform::stand_in::push_answer("open", file);
    d->view.command = COMMAND_ALL_IMPORT;
    d->press(EXTRA_COMMANDS);
    EXPECT_EQ(m.console.tracks[0].low_freq.load(), 250);
    bool level = false;
    for (const test::ParameterChange &p : fresh->host.parameter_changes)
        level = level || (p.group == 2 && p.track == 0 && p.parameter == track_level && p.value == 7000);
    EXPECT_TRUE(level);
    const BindingTable::Table &table = m.console.bindings.published();
    ASSERT_EQ(table.count, 1);
    EXPECT_EQ(table.entries[0].host_param, track_pan);
    EXPECT_EQ(table.entries[0].controller, 11);
    EXPECT_EQ(m.window->tracks[0].controller[track_pan].load(), 11);
}

} // namespace
} // namespace corvane
