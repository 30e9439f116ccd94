// Take I/O on the audio thread: 64 tracks recording, or 64 tracks playing,
// against the same blocks without takes, in one run. Each time is one
// 256-frame block of a 64-track console at 44.1 kHz through process_stereo
// (the audio thread's whole block), and the take I/O alone (process_take of
// the 64 tracks); the last runs the take I/O with a song position jump on
// every track in every block. A block lasts 5,805 us of real time.
#include "console/timing.h"
#include "host/mixer_machine.h"
#include "recording/record_play.h"
#include "recording/take_file.h"
#include "recording/take_paths.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace corvane {
namespace {

constexpr int frames = 256;

struct Bench {
    MixerMachine *m = new MixerMachine;
    std::string dir;
    std::vector<float> inputs = std::vector<float>(max_tracks * frames * 2);
    float *input_ptrs[max_tracks];
    float output[frames * 2];

    explicit Bench(int rec_mode) {
        namespace fs = std::filesystem;
        dir = (fs::temp_directory_path() / ("corvane-bench-takes-" + std::to_string(rec_mode))).string();
        fs::remove_all(dir);
        fs::create_directories(dir);
        process_timing().sample_rate.store(44100);
        process_timing().samples_per_tick.store(5512);
        std::snprintf(m->console.wave_dir, sizeof m->console.wave_dir, "%s", dir.c_str());
        m->console.wave_dir_set.store(true);
        publish_wave_directory(m->console);
        m->console.track_count = max_tracks;
        m->console.transport_running = 1;
        for (size_t i = 0; i < inputs.size(); ++i) inputs[i] = static_cast<float>(std::sin(i * 0.001) * 8000.0);
        for (int t = 0; t < max_tracks; ++t) {
            input_ptrs[t] = &inputs[static_cast<size_t>(t) * frames * 2];
            ChannelStrip &s = m->console.tracks[t];
            s.level.set_target(1.0, 5512);
            s.pan.set_target(0.5, 5512);
            s.gain.set_target(1.0, 5512);
            s.eq_low_gain.set_target(1.0, 5512);
            s.eq_mid_gain.set_target(1.0, 5512);
            s.eq_high_gain.set_target(1.0, 5512);
            s.eq_mid_freq.set_target(2400.0, 5512);
        }
        m->console.master_level.set_target(1.0, 5512);
        if (rec_mode == rec_play || rec_mode == rec_play_mix) {
            // Record a take of ten seconds per track first.
            for (int t = 0; t < max_tracks; ++t) {
                m->console.tracks[t].rec_mode = rec_record;
                open_take(m->console.tracks[t], TakeOpen::record, 0);
            }
            for (int b = 0; b < 44100 * 10 / frames; ++b)
                for (int t = 0; t < max_tracks; ++t) process_take(m->console.tracks[t], input_ptrs[t], frames);
            for (int t = 0; t < max_tracks; ++t) open_take(m->console.tracks[t], TakeOpen::close, 0);
        }
        for (int t = 0; t < max_tracks; ++t) {
            ChannelStrip &s = m->console.tracks[t];
            s.rec_mode = rec_mode;
            if (rec_mode == rec_record) open_take(s, TakeOpen::record, 0);
            if (rec_mode >= rec_play) open_take(s, TakeOpen::play, 0);
        }
    }
    ~Bench() {
        m->destroy(1);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    // Keeps playing takes inside their ten seconds.
    void rewind_if_needed() {
        for (ChannelStrip &s : m->console.tracks)
            if (s.take_state == take_playing && s.take_position > 44100 * 9)
                s.take_position = 0;
            else if (s.take_state == take_recording && s.take_position > 44100 * 60) {
                open_take(s, TakeOpen::close, 0);
                open_take(s, TakeOpen::record, 0);
            }
    }
};

void block(benchmark::State &state, int rec_mode) {
    Bench b(rec_mode);
    for (auto _ : state) {
        b.rewind_if_needed();
        benchmark::DoNotOptimize(b.m->process_stereo(b.input_ptrs, b.output, frames, 2));
        benchmark::ClobberMemory();
    }
}

void take_io(benchmark::State &state, int rec_mode) {
    Bench b(rec_mode);
    float scratch[frames * 2];
    for (auto _ : state) {
        b.rewind_if_needed();
        for (int t = 0; t < max_tracks; ++t) {
            std::copy(b.input_ptrs[t], b.input_ptrs[t] + frames * 2, scratch);
            benchmark::DoNotOptimize(process_take(b.m->console.tracks[t], scratch, frames));
        }
        benchmark::ClobberMemory();
    }
}

// A song position jump on every track in every block: each track's take
// reads its next piece at the new position (the block time over 64 is the
// cost of one jump of one take).
void take_jump(benchmark::State &state) {
    Bench b(rec_play);
    float scratch[frames * 2];
    int32_t at = 0;
    for (auto _ : state) {
        at = (at + 3 * 44100 + 777) % (9 * 44100);
        for (int t = 0; t < max_tracks; ++t) {
            ChannelStrip &s = b.m->console.tracks[t];
            s.take_position = at;
            std::copy(b.input_ptrs[t], b.input_ptrs[t] + frames * 2, scratch);
            benchmark::DoNotOptimize(process_take(s, scratch, frames));
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK_CAPTURE(block, no_takes, rec_off);
BENCHMARK_CAPTURE(block, record_64, rec_record);
BENCHMARK_CAPTURE(block, play_64, rec_play);
BENCHMARK_CAPTURE(take_io, record_64, rec_record);
BENCHMARK_CAPTURE(take_io, play_64, rec_play);
BENCHMARK(take_jump)->Name("take_io/play_64_jump_every_block");

} // namespace
} // namespace corvane

BENCHMARK_MAIN();
