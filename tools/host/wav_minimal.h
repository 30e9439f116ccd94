// A small WAV reader and writer of our own: PCM 16 and 24 bit and 32-bit
// float, one or two channels, field-by-field little-endian. The Windows
// build of corvane-host uses it behind wav_io.h; natively it is built too so
// that its output is compared with libsndfile's.
//
// Threads: the caller's.
#pragma once

#include "wav_io.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace corvane::hostprog::minimal_wav {

// A +-1.0 sample as a `bits`-bit integer (16 or 24): rounded to nearest,
// clipped at full scale. Both WAV back ends write integers through this.
int32_t sample_to_integer(float sample, int bits);

bool read(const std::string &path, AudioData *out, std::string *error);
// Parses a whole file held in memory (the reader above uses it).
bool parse(const uint8_t *bytes, size_t size, AudioData *out, std::string *error);

class Writer {
public:
    Writer() = default;
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    bool open(const std::string &path, int rate, int channels, WavFormat format, std::string *error);
    bool write(const float *samples, size_t frames);
    bool close(std::string *error);

private:
    std::FILE *file_ = nullptr;
    int rate_ = 0;
    int channels_ = 0;
    WavFormat format_ = WavFormat::float32;
    uint64_t data_bytes_ = 0;
    bool failed_ = false;
};

} // namespace corvane::hostprog::minimal_wav
