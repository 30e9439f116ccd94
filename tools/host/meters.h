// Peak and RMS measurement for the render summary: per track of the input
// fed to it, and of the master output, over the whole song and per section
// of ticks. Samples are given in +-1.0 scale; levels are printed in dBFS.
//
// Threads: the host's one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace corvane::hostprog {

struct LevelMeter {
    double peak = 0.0;
    double sum_squares = 0.0;
    uint64_t count = 0;

    void add(float sample) {
        double v = sample;
        double a = v < 0 ? -v : v;
        if (a > peak || a != a) peak = a; // a NaN shows as the peak
        sum_squares += v * v;
        ++count;
    }
    double peak_db() const;
    double rms_db() const;
};

struct StereoMeter {
    LevelMeter left, right;
    // Interleaved stereo frames.
    void add_stereo(const float *samples, size_t frames);
    double peak_db() const;
    double rms_db() const; // both channels together
};

// dB text with two decimals, "-inf" for silence.
std::string format_db(double db);

class RenderMeters {
public:
    RenderMeters(int tracks, int section_ticks);

    // This block's intake of track t (interleaved stereo, +-1.0).
    void add_track(int track, const float *stereo, size_t frames);
    // This block's master output at song tick `tick`.
    void add_master(int tick, const float *stereo, size_t frames);
    void set_track_label(int track, const std::string &label);

    const StereoMeter &track(int t) const { return tracks_[static_cast<size_t>(t)]; }
    const StereoMeter &master() const { return master_; }
    // Master per section (index = tick / section_ticks).
    const std::vector<StereoMeter> &sections() const { return sections_; }
    int section_ticks() const { return section_ticks_; }

    // `song_ticks` ends the last section's label.
    std::string summary(int song_ticks) const;

private:
    std::vector<StereoMeter> tracks_;
    std::vector<bool> used_;
    std::vector<std::string> labels_;
    StereoMeter master_;
    std::vector<StereoMeter> sections_;
    int section_ticks_;
};

} // namespace corvane::hostprog
