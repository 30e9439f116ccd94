// Reading and writing WAV files for corvane-host: inputs of a render
// (16/24-bit integer or 32-bit float PCM, mono or stereo) and the output
// mix. Samples are interleaved floats scaled to +-1.0 on both sides; the
// host converts to and from the machine's scale (+-32768).
//
// Natively this is Debian's libsndfile. The Windows build of the host uses
// the small reader and writer of wav_minimal.h instead, limited to what the
// tests and the demo need (PCM 16/24, float 32, one or two channels).
//
// Threads: the host's one thread.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace corvane::hostprog {

enum class WavFormat { pcm16, pcm24, float32 };

struct AudioData {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved, +-1.0
    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Reads a whole file. False with `error` for a file that cannot be opened,
// is not one of the formats above, or has more than two channels.
bool read_wav(const std::string &path, AudioData *out, std::string *error);

class WavWriter {
public:
    WavWriter();
    ~WavWriter(); // abandons an unfinished file: call close() to finish one
    WavWriter(const WavWriter &) = delete;
    WavWriter &operator=(const WavWriter &) = delete;

    bool open(const std::string &path, int rate, int channels, WavFormat format, std::string *error);
    // `frames` interleaved frames of +-1.0 samples. False once a write failed.
    bool write(const float *samples, size_t frames);
    // Writes the header sizes and closes. False (with `error`) when any
    // write, the header or the close failed.
    bool close(std::string *error);

private:
    struct Impl;
    Impl *impl_;
};

// "libsndfile-1.2.0" or "built-in WAV reader/writer".
std::string wav_backend();

} // namespace corvane::hostprog
