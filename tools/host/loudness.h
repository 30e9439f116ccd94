// Loudness and true peak of the master, through libebur128 (EBU R128):
// integrated loudness in LUFS and the true peak of each channel (the peak
// between samples too, found by oversampling), as dBTP.
//
// Threads: the host's one thread.
#pragma once

#include <cstddef>
#include <string>

namespace corvane::hostprog {

class LoudnessMeter {
public:
    LoudnessMeter(int rate, int channels);
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter &) = delete;
    LoudnessMeter &operator=(const LoudnessMeter &) = delete;

    bool ready() const { return state_ != nullptr; }
    // Interleaved frames, +-1.0 scale.
    void add(const float *samples, size_t frames);
    // LUFS; -inf for a mix that never rises above the gate.
    double integrated() const;
    // dBTP of channel `channel`; -inf for silence.
    double true_peak(int channel) const;

private:
    void *state_ = nullptr; // ebur128_state (an unnamed struct: no forward declaration)
};

// "libebur128 1.2.6".
std::string loudness_backend();

} // namespace corvane::hostprog
