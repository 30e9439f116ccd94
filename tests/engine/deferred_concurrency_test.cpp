// The deferred queue with several producer threads (the window's thread
// and a MIDI thread) and the audio thread flushing at the same time: every
// change reaches the host exactly once, and queued changes of one producer
// keep their order. Run under ThreadSanitizer too.
#include "engine/deferred.h"
#include "engine/midi_control.h"
#include "host/mixer_machine.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace corvane {
namespace {

// set_parameter arrives from the producers (queue full) and from the
// flushing thread at once; the test host's record is not built for that.
class LockedHost : public test::TestHost {
public:
    void set_parameter(MachineHandle, int group, int track, int parameter, int value) override {
        std::lock_guard<std::mutex> lock(mutex);
        changes.push_back({group, track, parameter, value});
    }
    std::mutex mutex;
    std::vector<test::ParameterChange> changes;
};

TEST(DeferredConcurrency, EveryChangeArrivesOnceWhileTheTickFlushes) {
    constexpr int producers = 3;
    constexpr int per_producer = 20000;
    LockedHost host;
    MixerMachine *m = new MixerMachine;
    m->callbacks = &host;
    m->host_machine = host.handle;
    m->console.punch_in = true;

    std::atomic<int> finished{0};
    std::thread consumer([&] {
        while (finished.load() < producers || m->console.deferred.pending() != 0)
            flush_deferred(m->console, m->host_port);
    });
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back([&, p] {
            for (int i = 0; i < per_producer; ++i)
                queue_parameter_change(m->console, m->host_port, 2, p, track_level, i);
            finished.fetch_add(1);
        });
    for (std::thread &t : threads) t.join();
    consumer.join();

    std::vector<std::vector<int>> seen(producers, std::vector<int>(per_producer, 0));
    for (const test::ParameterChange &c : host.changes) {
        ASSERT_GE(c.track, 0);
        ASSERT_LT(c.track, producers);
        ASSERT_GE(c.value, 0);
        ASSERT_LT(c.value, per_producer);
        ++seen[c.track][c.value];
    }
    for (int p = 0; p < producers; ++p)
        for (int i = 0; i < per_producer; ++i) ASSERT_EQ(seen[p][i], 1) << p << "/" << i;
    EXPECT_EQ(host.changes.size(), static_cast<size_t>(producers * per_producer));
    EXPECT_EQ(m->console.deferred.pending(), 0);
    m->destroy(1);
}

// With the queue never full, each producer's changes arrive in its order.
TEST(DeferredConcurrency, QueuedChangesKeepEachProducersOrder) {
    constexpr int producers = 2;
    constexpr int per_producer = 5000;
    LockedHost host;
    MixerMachine *m = new MixerMachine;
    m->callbacks = &host;
    m->host_machine = host.handle;
    m->console.punch_in = true;

    std::atomic<int> finished{0};
    std::thread consumer([&] {
        while (finished.load() < producers || m->console.deferred.pending() != 0)
            flush_deferred(m->console, m->host_port);
    });
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back([&, p] {
            for (int i = 0; i < per_producer; ++i) {
                // Leave room so that no change takes the at-once path.
                while (m->console.deferred.pending() > max_deferred / 2) std::this_thread::yield();
                queue_parameter_change(m->console, m->host_port, 2, p, track_pan, i);
            }
            finished.fetch_add(1);
        });
    for (std::thread &t : threads) t.join();
    consumer.join();

    std::vector<int> next(producers, 0);
    for (const test::ParameterChange &c : host.changes) {
        ASSERT_EQ(c.value, next[c.track]) << "producer " << c.track;
        ++next[c.track];
    }
    for (int p = 0; p < producers; ++p) EXPECT_EQ(next[p], per_producer);
    m->destroy(1);
}

// MIDI arrives on a thread of its own while the audio thread ticks: Level
// changes go at once, Mode changes through the queue at every loop point.
TEST(DeferredConcurrency, MidiOnItsOwnThreadWhileTheAudioThreadTicks) {
    constexpr int messages = 4000;
    LockedHost host;
    TimingRecord timing{};
    timing.sample_rate = 44100;
    timing.samples_per_tick = 5512;
    MixerMachine *m = new MixerMachine;
    m->timing = &timing;
    m->callbacks = &host;
    m->host_machine = host.handle;
    m->set_track_count(8);
    m->console.punch_in = true;
    m->console.loop_length = 1; // every tick is a loop point
    const MidiBinding bindings[] = {{track_level, 0, 2, 0, track_level, 1}, {track_mode, 1, 2, 1, track_mode, 2}};
    load_bindings(m->console, bindings, 2);

    std::atomic<bool> done{false};
    std::thread audio([&] {
        while (!done.load()) m->tick();
    });
    std::thread midi([&] {
        for (int i = 0; i < messages; ++i) m->extension.on_midi_control(i % 2, 0, i % 128);
        done.store(true);
    });
    midi.join();
    audio.join();
    flush_deferred(m->console, m->host_port); // what the last tick left for the next loop point

    int levels = 0, modes = 0;
    for (const test::ParameterChange &c : host.changes) {
        if (c.parameter == track_level) ++levels;
        if (c.parameter == track_mode) ++modes;
    }
    EXPECT_EQ(levels, messages / 2);
    EXPECT_EQ(modes, messages / 2);
    m->destroy(1);
}

} // namespace
} // namespace corvane
