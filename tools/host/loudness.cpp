/*
 * Measures loudness and true peak with libebur128, whose state accumulates everything passed to
 * add. If the library cannot create a state, add does nothing and both readings are minus
 * infinity.
 */
#include "loudness.h"

#include <ebur128.h>

#include <cmath>

namespace corvane::hostprog {
namespace {

ebur128_state *meter(void *state) { return static_cast<ebur128_state *>(state); }

} // namespace

LoudnessMeter::LoudnessMeter(int rate, int channels)
    : state_(ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(rate),
                          EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK)) {}

LoudnessMeter::~LoudnessMeter() {
    if (state_) {
        // ebur128_destroy takes the address of a typed pointer and clears it, hence the local
        // variable.
        ebur128_state *st = meter(state_);
        ebur128_destroy(&st);
    }
}

void LoudnessMeter::add(const float *samples, size_t frames) {
    if (state_ && frames > 0) ebur128_add_frames_float(meter(state_), samples, frames);
}

double LoudnessMeter::integrated() const {
    double lufs = -HUGE_VAL;
    if (!state_ || ebur128_loudness_global(meter(state_), &lufs) != EBUR128_SUCCESS) return -HUGE_VAL;
    return lufs;
}

double LoudnessMeter::true_peak(int channel) const {
    double peak = 0;
    if (!state_ || ebur128_true_peak(meter(state_), static_cast<unsigned>(channel), &peak) != EBUR128_SUCCESS)
        return -HUGE_VAL;
    // Converts a linear peak to decibels: 1.0 gives 0 and 0.5 about -6.02. Zero is handled apart
    // because it has no logarithm.
    return peak > 0 ? 20.0 * std::log10(peak) : -HUGE_VAL;
}

std::string loudness_backend() {
    int major = 0, minor = 0, patch = 0;
    ebur128_get_version(&major, &minor, &patch);
    return "libebur128 " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

} // namespace corvane::hostprog
