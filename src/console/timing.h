// The process-wide sample rate and samples per tick, refreshed from the
// host's timing record at the start of every tick of any instance and read
// by the filter designs and the ramps. Both are 0 until the first tick.
//
// Threads: written by the audio thread (tick); read by it and by the
// user-interface thread (dialog and song-load filter designs).
#pragma once

#include <atomic>
#include <cstdint>

namespace corvane {

struct ProcessTiming {
    std::atomic<int32_t> sample_rate{0};
    std::atomic<int32_t> samples_per_tick{0};
};

ProcessTiming &process_timing();

inline int32_t sample_rate() { return process_timing().sample_rate.load(std::memory_order_relaxed); }
inline int32_t samples_per_tick() { return process_timing().samples_per_tick.load(std::memory_order_relaxed); }

} // namespace corvane
