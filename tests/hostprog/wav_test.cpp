// The host's audio files through libsndfile: every format the mix is
// written in reads back as written, float files carry the extensible
// format chunk, a file planned past 4 GiB is RF64, other formats read as
// inputs, and damaged files are refused or cut without overrunning.
#include "wav_io.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace corvane::hostprog {
namespace {

// Gives one path per name in the system's temp directory. The tests write a file there through
// WavWriter, libsndfile or raw bytes, bring it back through read_wav, and remove it at the end.
// Names are fixed, so each file needs its own; the prefix keeps them apart from other programs'
// files.
std::string temp_file(const std::string &name) {
    return (std::filesystem::temp_directory_path() / ("hostprog-wav-" + name)).string();
}

// A file that can't be opened yields an empty vector instead of an error, so callers check the
// size before they index.
std::vector<uint8_t> bytes_of(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The top byte is widened before the shift because a byte promotes to signed int, where a value of
// 128 or more would reach the sign bit. Nothing checks the range: b must hold four bytes from
// `at`.
uint32_t le32(const std::vector<uint8_t> &b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Offset of chunk `id` in a RIFF/RF64 file, 0 when absent.
size_t chunk(const std::vector<uint8_t> &b, const char *id) {
    // Chunks start at 12, after the RIFF id, the size and the WAVE id, which is why 0 can mean
    // absent. Bodies are padded to an even length: a size of 5 advances 8 + 6 = 14 bytes, a size
    // of 40 advances 48.
    for (size_t at = 12; at + 8 <= b.size(); at += 8 + ((le32(b, at + 4) + 1) & ~1u)) {
        if (std::memcmp(&b[at], id, 4) == 0) return at;
        // The walk ends at the samples, so a chunk placed after them counts as absent. "data"
        // itself can still be found, since the id is compared first.
        if (std::memcmp(&b[at], "data", 4) == 0) break;
    }
    return 0;
}

// A signal that uses the full range, both ends included.
std::vector<float> test_signal(int channels, size_t frames) {
    // Samples are interleaved and the ramp runs across channels: in stereo, the left channel takes
    // the even steps and the right the odd ones.
    std::vector<float> s(frames * channels);
    // The ramp climbs from -1.0 in steps of 1/32768 and restarts after 65536 samples, so 70000
    // mono frames cover every 16-bit value. Each step is exact in float and in both integer
    // formats.
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(static_cast<int>(i % 65536) - 32768) / 32768.0f;
    // The ramp stops at 32767/32768, so full scale has to be planted. This needs at least two
    // samples.
    s[1] = 1.0f; // clips to the largest integer
    return s;
}

// What an integer format keeps of a sample.
float quantised(float s, WavFormat f) {
    if (f == WavFormat::float32) return s;
    // Full scale is 2^15 or 2^23 steps, and both formats' values fit a float exactly, which lets
    // the test compare without a tolerance.
    double full = f == WavFormat::pcm16 ? 32768.0 : 8388608.0;
    double v = std::nearbyint(s * full);
    // Only the upper end needs a limit: 1.0 in pcm16 gives 32768, which becomes 32767 and reads
    // back as 32767/32768, while -1.0 gives -32768, which fits.
    if (v > full - 1) v = full - 1;
    return static_cast<float>(v / full);
}

TEST(Wav, EveryMixFormatReadsBackAsWritten) {
    const struct {
        WavFormat format;
        int channels;
        const char *name;
    } formats[] = {{WavFormat::pcm16, 1, "pcm16-mono"},   {WavFormat::pcm16, 2, "pcm16-stereo"},
                   {WavFormat::pcm24, 1, "pcm24-mono"},   {WavFormat::pcm24, 2, "pcm24-stereo"},
                   {WavFormat::float32, 1, "float-mono"}, {WavFormat::float32, 2, "float-stereo"}};
    for (const auto &c : formats) {
        const std::vector<float> signal = test_signal(c.channels, 70000);
        std::string error, path = temp_file(std::string(c.name) + ".wav");
        WavWriter writer;
        ASSERT_TRUE(writer.open(path, 48000, c.channels, c.format, 70000, &error)) << error;
        ASSERT_TRUE(writer.write(signal.data(), 70000));
        ASSERT_TRUE(writer.close(&error)) << error;
        // The largest case is 70000 frames of 8 bytes, 560000 bytes, far below the size that calls
        // for RF64.
        EXPECT_FALSE(writer.rf64());
        AudioData back;
        ASSERT_TRUE(read_wav(path, &back, &error)) << c.name << ": " << error;
        EXPECT_EQ(back.rate, 48000);
        EXPECT_EQ(back.channels, c.channels);
        // Stops here on a wrong length, because the loop below indexes both vectors by the
        // signal's size.
        ASSERT_EQ(back.samples.size(), signal.size()) << c.name;
        for (size_t i = 0; i < signal.size(); ++i)
            ASSERT_EQ(back.samples[i], quantised(signal[i], c.format)) << c.name << " sample " << i;

        const std::vector<uint8_t> b = bytes_of(path);
        ASSERT_GT(b.size(), 44u);
        EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0) << c.name;
        const size_t fmt = chunk(b, "fmt ");
        ASSERT_NE(fmt, 0u) << c.name;
        // The format tag is the first field of the chunk's body, 8 bytes past the chunk's start
        // because the id and size come first.
        const unsigned tag = b[fmt + 8] | b[fmt + 9] << 8;
        if (c.format == WavFormat::float32) {
            // WAVE_FORMAT_EXTENSIBLE, 22 bytes of extension, the float
            // subformat GUID (its first two bytes: 3), and a fact chunk.
            EXPECT_EQ(tag, 0xfffeu) << c.name;
            // 40 is the 16 basic bytes, the 2-byte extension length and the 22-byte extension.
            EXPECT_EQ(le32(b, fmt + 4), 40u) << c.name;
            // The GUID begins 24 bytes into the body: 16 basic bytes, 2 of extension length, 2 of
            // valid bits and 4 of channel mask.
            EXPECT_EQ(b[fmt + 8 + 24], 3) << c.name;
            // Because the search stops at the samples, this also requires the fact chunk to come
            // before them.
            EXPECT_NE(chunk(b, "fact"), 0u) << c.name;
        }
        std::remove(path.c_str());
    }
}

TEST(Wav, AFilePlannedPastFourGibibytesIsRf64) {
    std::string error, path = temp_file("large.wav");
    const float frame[2] = {0.25f, -0.25f};
    WavWriter writer;
    // 2^29 stereo float frames are 4 GiB of samples; only one is written.
    ASSERT_TRUE(writer.open(path, 44100, 2, WavFormat::float32, 1ull << 29, &error)) << error;
    // Asked before a single frame is written, so the answer can only come from the planned count
    // given to open.
    EXPECT_TRUE(writer.rf64());
    ASSERT_TRUE(writer.write(frame, 1));
    ASSERT_TRUE(writer.close(&error)) << error;
    const std::vector<uint8_t> b = bytes_of(path);
    ASSERT_GE(b.size(), 4u);
    // The file keeps its RF64 id after closing, though it holds just 8 bytes of samples.
    EXPECT_EQ(std::memcmp(b.data(), "RF64", 4), 0);
    AudioData back;
    ASSERT_TRUE(read_wav(path, &back, &error)) << error;
    // The length read back follows what was written, not what was planned.
    EXPECT_EQ(back.samples, std::vector<float>(frame, frame + 2));
    std::remove(path.c_str());
}

TEST(Wav, InputsMayComeInOtherFormats) {
    struct Case {
        int format;
        const char *name;
    };
    std::vector<Case> cases = {{SF_FORMAT_AIFF | SF_FORMAT_PCM_16, "aiff"}};
#if !defined(_WIN32)
    cases.push_back({SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "flac"}); // the Windows build has no external codecs
#endif
    // Three stereo frames whose values are whole 16-bit steps (0.5 is 16384 of 32768), so they
    // must come back exactly equal.
    const std::vector<float> signal = {0.5f, -0.5f, 0.25f, -0.25f, 0.0f, 0.125f};
    for (const Case &c : cases) {
        std::string path = temp_file(std::string("input.") + c.name);
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = c.format;
        SNDFILE *f = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr) << c.name << ": " << sf_strerror(nullptr);
        // Counts frames, not samples: 3 frames of 2 channels take all six values.
        sf_writef_float(f, signal.data(), 3);
        // Closing completes the file, so it has to come before read_wav opens the same path.
        sf_close(f);
        AudioData back;
        std::string error;
        ASSERT_TRUE(read_wav(path, &back, &error)) << c.name << ": " << error;
        EXPECT_EQ(back.channels, 2);
        EXPECT_EQ(back.samples, signal) << c.name;
        std::remove(path.c_str());
    }
}

// A 16-bit mono file with `declared_data` in its data header and
// `actual_data` bytes after it.
std::vector<uint8_t> pcm16_file(uint32_t declared_data, size_t actual_data) {
    // The first 40 bytes, up to the data id. The RIFF size at offset 4 stays zero until the full
    // length is known.
    std::vector<uint8_t> f = {'R',  'I',  'F', 'F', 0, 0, 0,  0, 'W', 'A', 'V',  'E',  'f', 'm',
                              't',  ' ',  16,  0,   0, 0, 1,  0, 1,   0,   0x44, 0xac, 0,   0,
                              0x88, 0x58, 1,   0,   2, 0, 16, 0, 'd', 'a', 't',  'a'};
    for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(declared_data >> (8 * i)));
    for (size_t i = 0; i < actual_data; ++i) f.push_back(static_cast<uint8_t>(i));
    // The RIFF size always tells the truth about the bytes present, leaving the data size as the
    // one length that can lie. With 8 data bytes the file is 52 long and this is 44.
    const uint32_t riff = static_cast<uint32_t>(f.size() - 8);
    for (int i = 0; i < 4; ++i) f[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    return f;
}

TEST(Wav, DamagedFilesAreRefusedOrCut) {
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        bool ok;
        size_t frames;
    };
    std::vector<uint8_t> six_channels = pcm16_file(4, 4);
    six_channels[22] = 6;
    // The frame size has to follow the channel count, 6 channels of 2 bytes, or the header would
    // contradict itself.
    six_channels[32] = 12;
    const std::vector<uint8_t> complete = pcm16_file(8, 8);
    // Frames are 2 bytes here: 8 bytes make 4, and the oversized claim is cut to the 6 bytes
    // present, 3 frames. The 30-byte file ends inside the format chunk, which runs to byte 36. For
    // refused files the frame count is not looked at.
    const Case cases[] = {
        {"complete", complete, true, 4},
        {"data size beyond the file", pcm16_file(0xfffffff0u, 6), true, 3},
        {"cut inside the header", std::vector<uint8_t>(complete.begin(), complete.begin() + 30), false, 0},
        {"not audio", std::vector<uint8_t>(44, 0), false, 0},
        {"six channels", six_channels, false, 0},
    };
    for (const Case &c : cases) {
        const std::string path = temp_file("damaged.wav");
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before read_wav runs.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        AudioData d;
        std::string error;
        EXPECT_EQ(read_wav(path, &d, &error), c.ok) << c.what << ": " << error;
        if (c.ok)
            EXPECT_EQ(d.frames(), c.frames) << c.what;
        else
            EXPECT_FALSE(error.empty()) << c.what;
        std::remove(path.c_str());
    }
}

} // namespace
} // namespace corvane::hostprog
