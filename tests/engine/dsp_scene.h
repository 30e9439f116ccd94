// What the strip and kernel tests share with the mix scenes: the scenes'
// timing, a strip at unity, and deterministic noise in sample units.
#pragma once

#include "console/strip_state.h"
#include "console/timing.h"

#include <cstdint>

namespace corvane::test {

constexpr int scene_rate = 44100;
constexpr int scene_samples_per_tick = 5512; // 120 beats per minute, 4 ticks per beat

inline void set_scene_timing() {
    process_timing().sample_rate.store(scene_rate);
    process_timing().samples_per_tick.store(scene_samples_per_tick);
}

// Every continuous setting of a strip at unity (level, pan centre, EQ,
// gain), sends off, no distortion, EqMidFreq 2400 Hz.
inline void set_unity(ChannelStrip &s) {
    s.level.set_target(1.0);
    s.pan.set_target(0.5);
    s.eq_low_gain.set_target(1.0);
    s.eq_mid_gain.set_target(1.0);
    s.eq_high_gain.set_target(1.0);
    s.eq_mid_freq.set_target(2400.0);
    s.gain.set_target(1.0);
    s.distortion.set_target(0.0);
    for (ParamRamp &a : s.aux_send) a.set_target(0.0);
}

// Deterministic test signals in sample units.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<int32_t>(state >> 8) - (1 << 23)) * (1.0f / (1 << 23));
    }
};

} // namespace corvane::test
