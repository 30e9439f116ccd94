// The host's WAV reading and writing: the built-in reader/writer of the
// Windows build and the libsndfile one (native) must agree on every format
// the host takes, and damaged files must be refused without overrunning.
#include "wav_io.h"
#include "wav_minimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace corvane::hostprog {
namespace {

std::string temp_file(const std::string &name) {
    return (std::filesystem::temp_directory_path() / ("hostprog-wav-" + name)).string();
}

// A signal that uses the full range, both ends included.
std::vector<float> test_signal(int channels, size_t frames) {
    std::vector<float> s(frames * channels);
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(static_cast<int>(i % 65536) - 32768) / 32768.0f;
    s[1] = 1.0f; // clips to the largest integer
    return s;
}

// What an integer format keeps of a sample.
float quantised(float s, WavFormat f) {
    if (f == WavFormat::float32) return s;
    double full = f == WavFormat::pcm16 ? 32768.0 : 8388608.0;
    double v = std::nearbyint(s * full);
    if (v > full - 1) v = full - 1;
    return static_cast<float>(v / full);
}

struct FormatCase {
    WavFormat format;
    int channels;
    const char *name;
};

const FormatCase formats[] = {{WavFormat::pcm16, 1, "pcm16-mono"},   {WavFormat::pcm16, 2, "pcm16-stereo"},
                              {WavFormat::pcm24, 1, "pcm24-mono"},   {WavFormat::pcm24, 2, "pcm24-stereo"},
                              {WavFormat::float32, 1, "float-mono"}, {WavFormat::float32, 2, "float-stereo"}};

TEST(Wav, BuiltInWriterAndReaderAgreeWithTheHostInterface) {
    for (const FormatCase &c : formats) {
        const std::vector<float> signal = test_signal(c.channels, 70000);
        std::string error;
        // Written by the built-in writer, read through wav_io (libsndfile natively).
        std::string a = temp_file(std::string("a-") + c.name + ".wav");
        minimal_wav::Writer w;
        ASSERT_TRUE(w.open(a, 44100, c.channels, c.format, &error)) << error;
        ASSERT_TRUE(w.write(signal.data(), 70000));
        ASSERT_TRUE(w.close(&error)) << error;
        AudioData read;
        ASSERT_TRUE(read_wav(a, &read, &error)) << c.name << ": " << error;
        EXPECT_EQ(read.rate, 44100);
        EXPECT_EQ(read.channels, c.channels);
        ASSERT_EQ(read.samples.size(), signal.size()) << c.name;
        for (size_t i = 0; i < signal.size(); ++i)
            ASSERT_EQ(read.samples[i], quantised(signal[i], c.format)) << c.name << " sample " << i;

        // Written through wav_io, read by the built-in reader.
        std::string b = temp_file(std::string("b-") + c.name + ".wav");
        WavWriter writer;
        ASSERT_TRUE(writer.open(b, 48000, c.channels, c.format, &error)) << error;
        ASSERT_TRUE(writer.write(signal.data(), 70000));
        ASSERT_TRUE(writer.close(&error)) << error;
        AudioData back;
        ASSERT_TRUE(minimal_wav::read(b, &back, &error)) << c.name << ": " << error;
        EXPECT_EQ(back.rate, 48000);
        ASSERT_EQ(back.samples, read.samples) << c.name;
        std::remove(a.c_str());
        std::remove(b.c_str());
    }
}

// A 16-bit mono file of `data_bytes` bytes of samples, with its header.
std::vector<uint8_t> pcm16_file(uint32_t declared_data, size_t actual_data) {
    std::vector<uint8_t> f = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                              1,   0,   1,   0,   0x44, 0xac, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0,
                              'd', 'a', 't', 'a'};
    for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(declared_data >> (8 * i)));
    for (size_t i = 0; i < actual_data; ++i) f.push_back(static_cast<uint8_t>(i));
    return f;
}

TEST(Wav, BuiltInReaderRefusesOrLimitsDamagedFiles) {
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        bool ok;
        size_t frames;
    };
    std::vector<uint8_t> wrong_bits = pcm16_file(4, 4);
    wrong_bits[34] = 8;
    std::vector<uint8_t> six_channels = pcm16_file(4, 4);
    six_channels[22] = 6;
    const std::vector<uint8_t> complete = pcm16_file(8, 8);
    std::vector<uint8_t> huge_fmt = pcm16_file(4, 4);
    huge_fmt[16] = 0xff;
    huge_fmt[17] = 0xff;
    huge_fmt[18] = 0xff;
    huge_fmt[19] = 0x7f;
    const Case cases[] = {
        {"complete", complete, true, 4},
        {"data size beyond the file", pcm16_file(0xfffffff0u, 6), true, 3},
        {"odd trailing byte", pcm16_file(7, 7), true, 3},
        {"header only", pcm16_file(0, 0), true, 0},
        {"cut inside the header", std::vector<uint8_t>(complete.begin(), complete.begin() + 30), false, 0},
        {"not RIFF", std::vector<uint8_t>(44, 0), false, 0},
        {"8-bit samples", wrong_bits, false, 0},
        {"six channels", six_channels, false, 0},
        {"format chunk larger than the file", huge_fmt, false, 0},
    };
    for (const Case &c : cases) {
        AudioData d;
        std::string error;
        EXPECT_EQ(minimal_wav::parse(c.bytes.data(), c.bytes.size(), &d, &error), c.ok) << c.what << ": " << error;
        if (c.ok) EXPECT_EQ(d.frames(), c.frames) << c.what;
        else EXPECT_FALSE(error.empty()) << c.what;
    }
}

} // namespace
} // namespace corvane::hostprog
