// wav_io.h through libsndfile.
#include "wav_io.h"

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <vector>

#if !defined(_WIN32)
#include "platform/posix/stand_ins.h"
#endif

namespace corvane::hostprog {
namespace {

// Used only for opening; error messages show the path as the caller gave it.
std::string file_name(const std::string &path) {
#if defined(_WIN32)
    return path;
#else
    return platform::stand_in::native_path(path.c_str());
#endif
}

int bytes_of(WavFormat f) { return format_bits(f) / 8; }

} // namespace

const char *format_name(WavFormat f) {
    return f == WavFormat::pcm16 ? "pcm16" : f == WavFormat::pcm24 ? "pcm24" : "float32";
}
int format_bits(WavFormat f) { return f == WavFormat::pcm16 ? 16 : f == WavFormat::pcm24 ? 24 : 32; }
bool format_is_integer(WavFormat f) { return f != WavFormat::float32; }

// Any `bits` other than 16 is treated as 24. At 16 bits 0.5 gives 16384 and -1.0 gives -32768,
// while 1.0 would be 32768 and is clipped to 32767.
int32_t sample_to_integer(float s, int bits) {
    double full = bits == 16 ? 32768.0 : 8388608.0;
    double v = std::nearbyint(static_cast<double>(s) * full);
    // NaN is the one value unequal to itself. Both range tests below would let it pass, and
    // converting it to an integer is undefined.
    if (v != v) v = 0; // NaN
    if (v > full - 1) v = full - 1;
    if (v < -full) v = -full;
    return static_cast<int32_t>(v);
}

// Sample data only, without headers. One second of stereo pcm24 at 44100 is 44100 * 2 * 3 = 264600
// bytes.
uint64_t wav_data_bytes(uint64_t frames, int channels, WavFormat format) {
    return frames * static_cast<uint64_t>(channels) * static_cast<uint64_t>(bytes_of(format));
}

bool read_wav(const std::string &path, AudioData *out, std::string *error) {
    SF_INFO info{};
    SNDFILE *f = sf_open(file_name(path).c_str(), SFM_READ, &info);
    if (!f) {
        *error = "\"" + path + "\": " + sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.channels > 2) {
        sf_close(f);
        *error = "\"" + path + "\" has " + std::to_string(info.channels) + " channels: only mono or stereo files";
        return false;
    }
    // Tested before the buffer is allocated from this number. The limit is on samples, so a stereo
    // file may have 2^30 frames.
    if (info.frames < 0 || static_cast<uint64_t>(info.frames) > (1ull << 31) / static_cast<uint64_t>(info.channels)) {
        sf_close(f);
        *error = "\"" + path + "\" is too long (more than 2^31 samples)";
        return false;
    }
    out->rate = info.samplerate;
    out->channels = info.channels;
    out->samples.assign(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels), 0.0f);
    // Integer PCM comes back divided by full scale (32768 or 8388608).
    sf_count_t got = sf_readf_float(f, out->samples.data(), info.frames);
    // Keeps just the frames that were delivered. A file that ends early still counts as read, with
    // fewer samples than its header announced.
    out->samples.resize(static_cast<size_t>(got < 0 ? 0 : got) * static_cast<size_t>(info.channels));
    sf_close(f);
    return true;
}

// `failed` stays set once a write fails: later writes are refused and close reports it. `integers`
// is kept between writes to reuse its memory.
struct WavWriter::Impl {
    SNDFILE *file = nullptr;
    WavFormat format = WavFormat::float32;
    int channels = 0;
    bool failed = false;
    bool rf64 = false;
    std::vector<int32_t> integers;
};

WavWriter::WavWriter() : impl_(new Impl) {}

// Closes a file the caller left open, but has no way to report an error; call close to learn
// whether the data was written.
WavWriter::~WavWriter() {
    if (impl_->file) sf_close(impl_->file);
    delete impl_;
}

bool WavWriter::open(const std::string &path, int rate, int channels, WavFormat format, uint64_t planned_frames,
                     std::string *error) {
    const int sub = format == WavFormat::pcm16   ? SF_FORMAT_PCM_16
                    : format == WavFormat::pcm24 ? SF_FORMAT_PCM_24
                                                 : SF_FORMAT_FLOAT;
    // 0 planned frames means the length is unknown, so the file starts as RF64 in case it grows
    // past the RIFF limit.
    const bool large = planned_frames == 0 || wav_data_bytes(planned_frames, channels, format) >= rf64_from_bytes;
    // Float files carry the extensible format chunk (WAVE_FORMAT_EXTENSIBLE
    // with the float subformat); other tools warn about a bare one.
    const int major = large ? SF_FORMAT_RF64 : format == WavFormat::float32 ? SF_FORMAT_WAVEX : SF_FORMAT_WAV;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = major | sub;
    impl_->file = sf_open(file_name(path).c_str(), SFM_WRITE, &info);
    if (!impl_->file) {
        *error = "cannot create \"" + path + "\": " + sf_strerror(nullptr);
        return false;
    }
    // Without a plan: RF64 that becomes RIFF when it fits after all.
    if (planned_frames == 0) sf_command(impl_->file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    impl_->format = format;
    impl_->channels = channels;
    impl_->failed = false;
    // Without a plan this stays false, because the final form is settled only when the length is
    // known.
    impl_->rf64 = large && planned_frames != 0;
    return true;
}

bool WavWriter::rf64() const { return impl_->rf64; }

// `samples` holds frames times channels values, interleaved. A short write counts as a failure.
bool WavWriter::write(const float *samples, size_t frames) {
    if (!impl_->file || impl_->failed) return false;
    const sf_count_t n = static_cast<sf_count_t>(frames);
    if (impl_->format == WavFormat::float32) {
        if (sf_writef_float(impl_->file, samples, n) != n) impl_->failed = true;
        return !impl_->failed;
    }
    // Integers rounded and clipped by sample_to_integer (libsndfile would
    // scale by 32767 instead of 32768); they go in left-aligned.
    const int bits = format_bits(impl_->format);
    impl_->integers.resize(frames * static_cast<size_t>(impl_->channels));
    // libsndfile takes the top bits of each int for narrower formats, so 16-bit values move up by
    // 16 and 24-bit values by 8: 0.5 becomes 16384 and then 1073741824. The shift is done unsigned
    // because negative samples occur.
    for (size_t i = 0; i < impl_->integers.size(); ++i)
        impl_->integers[i] =
            static_cast<int32_t>(static_cast<uint32_t>(sample_to_integer(samples[i], bits)) << (32 - bits));
    if (sf_writef_int(impl_->file, impl_->integers.data(), n) != n) impl_->failed = true;
    return !impl_->failed;
}

bool WavWriter::close(std::string *error) {
    if (!impl_->file) {
        *error = "no file open";
        return false;
    }
    bool ok = !impl_->failed;
    sf_write_sync(impl_->file);
    if (sf_close(impl_->file) != 0) ok = false;
    // Reset even when closing failed, so the destructor does not close the handle a second time
    // and another close reports that no file is open.
    impl_->file = nullptr;
    if (!ok) *error = "writing the WAV file failed";
    return ok;
}

std::string wav_backend() { return sf_version_string(); }

} // namespace corvane::hostprog
