/*
 * Supplies the audio that is fed into the machine's inputs, either read from a WAV file or
 * computed from a "gen:" name. make_source() picks the kind, checks it against the song's timing
 * and returns an InputSource, or null with the reason in *error. Every source computes a block
 * purely from the song frame it is asked for and keeps no play position, so blocks of any size and
 * order give the same samples. Output is float at 16-bit scale, interleaved when stereo is wanted
 * and folded to one channel otherwise.
 */
#include "signals.h"

#include "song_script.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace corvane::hostprog {
namespace {

constexpr double pi = 3.14159265358979323846;
// Has to match the sample_scale that the session divides by, or the levels of the mix and the
// meters shift.
constexpr double full_scale = 32768.0;

// Amplitude decibels: -20 gives 0.1 and -6 about 0.501.
double db_to_gain(double db) { return std::pow(10.0, db / 20.0); }

// A repeatable white-noise value in -1..1 for frame i and channel c.
double noise_at(uint64_t i, uint64_t c) {
    // The value is hashed from the frame and channel alone, without a running state, so rendering
    // a song again gives identical noise whatever the block size.
    uint64_t x = i * 0x9e3779b97f4a7c15ull + c * 0xbf58476d1ce4e5b9ull + 0x94d049bb133111ebull;
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 31;
    // The shift leaves 53 bits, which a double holds exactly. Dividing by 2^52 gives 0 up to just
    // under 2, and subtracting 1 centres that on zero.
    return static_cast<double>(x >> 11) / static_cast<double>(1ull << 52) - 1.0;
}

// Plays a file held in memory from song frame 0, followed by silence once its frames run out.
class WavSource : public InputSource {
public:
    explicit WavSource(AudioData data) : data_(std::move(data)) {}
    bool natural_stereo() const override { return data_.channels == 2; }
    size_t length() const override { return data_.frames(); }
    void fill(size_t first, int frames, bool stereo, float *out) override {
        const size_t have = data_.frames();
        const int ch = data_.channels;
        for (int i = 0; i < frames; ++i) {
            size_t f = first + static_cast<size_t>(i);
            float l = 0.0f, r = 0.0f;
            if (f < have) {
                l = data_.samples[f * ch] * static_cast<float>(full_scale);
                // Only a two-channel file has a right side of its own; with any other channel
                // count the first channel goes to both sides.
                r = ch == 2 ? data_.samples[f * ch + 1] * static_cast<float>(full_scale) : l;
            }
            if (stereo) {
                out[2 * i] = l;
                out[2 * i + 1] = r;
            } else {
                // Half the sum, so material that is equal on both channels keeps its level.
                out[i] = ch == 2 ? 0.5f * (l + r) : l;
            }
        }
    }

private:
    AudioData data_;
};

enum class Kind { sine, noise, pulse, bass, pad, silence };

// Computes its signal from the song's time. The gain is combined with the 16-bit scale once, on
// construction: -6 dB becomes a factor of about 16423.
class GeneratedSource : public InputSource {
public:
    GeneratedSource(Kind kind, double frequency, double gain, const SongTiming &timing, unsigned seed)
        : kind_(kind), frequency_(frequency), gain_(gain * full_scale), timing_(timing), seed_(seed) {}

    bool natural_stereo() const override { return kind_ == Kind::pad || kind_ == Kind::noise; }
    // Zero means the signal has no end, so a generator does not decide the song's length.
    size_t length() const override { return 0; }

    void fill(size_t first, int frames, bool stereo, float *out) override {
        for (int i = 0; i < frames; ++i) {
            uint64_t f = first + static_cast<uint64_t>(i);
            // Kinds that are not stereo by nature reuse the left value, so the mono fold below
            // returns it unchanged. For noise the two channels differ, and folding them lowers the
            // level.
            double l = sample(f, 0), r = natural_stereo() ? sample(f, 1) : l;
            if (stereo) {
                out[2 * i] = static_cast<float>(l * gain_);
                out[2 * i + 1] = static_cast<float>(r * gain_);
            } else {
                out[i] = static_cast<float>(0.5 * (l + r) * gain_);
            }
        }
    }

private:
    // Kept as a double because a beat need not be a whole number of frames; at 48000 Hz and 120
    // bpm it is 24000.
    double beat_frames() const { return timing_.rate * 60.0 / timing_.bpm; }

    // One channel's value in -1..1 at song frame f.
    double sample(uint64_t f, int channel) const {
        const double rate = timing_.rate;
        const double t = f / rate;
        switch (kind_) {
        case Kind::sine: return std::sin(2 * pi * frequency_ * t);
        // Seeds lie 16 channel numbers apart: seed 0 uses 0 and 1, seed 1 uses 16 and 17. Channel
        // 7, used by the pulse's click, is never among them.
        case Kind::noise: return noise_at(f, static_cast<uint64_t>(channel) + 16u * seed_);
        case Kind::silence: return 0.0;
        case Kind::pulse: {
            // Time since the last beat; the pitch falls from 3x to 1x.
            double beat = beat_frames();
            double since = std::fmod(static_cast<double>(f), beat) / rate;
            // This is the integral of a frequency that starts at three times the nominal one and
            // decays with a 0.03 s constant. Integrating keeps the phase smooth during the fall,
            // from 165 Hz to 55 Hz by default.
            double phase = 2 * pi * frequency_ * (since + 2.0 * 0.03 * (1.0 - std::exp(-since / 0.03)));
            double thump = std::sin(phase) * std::exp(-since / 0.12);
            double click = since < 0.002 ? noise_at(f, 7) * (1.0 - since / 0.002) : 0.0;
            return 0.85 * thump + 0.15 * click;
        }
        case Kind::bass: {
            // Eighth notes over a two-bar figure in A minor.
            static const double notes[16] = {55.0, 55.0, 110.0, 55.0, 65.41, 65.41, 130.81, 65.41,
                                             49.0, 49.0, 98.0,  49.0, 61.74, 73.42, 82.41,  98.0};
            double eighth = beat_frames() / 2;
            // At 48000 Hz and 120 bpm an eighth is 12000 frames, so frame 30000 is step 2, the 110
            // Hz note, 0.125 s after its start.
            uint64_t step = static_cast<uint64_t>(f / eighth);
            double since = (f - step * eighth) / rate;
            double hz = notes[step % 16];
            double v = 0;
            for (int h = 1; h <= 5; ++h) v += std::sin(2 * pi * hz * h * since) / h; // a soft saw
            // Each note starts its phase again, so the 4 ms ramp from zero softens the cut from
            // the note before.
            return 0.6 * v * std::exp(-since / 0.18) * std::min(1.0, since / 0.004);
        }
        case Kind::pad: {
            static const double chord[3] = {220.0, 261.63, 329.63};
            // The sides are tuned 0.2 % down and up, 219.56 and 220.44 Hz for the lowest note,
            // which gives the pad its width.
            double detune = channel == 0 ? 0.998 : 1.002;
            double v = 0;
            for (double hz : chord)
                for (int h = 1; h <= 3; ++h) v += std::sin(2 * pi * hz * detune * h * t + channel) / (h * h);
            // Moves between 0.5 and 1.0 once every four seconds.
            double swell = 0.75 + 0.25 * std::sin(2 * pi * 0.25 * t);
            return 0.3 * v * swell * std::min(1.0, t / 0.5);
        }
        }
        return 0.0;
    }

    Kind kind_;
    double frequency_;
    double gain_;
    SongTiming timing_;
    uint64_t seed_;
};

// Always returns at least one part, even for an empty text, so the caller may read the first
// without a check. Empty parts are kept, since they stand for defaults.
std::vector<std::string> split_colons(const std::string &s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t end = s.find(':', start);
        out.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

std::unique_ptr<InputSource> make_generator(const std::string &source_name, const SongTiming &timing,
                                            std::string *error, unsigned seed) {
    std::vector<std::string> p = split_colons(source_name.substr(4));
    const std::string &kind = p[0];
    // A missing or empty part takes the fallback: "gen:pulse::-3" keeps 55 Hz and sets only the
    // level.
    auto number = [&](size_t i, double fallback, double *out) {
        if (i >= p.size() || p[i].empty()) {
            *out = fallback;
            return true;
        }
        if (parse_double(p[i], out) && std::isfinite(*out)) return true;
        *error = "\"" + source_name + "\": \"" + p[i] + "\" is not a number";
        return false;
    };
    double frequency = 0, db = 0;
    Kind k;
    // The number of parts the kind accepts, its name included; anything beyond that is refused
    // below.
    size_t level_at = 1;
    if (kind == "sine") {
        k = Kind::sine;
        if (p.size() < 2) {
            *error = "\"" + source_name + "\": gen:sine needs a frequency (gen:sine:440)";
            return nullptr;
        }
        if (!number(1, 440, &frequency) || !number(2, -12, &db)) return nullptr;
        level_at = 3;
    } else if (kind == "pulse") {
        k = Kind::pulse;
        if (!number(1, 55, &frequency) || !number(2, -6, &db)) return nullptr;
        level_at = 3;
    } else if (kind == "noise") {
        k = Kind::noise;
        if (!number(1, -18, &db)) return nullptr;
        level_at = 2;
    } else if (kind == "bass") {
        k = Kind::bass;
        if (!number(1, -9, &db)) return nullptr;
        level_at = 2;
    } else if (kind == "pad") {
        k = Kind::pad;
        if (!number(1, -14, &db)) return nullptr;
        level_at = 2;
    } else if (kind == "silence") {
        k = Kind::silence;
        level_at = 1;
    } else {
        *error = "\"" + source_name + "\": unknown generator (sine, noise, pulse, bass, pad, silence)";
        return nullptr;
    }
    if (p.size() > level_at) {
        *error = "\"" + source_name + "\": too many arguments";
        return nullptr;
    }
    // The upper limit itself is allowed: 24000 Hz passes at a rate of 48000. Kinds without a
    // frequency leave it at 0 and pass.
    if (frequency < 0 || frequency * 2 > timing.rate) {
        *error = "\"" + source_name + "\": frequency outside 0 to half the sample rate";
        return nullptr;
    }
    return std::make_unique<GeneratedSource>(k, frequency, db_to_gain(db), timing, seed);
}

// Goes by the text alone on every platform, so a drive letter counts as absolute on Linux too.
bool is_absolute(const std::string &path) {
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() > 1 && path[1] == ':');
}

} // namespace

std::unique_ptr<InputSource> make_source(const std::string &source_name, const std::string &base_folder,
                                         const SongTiming &timing, std::string *error, unsigned seed) {
    if (source_name.rfind("gen:", 0) == 0) return make_generator(source_name, timing, error, seed);
    std::string path = source_name;
    if (!base_folder.empty() && !is_absolute(path)) path = base_folder + "/" + path;
    AudioData data;
    if (!read_wav(path, &data, error)) return nullptr;
    // Nothing here resamples. A 44100 Hz file in a 48000 Hz song would run about 9 % fast and
    // sound higher, so it is refused.
    if (data.rate != timing.rate) {
        *error = "\"" + path + "\" has a sample rate of " + std::to_string(data.rate) + " Hz, the song runs at " +
                 std::to_string(timing.rate) + " Hz: convert the file or give --rate " + std::to_string(data.rate);
        return nullptr;
    }
    return std::make_unique<WavSource>(std::move(data));
}

} // namespace corvane::hostprog
