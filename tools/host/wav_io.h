// Reading and writing audio files for corvane-host, through libsndfile in
// every build (natively Debian's; for Windows cross-built from Debian's
// source package without external codecs): inputs of a render in any format
// libsndfile reads (WAV, AIFF, and FLAC where the build has it; mono or
// stereo) and the mix. Samples are interleaved floats scaled to +-1.0 on
// both sides; the host converts to and from the machine's scale (+-32768).
//
// The mix is a WAV file: 16/24-bit integer or 32-bit float; float files
// carry the extensible format chunk, and a file that would pass 4 GiB is
// written as RF64 (a RIFF size field cannot describe it).
//
// Threads: the host's one thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::hostprog {

enum class WavFormat { pcm16, pcm24, float32 };

const char *format_name(WavFormat format); // "pcm16", "pcm24", "float32"
int format_bits(WavFormat format);         // 16, 24, 32
bool format_is_integer(WavFormat format);

struct AudioData {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved, +-1.0
    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Reads a whole file. False with `error` for a file that cannot be opened,
// is not a format libsndfile reads, or has more than two channels.
bool read_wav(const std::string &path, AudioData *out, std::string *error);

// Bytes a WAV file of `frames` frames takes, header aside.
uint64_t wav_data_bytes(uint64_t frames, int channels, WavFormat format);
// Data sizes from this one on are written as RF64.
constexpr uint64_t rf64_from_bytes = 0xffffffffull - 4096;

class WavWriter {
public:
    WavWriter();
    ~WavWriter(); // abandons an unfinished file: call close() to finish one
    WavWriter(const WavWriter &) = delete;
    WavWriter &operator=(const WavWriter &) = delete;

    // `planned_frames`: how many frames will be written (it picks RIFF or
    // RF64); 0 when not known, which makes RF64 that turns into RIFF at the
    // end when the data fits.
    bool open(const std::string &path, int rate, int channels, WavFormat format, uint64_t planned_frames,
              std::string *error);
    // `frames` interleaved frames of +-1.0 samples. False once a write failed.
    bool write(const float *samples, size_t frames);
    // Finishes the header and closes. False (with `error`) when any write,
    // the header or the close failed.
    bool close(std::string *error);
    bool rf64() const;

private:
    struct Impl;
    Impl *impl_;
};

// A +-1.0 sample as a `bits`-bit integer (16 or 24): rounded to nearest,
// clipped at full scale (the largest value is one step below it).
int32_t sample_to_integer(float sample, int bits);

// "libsndfile-1.2.0".
std::string wav_backend();

} // namespace corvane::hostprog
