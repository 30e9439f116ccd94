// wav_io.h through libsndfile (native build).
#include "wav_io.h"
#include "wav_minimal.h"

#include "platform/posix/stand_ins.h"

#include <sndfile.h>

#include <cstdint>
#include <vector>

namespace corvane::hostprog {

// Narrower than what libsndfile itself can open: after a successful sf_open the format is checked
// again, and files outside the listed WAV kinds are refused. `out` is not touched until those
// checks have passed.
bool read_wav(const std::string &path, AudioData *out, std::string *error) {
    SF_INFO info{};
    std::string file = platform::stand_in::native_path(path.c_str());
    SNDFILE *f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) {
        *error = "\"" + path + "\": " + sf_strerror(nullptr);
        return false;
    }
    // The format word packs the container and the sample encoding together; the masks split them
    // so that plain and extensible WAV are accepted with the same three encodings.
    int major = info.format & SF_FORMAT_TYPEMASK, sub = info.format & SF_FORMAT_SUBMASK;
    bool supported = (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX) &&
                     (sub == SF_FORMAT_PCM_16 || sub == SF_FORMAT_PCM_24 || sub == SF_FORMAT_FLOAT);
    if (!supported || info.channels < 1 || info.channels > 2) {
        sf_close(f);
        *error = "\"" + path + "\": only mono or stereo WAV files of PCM 16/24 bit or float 32";
        return false;
    }
    out->rate = info.samplerate;
    out->channels = info.channels;
    out->samples.assign(static_cast<size_t>(info.frames) * info.channels, 0.0f);
    // Integer PCM comes back divided by full scale (32768 or 8388608).
    sf_count_t got = sf_readf_float(f, out->samples.data(), info.frames);
    // Drops the zeros left by a short read, and a negative count becomes an empty buffer. For 600
    // of 1000 mono frames, 600 samples remain.
    out->samples.resize(static_cast<size_t>(got < 0 ? 0 : got) * info.channels);
    sf_close(f);
    return true;
}

// `format` and `channels` are kept from open() because write() needs them to choose the conversion
// and to size `integers`.
struct WavWriter::Impl {
    SNDFILE *file = nullptr;
    WavFormat format = WavFormat::float32;
    int channels = 0;
    bool failed = false;
    std::vector<int32_t> integers;
};

WavWriter::WavWriter() : impl_(new Impl) {}

WavWriter::~WavWriter() {
    if (impl_->file) sf_close(impl_->file);
    delete impl_;
}

bool WavWriter::open(const std::string &path, int rate, int channels, WavFormat format, std::string *error) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | (format == WavFormat::pcm16   ? SF_FORMAT_PCM_16
                                   : format == WavFormat::pcm24 ? SF_FORMAT_PCM_24
                                                                : SF_FORMAT_FLOAT);
    std::string file = platform::stand_in::native_path(path.c_str());
    // The native path is used only for the file itself; the error below shows the caller's path.
    impl_->file = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!impl_->file) {
        *error = "cannot create \"" + path + "\": " + sf_strerror(nullptr);
        return false;
    }
    impl_->format = format;
    impl_->channels = channels;
    impl_->failed = false;
    return true;
}

// Sends the whole block in one call and treats a smaller returned frame count as failure. That
// failure sticks, so nothing is appended after a gap.
bool WavWriter::write(const float *samples, size_t frames) {
    if (!impl_->file || impl_->failed) return false;
    const sf_count_t n = static_cast<sf_count_t>(frames);
    if (impl_->format == WavFormat::float32) {
        if (sf_writef_float(impl_->file, samples, n) != n) impl_->failed = true;
        return !impl_->failed;
    }
    // Integers rounded and clipped as the built-in writer does (libsndfile
    // would scale by 32767 instead of 32768); 24-bit values go left-aligned.
    const int bits = impl_->format == WavFormat::pcm16 ? 16 : 24;
    impl_->integers.resize(frames * static_cast<size_t>(impl_->channels));
    // sf_writef_int expects values that fill 32 bits, hence the shift by 16 or 8. It is done
    // unsigned to keep negative values well defined: -1 at 24 bits becomes 0xffffff00.
    for (size_t i = 0; i < impl_->integers.size(); ++i)
        impl_->integers[i] = static_cast<int32_t>(static_cast<uint32_t>(minimal_wav::sample_to_integer(samples[i], bits))
                                                  << (32 - bits));
    if (sf_writef_int(impl_->file, impl_->integers.data(), n) != n) impl_->failed = true;
    return !impl_->failed;
}

// Success needs every write and the final close to have worked. The handle is dropped either way,
// so the destructor has nothing left to close.
bool WavWriter::close(std::string *error) {
    if (!impl_->file) {
        *error = "no file open";
        return false;
    }
    bool ok = !impl_->failed;
    sf_write_sync(impl_->file);
    if (sf_close(impl_->file) != 0) ok = false;
    impl_->file = nullptr;
    if (!ok) *error = "writing the WAV file failed";
    return ok;
}

std::string wav_backend() { return sf_version_string(); }

} // namespace corvane::hostprog
