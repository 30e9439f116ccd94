// The dialogs and the settings files over a real machine and its window:
// export a console and import it into another one, the binding table and
// the window's marks, the strip settings with their redesign requests, the
// inputs of a track, and the strip-area redraw an import asks for.
#include "console/parameters.h"
#include "dialogs/extra_parameters_dialog.h"
#include "engine/midi_control.h"
#include "host/host_paths.h"
#include "host/mixer_machine.h"
#include "platform/platform.h"
#include "platform/posix/stand_ins.h"
#include "resources/resource_ids.h"
#include "settings/files/settings_export.h"
#include "settings/files/settings_import.h"
#include "support/test_host.h"
#include "window/mixer_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <tuple>

namespace corvane {
namespace {

using test::Console;

// Drives a console's DialogLink without a person at the screen and checks what arrives in the
// strips, the binding table and the window's copy of the values. The fixture gives each test its
// own host folder with a skin in it, because a console gets its window at construction and only
// when a skin is found. Settings travel between consoles through a file whose name is queued as
// the answer to the file question before the call that asks it. Parameter values show up in the
// window after a tick, so the tests tick before they compare them.
class DialogLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::stand_in::reset();
        // The skin is shared by the consoles of the process, so one left loaded by an earlier test
        // would be used in place of the copy in this test's folder.
        if (current_skin()) free_skin();
        root_ = std::filesystem::temp_directory_path() /
                ("corvane-dialog-link-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An interrupted run can leave its folder behind, and copy_file with its default options
        // fails when the target already exists.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "Gear" / "Effects");
        std::filesystem::copy_file(CORVANE_SKIN_ARCHIVE, root_ / "Gear" / "Effects" / "corvane.gfx");
        // The console looks for its skin under this path while it is being constructed, so the
        // value has to be in place before a test creates its first Console.
        platform::registry_write_text(host_settings_key, "BuzzPath", root_.string().c_str());
    }
    void TearDown() override {
        // The consoles are locals of the test body and are gone by now, so no window still refers
        // to the skin being freed.
        if (current_skin()) free_skin();
        // With an error_code, remove_all reports a failure there instead of throwing, so a folder
        // that cannot be deleted does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    std::string file(const char *name) const { return (root_ / name).string(); }

    std::filesystem::path root_;
};

// Builds the key of a track's control. In host group 2 the strip number is also the host track,
// and the control's slot is also the host parameter: track_key(1, 0) gives param 0, strip 1, group
// 2, track 1, host param 0. The controller is not filled in here; callers pass it to
// bind_controller separately.
MidiBinding track_key(int t, int c) {
    MidiBinding k;
    k.param = c;
    k.strip = t;
    k.host_group = 2;
    k.host_track = t;
    k.host_param = c;
    return k;
}

// Copies the published table into a set, so two consoles compare equal whatever order their
// bindings were made in. Identical rows would collapse into one, so the size counts distinct
// bindings.
std::set<std::tuple<int, int, int, int, int, int>> table_of(const MixerMachine &m) {
    std::set<std::tuple<int, int, int, int, int, int>> out;
    const BindingTable::Table &t = m.console.bindings.published();
    for (int i = 0; i < t.count; ++i) {
        const MidiBinding &b = t.entries[i];
        out.insert({b.param, b.strip, b.host_group, b.host_track, b.host_param, b.controller});
    }
    return out;
}

TEST_F(DialogLinkTest, ExportThenImportIntoAnotherConsoleReproducesIt) {
    Console a(3);
    ASSERT_NE(a.machine->window, nullptr);
    DialogLink &la = a.machine->dialog_link;
    // Values spread over each parameter's range (RecMode stays off: no takes).
    auto spread = [](const ParameterSpec &d, int k) { return d.minimum + (k * 7919) % (d.maximum - d.minimum + 1); };
    // The seed t * 16 + c + 1 differs for each control, running from 1 to 48, and the remainder
    // over the size of the range keeps the result between minimum and maximum inclusive. For a
    // range of 0 to 127, seed 1 gives 7919 % 128 = 111. The checks further down recompute the same
    // expression, so the two must change together.
    for (int t = 0; t < 3; ++t) {
        for (int c = 0; c < 16; ++c)
            if (c != track_rec_mode) a.set(2, t, c, spread(*track_parameter_spec(c), t * 16 + c + 1));
        la.set_strip_extra(track_strip(t), StripExtra::high_freq, 6000 + t);
        la.set_strip_extra(track_strip(t), StripExtra::mid_width, 10 + t);
        la.set_strip_extra(track_strip(t), StripExtra::low_freq, 200 + t);
        // Latency adjust becomes 0, -300 and -600, and delay -20, -3 and 14, so negative numbers
        // have to survive the trip through the file as well.
        la.set_strip_extra(track_strip(t), StripExtra::latency_adjust, -300 * t);
        la.set_strip_extra(track_strip(t), StripExtra::delay, 17 * t - 20);
        la.set_asymmetry(t, 900.0f * t - 450.0f);
        la.bind_controller(track_key(t, 11), 40 + t);
        la.show_controller(track_strip(t), 11, 40 + t);
    }
    for (int g = 0; g < 4; ++g) {
        for (int c = 0; c < 13; ++c) {
            // Groups count from 1 in the global numbering, so group 0 is passed as 1. Parameter 0,
            // set after this loop, belongs to the master.
            const int p = global_index(g + 1, c);
            a.set(1, 0, p, spread(*global_parameter_spec(p), g * 13 + c + 5));
        }
        la.set_strip_extra(group_strip(g), StripExtra::high_freq, 9000 + g);
    }
    a.set(1, 0, 0, 12345);
    a.tick(); // the window mirrors the values

    const std::string path = file("whole.mix");
    // Queued first, since export_settings asks for the file name while it runs. The -1 passed to
    // it stands for the whole console rather than one strip.
    platform::stand_in::push_answer("save", path);
    ASSERT_EQ(export_settings(la, -1, false, export_both), ExportResult::written);

    Console b(3);
    DialogLink &lb = b.machine->dialog_link;
    lb.bind_controller(track_key(0, 11), 99); // the file's binding of the same control replaces it
    platform::stand_in::push_answer("open", path);
    ASSERT_EQ(import_settings(lb, -1, false), ImportResult::applied);
    // The import asked for the strip area to be recomposed, and for that alone.
    MixerWindow &wb = *b.machine->window;
    // Read before b ticks: the comparison is exact, so a further request bit raised by later work
    // would make it fail.
    EXPECT_EQ(wb.redraw_request.load(), uint32_t(redraw_region_pending));
    EXPECT_EQ(wb.pending_region.left, wb.skin.parts_width);
    EXPECT_EQ(wb.pending_region.top, 0);
    EXPECT_EQ(wb.pending_region.right, wb.client_width);
    EXPECT_EQ(wb.pending_region.bottom, wb.client_height);
    b.tick(); // the host delivers the imported values

    MixerWindow &wa = *a.machine->window;
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(t);
        for (int c = 0; c < 16; ++c) {
            // RecMode was left alone, so the formula does not hold for it. For the others the
            // source is checked first; without that, two windows that had both stayed at their
            // defaults would pass the comparison below.
            if (c != track_rec_mode) {
                ASSERT_EQ(wa.tracks[t].value[c].load(), spread(*track_parameter_spec(c), t * 16 + c + 1)) << c;
            }
            EXPECT_EQ(wb.tracks[t].value[c].load(), wa.tracks[t].value[c].load()) << c;
            EXPECT_EQ(wb.tracks[t].controller[c].load(), wa.tracks[t].controller[c].load()) << c;
        }
        const ChannelStrip &x = a.machine->console.tracks[t], &y = b.machine->console.tracks[t];
        EXPECT_EQ(y.high_freq.load(), x.high_freq.load());
        EXPECT_EQ(y.mid_width.load(), x.mid_width.load());
        EXPECT_EQ(y.low_freq.load(), x.low_freq.load());
        EXPECT_EQ(y.latency_adjust.load(), x.latency_adjust.load());
        EXPECT_EQ(y.delay.load(), x.delay.load());
        EXPECT_EQ(y.asymmetry.load(), x.asymmetry.load());
        // Masked, because the other imported frequencies can raise their own bits in the same
        // word.
        EXPECT_EQ(y.design_request.load() & design_high, uint32_t(design_high)); // redesign asked for
    }
    for (int g = 0; g < 4; ++g) {
        for (int c = 0; c < 13; ++c) EXPECT_EQ(wb.groups[g].value[c].load(), wa.groups[g].value[c].load()) << c;
        EXPECT_EQ(b.machine->console.groups[g].high_freq.load(), 9000 + g);
    }
    EXPECT_EQ(wb.master.value[0].load(), 12345);
    // Three rows, not four: controller 40 from the file took the place of the 99 that b had bound
    // to the same control.
    EXPECT_EQ(table_of(*a.machine).size(), 3u);
    EXPECT_EQ(table_of(*b.machine), table_of(*a.machine));
}

TEST_F(DialogLinkTest, ClearmidiRemovesTheStripsFirstBindingFromTheTableAndItsMark) {
    Console c(4);
    DialogLink &l = c.machine->dialog_link;
    // Track 0 gets two bindings with track 1's in between. Clearing only its first leaves
    // controllers 30 and 31, while clearing both would leave 30 alone. First means bound first,
    // not lowest slot: slot 6 goes and slot 0 stays.
    for (auto [t, slot, controller] : {std::tuple{0, 6, 20}, {1, 0, 30}, {0, 0, 31}}) {
        ASSERT_TRUE(l.bind_controller(track_key(t, slot), controller));
        l.show_controller(track_strip(t), slot, controller);
    }
    const std::string path = file("clear.mix");
    // The text names no strip; the 0 given to import_settings decides which one is cleared.
    ASSERT_EQ(write_settings_file(path.c_str(), "(setup type=single (clearmidi))"), ExportResult::written);
    platform::stand_in::push_answer("open", path);
    ASSERT_EQ(import_settings(l, 0, false), ImportResult::applied);
    EXPECT_EQ(table_of(*c.machine),
              (std::set<std::tuple<int, int, int, int, int, int>>{{0, 0, 2, 0, 0, 31}, {0, 1, 2, 1, 0, 30}}));
    const MixerWindow &w = *c.machine->window;
    // Controller numbers are held one above the MIDI number, so 0 is free to mean that the control
    // has no mark.
    EXPECT_EQ(w.tracks[0].controller[6].load(), 0);
    EXPECT_EQ(w.tracks[0].controller[0].load(), 31);
}

TEST_F(DialogLinkTest, StripAndConsoleSettingsReachTheMachine) {
    Console c(4);
    DialogLink &l = c.machine->dialog_link;
    MixerWindow &w = *c.machine->window;
    ConsoleState &s = c.machine->console;
    // Cleared so that the exact comparison below sees only the bit raised by the new low
    // frequency.
    s.groups[1].design_request.store(0);
    l.set_strip_extra(group_strip(1), StripExtra::low_freq, 77);
    EXPECT_EQ(s.groups[1].low_freq.load(), 77);
    EXPECT_EQ(s.groups[1].design_request.load(), uint32_t(design_low));
    l.set_strip_extra(group_strip(1), StripExtra::delay, 100); // groups have no delay line
    EXPECT_EQ(s.groups[1].delay.load(), 0);
    l.set_strip_extra(track_strip(2), StripExtra::latency_in_ms, 1);
    EXPECT_EQ(s.tracks[2].latency_in_ms.load(), 1);
    // The master answers 0 here, whereas tracks and groups start out at 5500.
    EXPECT_EQ(l.strip_extra(master_strip(), StripExtra::high_freq), 0);

    // One call serves two owners: the meter mode is stored in the window, the loop, punch and MIDI
    // settings in the console. Punch-in arrives as the integer 1 and is kept as a bool.
    l.set_console_setting(ConsoleSetting::vu_mode, 2);
    EXPECT_EQ(w.vu_mode.load(), 2);
    l.set_console_setting(ConsoleSetting::loop_length, 64);
    l.set_console_setting(ConsoleSetting::punch_in, 1);
    l.set_console_setting(ConsoleSetting::midi_channel, 5);
    EXPECT_EQ(s.loop_length.load(), 64);
    EXPECT_TRUE(s.punch_in.load());
    EXPECT_EQ(s.midi_channel.load(), 5);
    EXPECT_EQ(l.record_info(0), "Not enabled");

    l.set_strip_name(track_strip(1), "Lead vocal");
    l.refresh_names();
    EXPECT_STREQ(s.tracks[1].name, "Lead vocal");
    EXPECT_EQ(l.strip_name(track_strip(1)), "Lead vocal");

    // The bind popup's change marks the control and asks for a controls pass.
    w.redraw_request.store(0);
    w.track_dirty[3].store(0);
    l.show_controller(track_strip(3), 6, 12);
    EXPECT_EQ(w.tracks[3].controller[6].load(), 12);
    // The dirty mask has one bit per control slot, so slot 6 sets bit 6, which is 64.
    EXPECT_EQ(w.track_dirty[3].load(), 1u << 6);
    EXPECT_EQ(w.redraw_request.load(), uint32_t(redraw_controls));
    l.set_learning(true);
    EXPECT_TRUE(w.learning.load());
}

TEST_F(DialogLinkTest, InputsShowTheStoredNameOfAMachineTheHostForgot) {
    Console c(4);
    for (const char *n : {"Drums", "Bass", "Pad"}) c.host.add_machine(n);
    for (const char *n : {"Drums", "Bass", "Pad"}) c.machine->extension.add_input(n, false);
    platform::run_posted_tasks(); // the track questions
    // Records follow the order in which the inputs were added, so index 1 is Bass.
    set_record_track(c.machine->input_state->records[1], 2);
    // Only the name is erased. The input itself remains, which is why three entries still come
    // back, the second with an empty current name.
    c.host.names.erase(c.host.machines["Bass"]); // the host no longer knows it
    const std::vector<InputEntry> inputs = c.machine->dialog_link.inputs();
    ASSERT_EQ(inputs.size(), 3u);
    EXPECT_EQ(inputs[0].current_name, "Drums");
    EXPECT_EQ(inputs[1].current_name, "");
    EXPECT_EQ(inputs[1].stored_name, "Bass");
    EXPECT_EQ(inputs[1].track, 2);

    // The dialog lists track 2's inputs by those names.
    struct NullView : DialogView {
        // The one thing this view remembers. Its other overrides drop what they are given and
        // answer with neutral values, -1 being no selected line.
        std::vector<std::string> inputs;
        void set_text(int, const std::string &) override {}
        std::string text(int, int) const override { return {}; }
        void limit_text(int, int) override {}
        void enable(int, bool) override {}
        void set_checked(int, bool) override {}
        bool checked(int) const override { return false; }
        void set_lines(int id, const std::vector<std::string> &lines) override {
            if (id == EXTRA_INPUTS) inputs = lines;
        }
        void replace_line(int, int, const std::string &) override {}
        std::string line(int, int) const override { return {}; }
        void select_line(int, int) override {}
        int selected_line(int) const override { return -1; }
        void set_range(int, int, int) override {}
        int choose_command() override { return 0; }
        bool run_rename(char (&)[strip_name_bytes]) override { return false; }
    } view;
    // Set before the dialog opens, as this is the strip whose inputs it is to list.
    c.machine->window->dialog_strip = 2;
    ExtraParametersDialog dialog(c.machine->dialog_link, view);
    dialog.open();
    // With the current name empty, the list falls back on the stored one.
    EXPECT_EQ(view.inputs, std::vector<std::string>{"Bass"});
}

} // namespace
} // namespace corvane
