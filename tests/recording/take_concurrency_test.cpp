// Takes while other threads move the settings they depend on.
//
// Takes opened, recorded and played on the audio thread while the
// user-interface thread changes the wave directory, the tracks' RecMode
// (through the host, into the next tick) and their latency settings, and
// shows the record info: every take file left behind is a whole WAV in one
// of the two directories, and what the takes play is finite. Run under
// ThreadSanitizer too.
//
// The wave directory reaches the audio thread whole: while the
// user-interface thread publishes one directory after another, every take
// path the audio thread forms names one of them entirely. The copy is made
// inside the C library, where ThreadSanitizer sees nothing, so the test
// checks what the reader saw; both threads share one core, so the reader is
// preempted in the middle of its copy again and again.
#include "console/console_state.h"
#include "console/timing.h"
#include "host/mixer_machine.h"
#include "recording/record_play.h"
#include "recording/take_file.h"
#include "recording/take_paths.h"
#include "recording/wave_directory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace corvane {
namespace {

// Pins the calling thread (and the threads it starts meanwhile) to one of
// its cores; the old affinity comes back at destruction.
class OneCore {
public:
    OneCore() {
#if defined(__linux__)
        pinned_ = sched_getaffinity(0, sizeof old_, &old_) == 0;
        if (!pinned_) return;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &old_)) {
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
                return;
            }
#endif
    }
    ~OneCore() {
#if defined(__linux__)
        if (pinned_) sched_setaffinity(0, sizeof old_, &old_);
#endif
    }

private:
#if defined(__linux__)
    cpu_set_t old_;
#endif
    bool pinned_ = false;
};

TEST(TakePathHandOver, AReaderNeverSeesAPathMixingTwoDirectories) {
    OneCore pin;
    auto console = std::make_unique<ConsoleState>();
    const std::string dirs[3] = {std::string(200, 'a'), std::string(200, 'b'), std::string(200, 'c')};
    std::string paths[3];
    for (int i = 0; i < 3; ++i) paths[i] = dirs[i] + "\\track5.wav";

    std::atomic<bool> stop{false};
    std::atomic<long> publishes{0};
    std::thread writer([&] {
        for (long i = 0; !stop.load(std::memory_order_relaxed); ++i) {
            std::snprintf(console->wave_dir, sizeof console->wave_dir, "%s", dirs[i % 3].c_str());
            publish_wave_directory(*console);
            publishes.fetch_add(1, std::memory_order_relaxed);
        }
    });
    long reads = 0, torn = 0;
    std::string first_torn;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < end) {
        char path[path_bytes];
        if (!published_take_path(*console, 5, path, sizeof path)) continue; // none published yet
        ++reads;
        if (path != paths[0] && path != paths[1] && path != paths[2]) {
            if (torn++ == 0) first_torn = path;
        }
    }
    stop = true;
    writer.join();
    EXPECT_GT(publishes.load(), 1000);
    EXPECT_GT(reads, 1000);
    EXPECT_EQ(torn, 0) << "of " << reads << " paths, first: " << first_torn;
}

uint32_t le32(const std::vector<uint8_t> &b, size_t o) {
    return uint32_t(b[o]) | uint32_t(b[o + 1]) << 8 | uint32_t(b[o + 2]) << 16 | uint32_t(b[o + 3]) << 24;
}

TEST(TakesAgainstTheDialogs, DirectoryRecModeAndLatencyChangeWhileTakesRunAndPlay) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("corvane-take-race-" + std::to_string(std::random_device()()));
    const fs::path dirs[2] = {root / "a", root / "b"};
    for (const fs::path &d : dirs) fs::create_directories(d);
    process_timing().sample_rate.store(44100);
    process_timing().samples_per_tick.store(5512);
    MixerMachine *machine = new MixerMachine;
    ConsoleState &console = machine->console;
    ASSERT_TRUE(set_wave_directory(console, dirs[0].string().c_str()));

    constexpr int tracks = 8;
    constexpr int frames = 256;
    // RecMode values on their way through the host to the next tick (-1:
    // none), as the dialogs and the window enter them.
    std::atomic<int> requested[tracks];
    for (std::atomic<int> &r : requested) r.store(-1);
    std::atomic<bool> stop{false};
    long non_finite = 0, played = 0;
    // Counted by the audio thread, read by this one: the changes go on
    // until the audio thread has run enough blocks under them, however
    // slowly a loaded machine or a sanitizer lets it run.
    std::atomic<long> blocks{0};

    std::thread audio([&] {
        std::vector<float> live(2 * frames);
        int32_t song_frames = 0;
        while (!stop.load()) {
            console.transport_running = 1;
            console.song_frames = song_frames;
            for (int t = 0; t < tracks; ++t) {
                const int v = requested[t].exchange(-1);
                if (v >= 0) apply_rec_mode(console, machine->host_port, t, v);
                follow_song_position(console, t);
                run_pending_take_action(console, machine->host_port, t);
                for (int i = 0; i < 2 * frames; ++i)
                    live[i] = static_cast<float>(std::sin((song_frames + i) * 0.01) * 9000.0);
                played += process_take(console.tracks[t], live.data(), frames);
                for (float v : live) non_finite += !std::isfinite(v);
            }
            song_frames = (song_frames + frames) % (44100 * 4); // the song loops over four seconds
            blocks.fetch_add(1, std::memory_order_relaxed);
        }
        for (int t = 0; t < tracks; ++t) open_take(console.tracks[t], TakeOpen::close, 0);
    });

    std::mt19937 random(7);
    char info[128];
    const auto start = std::chrono::steady_clock::now();
    const auto at_least = start + std::chrono::milliseconds(1500), at_most = start + std::chrono::seconds(60);
    for (int i = 0;; ++i) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= at_most || (now >= at_least && blocks.load(std::memory_order_relaxed) > 100)) break;
        const int t = static_cast<int>(random() % tracks);
        switch (random() % 4) {
        case 0: set_wave_directory(console, dirs[i % 2].string().c_str()); break;
        case 1: requested[t].store(static_cast<int>(random() % 4)); break;
        case 2:
            console.tracks[t].latency_adjust.store(static_cast<int32_t>(random() % 12001) - 6000);
            console.tracks[t].latency_in_ms.store(static_cast<int32_t>(random() % 2));
            break;
        default: record_info_text(console.tracks[t], false, info, sizeof info); break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    stop.store(true);
    audio.join();

    EXPECT_GT(blocks.load(), 100);
    EXPECT_GT(played, 0);
    EXPECT_EQ(non_finite, 0);
    // Only the two directories' take files and companions, each take whole.
    int takes = 0;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(root)) {
        if (e.is_directory()) {
            EXPECT_TRUE(e.path() == dirs[0] || e.path() == dirs[1]) << e.path();
            continue;
        }
        const std::string name = e.path().filename().string();
        ASSERT_EQ(name.rfind("track", 0), 0u) << e.path();
        if (name.size() > 6 && name.compare(name.size() - 6, 6, ".start") == 0) {
            EXPECT_EQ(fs::file_size(e.path()), 4u) << e.path();
            continue;
        }
        std::ifstream in(e.path(), std::ios::binary);
        std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GE(b.size(), 44u) << e.path();
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        const uint32_t data = le32(b, 40);
        EXPECT_EQ(data % 8, 0u);
        EXPECT_EQ(b.size(), 44u + data) << e.path() << ": closed takes are whole";
        EXPECT_EQ(le32(b, 4), data + 36);
        ++takes;
    }
    EXPECT_GT(takes, 0);
    machine->destroy(1);
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

} // namespace
} // namespace corvane
