/*
 * Reads and writes small WAV files without an audio library. Reading loads the whole file into
 * memory, then walks its chunks until the first data chunk, which is decoded to floats with the
 * format found before it. Writing goes open, write, close: open puts down a header with a data
 * size of zero, each write appends converted samples and counts their bytes, and close goes back
 * to the start to store the final sizes. A failed write is remembered and makes close report
 * failure.
 */
#include "wav_minimal.h"

#include "platform/platform.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace corvane::hostprog::minimal_wav {
namespace {

constexpr uint16_t format_pcm = 1;
constexpr uint16_t format_float = 3;
constexpr uint16_t format_extensible = 0xfffe;
// Leaves room for the 36 header bytes that header() adds to the RIFF size: 4294967231 + 36 still
// fits in 32 bits.
constexpr uint32_t largest_data = 0xffffffffu - 64; // what a RIFF size can describe

// Assembled byte by byte, so the result does not depend on the byte order or alignment rules of
// the processor.
uint16_t le16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
// Keeps the low 16 bits only, which is how a negative sample cast to unsigned ends up in two's
// complement: -2 is stored as fe ff.
void put16(uint8_t *p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t *p, uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}

int bytes_per_sample(WavFormat f) { return f == WavFormat::pcm16 ? 2 : f == WavFormat::pcm24 ? 3 : 4; }


// Builds the fixed 44-byte header. The RIFF size leaves out its own first 8 bytes, hence 36 plus
// the data. For 44100 Hz stereo pcm16 a frame takes 4 bytes and the byte rate is 176400.
void header(uint8_t h[44], int rate, int channels, WavFormat format, uint32_t data_bytes) {
    int bps = bytes_per_sample(format);
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, 36 + data_bytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, format == WavFormat::float32 ? format_float : format_pcm);
    put16(h + 22, static_cast<uint32_t>(channels));
    put32(h + 24, static_cast<uint32_t>(rate));
    put32(h + 28, static_cast<uint32_t>(rate * channels * bps));
    put16(h + 32, static_cast<uint32_t>(channels * bps));
    put16(h + 34, static_cast<uint32_t>(bps * 8));
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, data_bytes);
}

} // namespace

// At 24 bits 1.0 scales to 8388608 and is clipped to 8388607, while -1.0 keeps -8388608. NaN
// becomes 0 before the cast, which could not convert it.
int32_t sample_to_integer(float s, int bits) {
    double full = bits == 16 ? 32768.0 : 8388608.0;
    double v = std::nearbyint(static_cast<double>(s) * full);
    if (v != v) v = 0; // NaN
    if (v > full - 1) v = full - 1;
    if (v < -full) v = -full;
    return static_cast<int32_t>(v);
}

// `out` is written only after the format and data checks have passed, so a false return leaves it
// as it was.
bool parse(const uint8_t *bytes, size_t size, AudioData *out, std::string *error) {
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        *error = "not a RIFF WAVE file";
        return false;
    }
    bool have_format = false;
    uint16_t tag = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    size_t at = 12;
    // The condition guarantees a full chunk header, so `body` never passes `size` and `available`
    // cannot wrap below zero.
    while (at + 8 <= size) {
        const uint8_t *chunk = bytes + at;
        uint32_t chunk_size = le32(chunk + 4);
        size_t body = at + 8;
        size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Both the size the chunk claims and the bytes really present are tested, since the
            // fields are read up to offset 16.
            if (chunk_size < 16 || available < 16) {
                *error = "format chunk too short";
                return false;
            }
            tag = le16(bytes + body);
            channels = le16(bytes + body + 2);
            rate = le32(bytes + body + 4);
            bits = le16(bytes + body + 14);
            // The real encoding replaces the extensible tag here, so the support check further
            // down only has to know the plain PCM and float tags.
            if (tag == format_extensible) {
                if (chunk_size < 40 || available < 40) {
                    *error = "extensible format chunk too short";
                    return false;
                }
                tag = le16(bytes + body + 24); // first two bytes of the sub-format GUID
            }
            have_format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!have_format) {
                *error = "data before the format chunk";
                return false;
            }
            bool supported = (tag == format_pcm && (bits == 16 || bits == 24)) || (tag == format_float && bits == 32);
            if (!supported) {
                *error = "unsupported sample format (PCM 16/24 bit or float 32 only)";
                return false;
            }
            // Together with the bit depths accepted above, this also keeps `frame_bytes` from
            // being zero in the division below.
            if (channels < 1 || channels > 2 || rate == 0) {
                *error = "only mono or stereo files with a sample rate";
                return false;
            }
            size_t data = chunk_size < available ? chunk_size : available; // a short file plays what it has
            size_t frame_bytes = static_cast<size_t>(channels) * (bits / 8);
            // A partial frame at the end is dropped: 100 bytes of 24-bit stereo, 6 bytes a frame,
            // give 16 frames and leave 4 bytes unused.
            size_t frames = data / frame_bytes;
            out->rate = static_cast<int>(rate);
            out->channels = channels;
            out->samples.resize(frames * channels);
            const uint8_t *p = bytes + body;
            for (size_t i = 0; i < frames * channels; ++i) {
                float v;
                if (tag == format_float) {
                    uint32_t u = le32(p);
                    std::memcpy(&v, &u, 4);
                    p += 4;
                } else if (bits == 16) {
                    // The cast to a signed type restores the sign: 0x8000 becomes -32768 and so
                    // -1.0.
                    v = static_cast<float>(static_cast<int16_t>(le16(p))) / 32768.0f;
                    p += 2;
                } else {
                    int32_t s = static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
                    // Extends the sign from bit 23: 0xffffff is 16777215, and subtracting 16777216
                    // gives -1.
                    if (s & 0x800000) s -= 0x1000000;
                    v = static_cast<float>(s) / 8388608.0f;
                    p += 3;
                }
                out->samples[i] = v;
            }
            return true;
        }
        // Chunks are padded to an even length, so a size of 5 skips 6 bytes. The sum is 64 bits
        // wide because a size near 2^32 could wrap a 32-bit size_t and send the walk backwards.
        uint64_t next = static_cast<uint64_t>(body) + chunk_size + (chunk_size & 1);
        if (next > size) break;
        at = static_cast<size_t>(next);
    }
    *error = have_format ? "no data chunk" : "no format chunk";
    return false;
}

bool read(const std::string &path, AudioData *out, std::string *error) {
    std::FILE *f = platform::file_open(path.c_str(), "rb");
    if (!f) {
        *error = "cannot open \"" + path + "\"";
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(f);
    if (!parse(bytes.data(), bytes.size(), out, error)) {
        *error = "\"" + path + "\": " + *error;
        return false;
    }
    return true;
}

// Closes a file that close() never finished; its header still has the zero data size from open().
Writer::~Writer() {
    if (file_) std::fclose(file_);
}

bool Writer::open(const std::string &path, int rate, int channels, WavFormat format, std::string *error) {
    if (channels < 1 || channels > 2 || rate <= 0) {
        *error = "only mono or stereo files with a positive rate";
        return false;
    }
    file_ = platform::file_open(path.c_str(), "wb");
    if (!file_) {
        *error = "cannot create \"" + path + "\"";
        return false;
    }
    channels_ = channels;
    format_ = format;
    data_bytes_ = 0;
    failed_ = false;
    uint8_t h[44];
    header(h, rate, channels, format, 0);
    // close() writes the header again with the sizes.
    failed_ = std::fwrite(h, 1, sizeof h, file_) != sizeof h;
    rate_ = rate;
    return !failed_;
}

bool Writer::write(const float *samples, size_t frames) {
    if (!file_ || failed_) return false;
    const int bps = bytes_per_sample(format_);
    // The block is converted completely in memory first, so it reaches the file in a single fwrite
    // whose count can be checked.
    std::vector<uint8_t> out(frames * channels_ * bps);
    uint8_t *p = out.data();
    for (size_t i = 0; i < frames * channels_; ++i) {
        if (format_ == WavFormat::float32) {
            uint32_t u;
            std::memcpy(&u, &samples[i], 4);
            put32(p, u);
        } else if (format_ == WavFormat::pcm16) {
            put16(p, static_cast<uint32_t>(sample_to_integer(samples[i], 16)));
        } else {
            // Going through unsigned keeps the two's complement bits, and the low three bytes are
            // stored lowest first: -1 becomes ff ff ff.
            uint32_t v = static_cast<uint32_t>(sample_to_integer(samples[i], 24));
            p[0] = static_cast<uint8_t>(v);
            p[1] = static_cast<uint8_t>(v >> 8);
            p[2] = static_cast<uint8_t>(v >> 16);
        }
        p += bps;
    }
    // The size test runs first, so a block that would pass the limit is refused before a byte of
    // it is written.
    if (data_bytes_ + out.size() > largest_data || std::fwrite(out.data(), 1, out.size(), file_) != out.size()) {
        failed_ = true;
        return false;
    }
    // Counted only after a complete write, because close() puts this total into the header.
    data_bytes_ += out.size();
    return true;
}

bool Writer::close(std::string *error) {
    if (!file_) {
        *error = "no file open";
        return false;
    }
    bool ok = !failed_;
    // After a failure the header is left alone, but the file is still closed below.
    if (ok) {
        uint8_t h[44];
        header(h, rate_, channels_, format_, static_cast<uint32_t>(data_bytes_));
        ok = std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, file_) == sizeof h;
    }
    // The result counts because buffered data may only reach the disk here, and that can fail.
    if (std::fclose(file_) != 0) ok = false;
    file_ = nullptr;
    if (!ok) *error = "writing the WAV file failed";
    return ok;
}

} // namespace corvane::hostprog::minimal_wav
