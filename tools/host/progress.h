// The progress line of a render on standard error: elapsed time, speed in
// multiples of real time and an estimate of the rest. It appears once a
// render has run for a few seconds of wall time, and only on a terminal
// unless asked for (--progress).
//
// Threads: the host's one thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace corvane::hostprog {

// The line for `done` of `total` frames at `rate` after `elapsed` seconds of
// wall time: "rendering  45% (58 of 128 ticks), 3.1 s, 85x real time, about
// 4 s left".
std::string progress_text(uint64_t done, uint64_t total, int rate, int tick, int ticks, double elapsed);

// True when standard error is a terminal.
bool stderr_is_terminal();

class ProgressLine {
public:
    // `enabled` false makes every call do nothing.
    ProgressLine(bool enabled, uint64_t total_frames, int rate, int ticks);
    // After each tick.
    void update(uint64_t done_frames, int ticks_done);
    // Ends the line when one was shown.
    void finish();

private:
    using Clock = std::chrono::steady_clock;
    bool enabled_;
    uint64_t total_;
    int rate_, ticks_;
    Clock::time_point start_, last_;
    bool shown_ = false;
    size_t width_ = 0;
};

} // namespace corvane::hostprog
