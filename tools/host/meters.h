// Peak and RMS measurement for the render summary: per track of the input
// fed to it, and of the master output, over the whole song and per section
// of ticks; for the master also the samples over 0 dBFS, the true peak and
// the integrated loudness (loudness.h). Samples are given in +-1.0 scale;
// levels are printed in dBFS.
//
// Threads: the host's one thread.
#pragma once

#include "loudness.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvane::hostprog {

struct LevelMeter {
    double peak = 0.0;
    double sum_squares = 0.0;
    uint64_t count = 0;
    uint64_t over = 0;    // samples beyond full scale (over 0 dBFS)
    uint64_t clipped = 0; // samples an integer file of `clip_bits` clips

    void add(float sample, int clip_bits) {
        double v = sample;
        double a = v < 0 ? -v : v;
        if (a > peak || a != a) peak = a; // a NaN shows as the peak
        sum_squares += v * v;
        ++count;
        if (a > 1.0) ++over;
        // As the writer rounds (wav_io.h): the largest integer is one step
        // below full scale, the smallest is full scale itself.
        if (clip_bits > 0) {
            const double full = static_cast<double>(1 << (clip_bits - 1)), x = v * full;
            if (x >= full - 0.5 || x < -full - 0.5) ++clipped;
        }
    }
    double peak_db() const;
    double rms_db() const;
};

struct StereoMeter {
    LevelMeter left, right;
    // Interleaved stereo frames; `clip_bits` 16 or 24 counts what an integer
    // file of that size clips, 0 counts nothing.
    void add_stereo(const float *samples, size_t frames, int clip_bits = 0);
    double peak_db() const;
    double rms_db() const; // both channels together
};

// dB text with two decimals, "-inf" for silence.
std::string format_db(double db);

class RenderMeters {
public:
    // `clip_bits`: 16 or 24 when the mix is written as integers, else 0.
    RenderMeters(int tracks, int section_ticks, int rate, int clip_bits);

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

    const LoudnessMeter &loudness() const { return loudness_; }

    const std::vector<std::string> &labels() const { return labels_; }

    // `song_ticks` ends the last section's label; `mix_rows` (what each track
    // contributes, track_mix.h) come after the intake rows, `extra` (rows
    // formatted with `row`) after the master's rows.
    std::string summary(int song_ticks, const std::string &mix_rows, const std::string &extra) const;
    // A warning line when the master went over 0 dBFS (empty otherwise).
    std::string clipping_warning(const char *format_name) const;
    // One summary row: name, peak, rms, and both channels.
    static std::string row(const std::string &name, const StereoMeter &m);

private:
    std::vector<StereoMeter> tracks_;
    std::vector<bool> used_;
    std::vector<std::string> labels_;
    StereoMeter master_;
    std::vector<StereoMeter> sections_;
    int section_ticks_;
    int clip_bits_;
    LoudnessMeter loudness_;
};

} // namespace corvane::hostprog
