// Audio blocks and ticks run while the user-interface thread imports
// settings files and works the extra-parameters dialog and the bind popup
// of a machine with its window, and a MIDI thread reads the binding table.
// Under ThreadSanitizer this must stay silent; in every build the output
// stays finite and the binding table valid.
//
// A second test opens the window (its refresh thread draws) and reaches
// the dialogs the way the user does, by right-clicks on the window, while
// the audio thread opens and closes takes (each posts a notice to the open
// dialog) and the MIDI thread completes learns (posted to the user-interface
// thread, which runs the posted tasks as its message loop would).
#include "console/setting_limits.h"
#include "dialogs/bind_popup.h"
#include "dialogs/extra_parameters_dialog.h"
#include "dialogs/posix/model_dialogs.h"
#include "host/host_paths.h"
#include "host/mixer_machine.h"
#include "platform/platform.h"
#include "platform/posix/stand_ins.h"
#include "resources/resource_ids.h"
#include "settings/files/settings_export.h"
#include "settings/files/settings_import.h"
#include "support/test_host.h"
#include "window/mixer_window.h"
#include "window/render_internal.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

namespace corvane::test {
namespace {

// A dialog window that only keeps its edits' texts.
struct TextView : DialogView {
    ExtraParametersDialog *dialog = nullptr;
    std::map<int, std::string> texts;
    void type(int id, const std::string &text) {
        texts[id] = text;
        dialog->edit_changed(id);
    }
    void set_text(int id, const std::string &text) override {
        texts[id] = text;
        if (dialog) dialog->edit_changed(id);
    }
    std::string text(int id, int n) const override {
        auto found = texts.find(id);
        return found == texts.end() ? std::string() : found->second.substr(0, size_t(n));
    }
    void limit_text(int, int) override {}
    void enable(int, bool) override {}
    void set_checked(int, bool) override {}
    bool checked(int) const override { return true; }
    void set_lines(int, const std::vector<std::string> &) override {}
    void replace_line(int, int, const std::string &) override {}
    std::string line(int, int) const override { return {}; }
    void select_line(int, int) override {}
    int selected_line(int) const override { return -1; }
    void set_range(int, int, int) override {}
    int choose_command() override { return 0; }
    bool run_rename(char (&)[strip_name_bytes]) override { return false; }
};

struct Shared {
    Console *console;
    std::string file; // a whole-console settings file with bindings
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
};

void user_interface(void *argument) {
    Shared &s = *static_cast<Shared *>(argument);
    MixerMachine &m = *s.console->machine;
    TextView view;
    ExtraParametersDialog dialog(m.dialog_link, view);
    view.dialog = &dialog;
    dialog.open();
    TextView popup_view;
    BindPopup popup(m.dialog_link, popup_view);
    popup.open();
    int i = 0;
    while (!s.stop.load()) {
        import_settings_text(m.dialog_link, s.file.data(), s.file.size(), -1, false);
        s.console->host.parameter_changes.clear(); // only this thread enters changes
        dialog.strip_selected(i % 12);
        view.type(EXTRA_HIGH_FREQ_EDIT, std::to_string(100 + (i * 37) % 19900));
        view.type(EXTRA_DELAY_EDIT, std::to_string((i * 11) % 3401 - 1700));
        view.type(EXTRA_ASYMMETRY_EDIT, std::to_string(i % 20001 - 10000));
        dialog.clicked(EXTRA_VU_DISABLE + i % 3);
        popup.point_at({i % 16, i % 8, 2, i % 8, i % 16});
        popup.selected(1 + i % 90); // never controller 100
        if (i % 3 == 0) popup.clear();
        ++i;
        s.rounds.fetch_add(1);
    }
}

// MIDI on its own thread: a controller no binding uses, so the whole table
// is read and nothing is entered through the host.
void midi_input(void *argument) {
    Shared &s = *static_cast<Shared *>(argument);
    int v = 0;
    while (!s.stop.load()) {
        for (int channel = 0; channel < 16; ++channel)
            s.console->machine->extension.on_midi_control(100, channel, v++ & 127);
        platform::sleep_ms(0);
    }
}

TEST(DialogStress, AudioWhileTheDialogsAndTheImportWrite) {
    platform::stand_in::reset();
    if (current_skin()) free_skin();
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "corvane-dialog-stress";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Gear" / "Effects");
    std::filesystem::copy_file(CORVANE_SKIN_ARCHIVE, root / "Gear" / "Effects" / "corvane.gfx");
    platform::registry_write_text(host_settings_key, "BuzzPath", root.string().c_str());

    Console c(8);
    ASSERT_NE(c.machine->window, nullptr);
    for (int t = 0; t < 8; ++t) {
        c.set(2, t, track_eq_low, 90);
        c.set(2, t, track_distortion, 40);
        c.set(2, t, track_output, t % 2 ? 1 : 0);
    }
    c.tick();
    // The file: this console with extras and two bindings per track.
    for (int t = 0; t < 8; ++t) {
        MidiBinding key;
        key.param = key.host_param = 0;
        key.strip = key.host_track = t;
        key.host_group = 2;
        c.machine->dialog_link.bind_controller(key, 8);
        c.machine->dialog_link.set_control_controller(track_strip(t), 0, 8);
        c.machine->dialog_link.set_strip_extra(track_strip(t), StripExtra::low_freq, 50 + t);
    }
    Shared shared{&c, settings_text(c.machine->dialog_link, -1, false, export_both)};

    std::vector<float> input(2 * 256);
    for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<float>(std::sin(i * 0.05) * 20000.0);
    float *input_ptrs[max_tracks] = {};
    for (int t = 0; t < 8; ++t) input_ptrs[t] = input.data();

    platform::Thread *ui = platform::thread_start(user_interface, &shared);
    platform::Thread *midi = platform::thread_start(midi_input, &shared);
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(midi, nullptr);
    std::vector<float> out(2 * 256);
    bool finite = true;
    for (int block = 0; block < 300 || shared.rounds.load() < 20; ++block) {
        if (block % 7 == 0) c.machine->tick(); // the window mirrors, marks and echoes
        c.machine->process_stereo(input_ptrs, out.data(), 256, 2);
        for (float v : out) finite = finite && std::isfinite(v);
        if (block > 100000) break;
    }
    shared.stop.store(true);
    platform::thread_join(ui);
    platform::thread_join(midi);
    EXPECT_TRUE(finite);
    EXPECT_GE(shared.rounds.load(), 20);
    const BindingTable::Table &table = c.machine->console.bindings.published();
    EXPECT_LE(table.count, max_bindings);
    for (int i = 0; i < table.count; ++i) EXPECT_TRUE(binding_valid(table.entries[i]));
    if (current_skin()) free_skin();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

struct WindowShared {
    Console *console;
    std::string file;
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::atomic<int> learned{0};
};

PointerEvent event_at(MixerWindow &w, Point client, bool ctrl) {
    const Point origin = w.shell()->client_origin();
    PointerEvent e;
    e.client = client;
    e.screen = Point{origin.x + client.x, origin.y + client.y};
    e.ctrl = ctrl;
    return e;
}

// Track t's Level knob, where the window shows it (the lock held).
Point level_knob(MixerWindow &w, int t) {
    platform::LockGuard hold(w.lock);
    for (const ControlBinding &c : strip_object(w.skin, StripKind::track).controls) {
        if (c.id != track_level || c.graphic < 0) continue;
        const SkinGraphic &g = w.skin.graphics[size_t(c.graphic)];
        const PartLayout &p = w.parts[c.part];
        return Point{w.tracks[t].x + c.x + g.width / 2, c.y + p.client_y - p.source_y + g.height / 2};
    }
    return Point{};
}

void window_user(void *argument) {
    WindowShared &s = *static_cast<WindowShared *>(argument);
    MixerMachine &m = *s.console->machine;
    MixerWindow &w = *m.window;
    ModelDialogs &dialogs = static_cast<ModelDialogs &>(*m.dialogs);
    int i = 0;
    while (!s.stop.load()) {
        const int t = i % 4;
        w.on_right_button_down(event_at(w, level_knob(w, t), false)); // the strip dialog, at track t
        if (ModelDialogs::StripDialog *d = dialogs.strip_dialog()) {
            d->type(EXTRA_HIGH_FREQ_EDIT, std::to_string(100 + (i * 53) % 19900));
            d->type(EXTRA_LOW_FREQ_EDIT, std::to_string(20 + (i * 31) % 5000));
            d->type(EXTRA_DELAY_EDIT, std::to_string((i * 7) % 3401 - 1700));
            d->press(EXTRA_VU_DISABLE + i % 3);
            if (i % 5 == 0) import_settings_text(m.dialog_link, s.file.data(), s.file.size(), -1, false);
            if (i % 7 == 0) d->close();
        }
        w.on_right_button_down(event_at(w, level_knob(w, t), true)); // the bind popup at its Level
        if (ModelDialogs::BindDialog *popup = dialogs.bind_popup()) {
            if (i % 2 == 0)
                popup->model.learn();
            else
                popup->model.selected(1 + i % 90);
        }
        // The message loop: learns, take notices.
        platform::run_posted_tasks();
        s.console->host.parameter_changes.clear();
        ++i;
        s.rounds.fetch_add(1);
    }
}

void learning_midi(void *argument) {
    WindowShared &s = *static_cast<WindowShared *>(argument);
    int v = 0;
    while (!s.stop.load()) {
        // The learn hand-over as the MIDI input makes it (then the
        // message itself, on a controller nothing is bound to).
        if (s.console->machine->window->take_learn(100, 64)) s.learned.fetch_add(1);
        s.console->machine->extension.on_midi_control(101, 0, v++ & 127);
        platform::sleep_ms(0);
    }
}

TEST(DialogStress, TheWindowsDialogsWhileTakesOpenAndLearnsArrive) {
    platform::stand_in::reset();
    if (current_skin()) free_skin();
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("corvane-window-dialog-stress-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Gear" / "Effects");
    std::filesystem::copy_file(CORVANE_SKIN_ARCHIVE, root / "Gear" / "Effects" / "corvane.gfx");
    platform::registry_write_text(host_settings_key, "BuzzPath", root.string().c_str());

    Console c(4);
    ASSERT_NE(c.machine->window, nullptr);
    c.tick();
    c.machine->command(10); // "GUI...": the window opens, its refresh thread draws
    WindowShared shared{&c, settings_text(c.machine->dialog_link, -1, false, export_both)};
    c.host.transport = 1; // takes act at once

    std::vector<float> input(2 * 256, 1000.0f);
    float *input_ptrs[max_tracks] = {};
    for (int t = 0; t < 4; ++t) input_ptrs[t] = input.data();
    platform::Thread *ui = platform::thread_start(window_user, &shared);
    platform::Thread *midi = platform::thread_start(learning_midi, &shared);
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(midi, nullptr);
    std::vector<float> out(2 * 256);
    bool finite = true;
    // Until the window's user has had its rounds and at least one learn was
    // caught while armed, however the threads are scheduled.
    for (int block = 0; block < 300 || shared.rounds.load() < 30 || shared.learned.load() == 0; ++block) {
        if (block % 5 == 0) {
            // Play and Off in turn, written into the row as the host does
            // (only this thread writes the value blocks): each opens or
            // closes a take (without a wave directory it fails to open;
            // either way the record info changed and the dialog is told).
            const int t = (block / 5) % 4;
            write_packed_value(c.machine->console.track_blocks + t * track_block_bytes,
                               track_value_offset(track_rec_mode), *track_parameter_spec(track_rec_mode),
                               (block / 20) % 2 ? rec_play : rec_off);
            c.machine->tick();
        }
        c.machine->process_stereo(input_ptrs, out.data(), 256, 2);
        for (float v : out) finite = finite && std::isfinite(v);
        if (block > 100000) break;
    }
    shared.stop.store(true);
    platform::thread_join(ui);
    platform::thread_join(midi);
    platform::run_posted_tasks();
    EXPECT_TRUE(finite);
    EXPECT_GE(shared.rounds.load(), 30);
    EXPECT_GT(shared.learned.load(), 0);
    const BindingTable::Table &table = c.machine->console.bindings.published();
    for (int i = 0; i < table.count; ++i) EXPECT_TRUE(binding_valid(table.entries[i]));
    c.machine->destroy(1); // the window and its dialogs go first
    c.machine = nullptr;
    if (current_skin()) free_skin();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

} // namespace
} // namespace corvane::test
