// MIDI on a thread of its own while the audio thread runs whole blocks: the
// tick (the window mirrors the row and sends MIDI feedback for bound
// controls through the host) and process_stereo on live input, with the
// window open and its refresh thread drawing. Every message reaches the
// host once, every row that carries a value of a bound control echoes it
// once, and the output stays finite. Run under ThreadSanitizer too.
#include "engine/deferred.h"
#include "engine/midi_control.h"
#include "host/host_paths.h"
#include "host/mixer_machine.h"
#include "platform/platform.h"
#include "platform/posix/stand_ins.h"
#include "support/test_host.h"
#include "window/mixer_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace corvane {
namespace {

// The host's side of both threads: the machine enters values (MIDI thread,
// tick) and sends feedback (audio thread) at once, and the audio thread
// takes the entered values into the next row.
class LockedHost : public test::TestHost {
public:
    void set_parameter(MachineHandle, int group, int track, int parameter, int value) override {
        std::lock_guard<std::mutex> lock(mutex);
        entered.push_back({group, track, parameter, value});
    }
    void midi_out(int device, uint32_t message) override {
        std::lock_guard<std::mutex> lock(mutex);
        feedback.emplace_back(device, message);
    }
    std::vector<test::ParameterChange> take_entered() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<test::ParameterChange> out;
        out.swap(entered);
        return out;
    }
    std::mutex mutex;
    std::vector<test::ParameterChange> entered;
    std::vector<std::pair<int, uint32_t>> feedback;
};

void write_track_value(ConsoleState &c, int track, int parameter, int value) {
    write_packed_value(c.track_blocks + track * track_block_bytes, track_value_offset(parameter),
                       *track_parameter_spec(parameter), value);
}

void no_values(ConsoleState &c) {
    for (int p = 0; p < global_parameter_count; ++p)
        write_packed_value(c.global_block, global_value_offset(p), *global_parameter_spec(p),
                           global_parameter_spec(p)->no_value);
    for (int t = 0; t < max_tracks; ++t)
        for (int j = 0; j < track_parameter_count; ++j) write_track_value(c, t, j, track_parameter_spec(j)->no_value);
}

TEST(MidiConcurrency, MidiWhileTheAudioThreadMixesAndEchoesBoundControls) {
    namespace fs = std::filesystem;
    platform::stand_in::reset();
    if (current_skin()) free_skin();
    const fs::path root = fs::temp_directory_path() / "corvane-midi-concurrency";
    fs::remove_all(root);
    fs::create_directories(root / "Gear" / "Effects");
    fs::copy_file(CORVANE_SKIN_ARCHIVE, root / "Gear" / "Effects" / "corvane.gfx");
    platform::registry_write_text(host_settings_key, "BuzzPath", root.string().c_str());

    constexpr int messages = 3000;
    constexpr int frames = 256;
    LockedHost host;
    TimingRecord timing{};
    timing.sample_rate = 44100;
    timing.samples_per_tick = frames;
    MixerMachine *m = new MixerMachine;
    m->timing = &timing;
    m->callbacks = &host;
    m->init(nullptr);
    m->set_track_count(8);
    ASSERT_NE(m->window.get(), nullptr);
    m->command(10); // "GUI...": the window opens, its refresh thread draws
    m->console.punch_in = true;
    m->console.loop_length = 1; // every tick is a loop point
    // Controllers 1 and 2 move track 0's Level (at once) and track 1's Mode
    // (through the deferred queue); track 2's Pan is bound for its feedback.
    const MidiBinding bindings[] = {{track_level, 0, 2, 0, track_level, 1},
                                    {track_mode, 1, 2, 1, track_mode, 2},
                                    {track_pan, 2, 2, 2, track_pan, 3}};
    load_bindings(m->console, bindings, 3);
    for (const MidiBinding &b : bindings) m->window->mirror_binding(b);
    host.entered.clear();

    std::vector<float> input(2 * frames);
    for (int i = 0; i < 2 * frames; ++i) input[i] = static_cast<float>(std::sin(i * 0.05) * 8000.0);
    float *input_ptrs[max_tracks] = {};
    for (int t = 0; t < 8; ++t) input_ptrs[t] = input.data();

    std::atomic<bool> done{false};
    std::atomic<int> blocks_done{0};
    std::atomic<int> sent{0};
    int echoed_levels = 0, echoed_pans = 0, delivered_levels = 0, delivered_modes = 0, rows_with_level = 0, ticks = 0,
        non_finite = 0;
    std::thread audio([&] {
        float out[2 * frames];
        for (bool last = false; !last;) {
            // Each block waits for the messages of its share (twenty), so
            // that they spread over the blocks even when the MIDI thread is
            // descheduled for a while.
            while (!done.load() && sent.load() < 20 * blocks_done.load()) std::this_thread::yield();
            last = done.load();
            // The row: what the machine entered since the last one, and a
            // new Pan for track 2.
            no_values(m->console);
            bool level_in_row = false;
            for (const test::ParameterChange &c : host.take_entered()) {
                if (c.group != 2) continue;
                write_track_value(m->console, c.track, c.parameter, c.value);
                delivered_levels += c.track == 0 && c.parameter == track_level;
                delivered_modes += c.track == 1 && c.parameter == track_mode;
                level_in_row = level_in_row || (c.track == 0 && c.parameter == track_level);
            }
            rows_with_level += level_in_row;
            write_track_value(m->console, 2, track_pan, ticks % 129);
            m->tick();
            ++ticks;
            m->process_stereo(input_ptrs, out, frames, 2);
            for (float v : out) non_finite += !std::isfinite(v);
            blocks_done.fetch_add(1);
        }
    });
    std::thread midi([&] {
        for (int i = 0; i < messages; ++i) {
            // Twenty messages a block at most: they spread over many blocks
            // however fast either thread runs.
            while (blocks_done.load() < i / 20) std::this_thread::yield();
            m->extension.on_midi_control(i % 2, 0, i % 128);
            sent.fetch_add(1);
        }
        done.store(true);
    });
    midi.join();
    audio.join();
    // What the last tick left for the next loop point.
    flush_deferred(m->console, m->host_port);
    for (const test::ParameterChange &c : host.take_entered()) delivered_modes += c.parameter == track_mode;

    for (const auto &f : host.feedback) {
        EXPECT_EQ(f.first, 0); // device 0
        const uint32_t controller = (f.second >> 8) & 0x7f;
        echoed_levels += controller == 0;
        echoed_pans += controller == 2;
    }
    EXPECT_EQ(delivered_levels, messages / 2);
    EXPECT_EQ(delivered_modes, messages / 2);
    // A row carries one value per parameter: the last one entered.
    EXPECT_EQ(echoed_levels, rows_with_level);
    EXPECT_GT(rows_with_level, 10);
    EXPECT_EQ(echoed_pans, ticks);
    EXPECT_EQ(non_finite, 0);
    m->destroy(1);
    if (current_skin()) free_skin();
    platform::registry_write_text(host_settings_key, "BuzzPath", "");
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

} // namespace
} // namespace corvane
