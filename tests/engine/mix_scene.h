// Mix scenes for the fast-path tests and the mix benchmark: a console of 64
// tracks driven directly through its ramps (as the tick would set them),
// with per-track input blocks like the intake buffers, at 44.1 kHz.
//
// Scene A: all three EQ sections active on every track, pan and level
// ramps moving every tick, two post-fader aux sends, tracks 0-15 on group 1
// and 16-31 on group 2 (both mixed to the master), meters on and measuring,
// no distortion. Scene B: the same with distortion on every track.
#pragma once

#include "engine/dsp_scene.h"
#include "engine/mix.h"
#include "host/mixer_machine.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace corvane::test {

constexpr int source_frames = 1024; // length of the repeating test signals

// A meter sink that keeps the last level of every meter.
struct MeterLog {
    int master[2] = {-1, -1};
    int groups[group_count] = {-1, -1, -1, -1};
    int tracks[max_tracks];
    int calls = 0;
    MeterLog() {
        for (int &t : tracks) t = -1;
    }
    static void feed(void *context, int kind, int index, int level) {
        MeterLog &log = *static_cast<MeterLog *>(context);
        ++log.calls;
        if (kind == meter_master && index >= 0 && index < 2) log.master[index] = level;
        if (kind == meter_group && index >= 0 && index < group_count) log.groups[index] = level;
        if (kind == meter_track && index >= 0 && index < max_tracks) log.tracks[index] = level;
    }
    MeterFeed sink(bool on = true, bool measuring = true) {
        MeterFeed f;
        f.meters_on = on;
        f.measuring = measuring;
        f.feed = &MeterLog::feed;
        f.context = this;
        return f;
    }
};

class MixScene {
public:
    explicit MixScene(bool distortion, int tracks = max_tracks) : machine(new MixerMachine), distortion_(distortion) {
        set_scene_timing();
        MixerMachine &m = *machine;
        m.console.track_count = tracks;
        m.console.master_level.set_target(0.8);
        for (int t = 0; t < max_tracks; ++t) {
            ChannelStrip &s = m.console.tracks[t];
            set_unity(s);
            s.eq_low_gain.set_target(1.6);
            s.eq_mid_gain.set_target(0.6);
            s.eq_high_gain.set_target(1.3);
            s.eq_mid_freq.set_target(800.0 + 40.0 * t);
            s.aux_send[0].set_target(0.5);
            s.aux_send[1].set_target(0.25);
            s.output = t < 16 ? 1 : t < 32 ? 2 : 0;
            if (distortion_) s.distortion.set_target(3.0517578125e-05 * (1 + t % 4));
        }
        for (int g = 0; g < group_count; ++g) {
            ChannelStrip &s = m.console.groups[g];
            set_unity(s);
            s.eq_low_gain.set_target(0.8);
            s.eq_mid_gain.set_target(1.4);
            s.eq_high_gain.set_target(0.9);
            s.aux_send[2].set_target(0.3);
            s.mix = 1;
        }
        inputs.assign(static_cast<size_t>(max_tracks) * max_block_frames * 2, 0.0f);
        source_.resize(static_cast<size_t>(max_tracks) * source_frames * 2);
        for (int t = 0; t < max_tracks; ++t) {
            Noise n(static_cast<uint32_t>(t + 1));
            float *signal = &source_[static_cast<size_t>(t) * source_frames * 2];
            for (int i = 0; i < source_frames; ++i) {
                const float tone = 9000.0f * static_cast<float>(std::sin(0.01 * (t + 1) * i));
                signal[2 * i] = tone + 4000.0f * n.next();
                signal[2 * i + 1] = 0.5f * tone + 4000.0f * n.next();
            }
        }
        for (int t = 0; t < max_tracks; ++t) pointers[t] = t < tracks ? &inputs[block_offset(t)] : nullptr;
    }
    ~MixScene() { machine->destroy(1); }
    MixScene(const MixScene &) = delete;
    MixScene &operator=(const MixScene &) = delete;

    // New level and pan targets on every track and group (one tick).
    void tick() {
        ++ticks_;
        MixerMachine &m = *machine;
        for (int t = 0; t < max_tracks; ++t) {
            const double phase = 0.37 * ticks_ + 0.11 * t;
            m.console.tracks[t].level.set_target(0.55 + 0.4 * std::sin(phase));
            m.console.tracks[t].pan.set_target(0.5 + 0.45 * std::cos(1.3 * phase));
        }
        for (int g = 0; g < group_count; ++g)
            m.console.groups[g].level.set_target(0.7 + 0.2 * std::sin(0.5 * ticks_ + g));
    }

    // Copies every track's next `frames` frames of its signal into its
    // input block (as the intake does before each block). The signals are
    // made once: a tone plus noise per track, repeating every
    // source_frames.
    void fill_inputs(int frames) {
        for (int t = 0; t < machine->console.track_count; ++t) {
            float *block = &inputs[block_offset(t)];
            const float *signal = &source_[static_cast<size_t>(t) * source_frames * 2];
            int64_t f = frame_ % source_frames;
            for (int done = 0; done < frames;) {
                const int64_t room = source_frames - f;
                const int chunk = static_cast<int>(frames - done < room ? frames - done : room);
                std::memcpy(block + 2 * done, signal + 2 * f, sizeof(float) * 2 * static_cast<size_t>(chunk));
                done += chunk;
                f = 0;
            }
        }
        frame_ += frames;
    }

    // One block as the host runs it: a tick when one is due, new input, the
    // mix. Returns the mix's result.
    bool block(float *output, int frames, MixKernel kernel) {
        if (frame_ >= next_tick_) {
            tick();
            next_tick_ += scene_samples_per_tick;
        }
        fill_inputs(frames);
        return mix_block(machine->console, nullptr, pointers, output, frames, meters.sink(), kernel);
    }

    MixerMachine *machine;
    std::vector<float> inputs;
    float *pointers[max_tracks] = {};
    MeterLog meters;

private:
    static size_t block_offset(int t) { return static_cast<size_t>(t) * max_block_frames * 2; }
    bool distortion_;
    int ticks_ = 0;
    int64_t frame_ = 0;
    int64_t next_tick_ = 0;
    std::vector<float> source_;
};

} // namespace corvane::test
