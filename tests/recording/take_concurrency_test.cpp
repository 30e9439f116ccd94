// Takes while other threads move the settings they depend on.
//
// The wave directory reaches the audio thread whole: while the
// user-interface thread publishes one directory after another, every take
// path the audio thread forms names one of them entirely. The copy is made
// inside the C library, where ThreadSanitizer sees nothing, so the test
// checks what the reader saw; both threads share one core, so the reader is
// preempted in the middle of its copy again and again.
#include "console/console_state.h"
#include "recording/take_paths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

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

} // namespace
} // namespace corvane
