// Take files as the recorder writes them and as playback reads them back,
// damaged ones included.
#include "recording/take_file.h"

#include "recording/record_play.h"
#include "recording/take_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#if defined(__linux__)
#include <sys/resource.h>
#endif

namespace corvane::test {
namespace {

// Records `frames` frames (value i on the left, -i on the right) on track 0,
// with markers at the given frames, and closes the take.
void record(TakeFixture &f, int frames, const std::vector<int> &markers = {}) {
    ChannelStrip &s = f.machine->console.tracks[0];
    s.rec_mode = rec_record;
    open_take(s, TakeOpen::record, 1000);
    ASSERT_EQ(s.take_state, take_recording);
    float block[2 * max_block_frames];
    size_t next_marker = 0;
    for (int done = 0; done < frames;) {
        int n = std::min(frames - done, 64);
        for (int i = 0; i < n; ++i) {
            block[2 * i] = static_cast<float>(done + i);
            block[2 * i + 1] = -static_cast<float>(done + i);
        }
        while (next_marker < markers.size() && markers[next_marker] <= done) {
            s.take_position = markers[next_marker++];
            drop_marker(f.machine->console, 0);
            s.take_position = done;
        }
        process_take(s, block, n);
        done += n;
    }
    for (; next_marker < markers.size(); ++next_marker) {
        int keep = s.take_position;
        s.take_position = markers[next_marker];
        drop_marker(f.machine->console, 0);
        s.take_position = keep;
    }
    open_take(s, TakeOpen::close, 0);
}

TEST(TakeFile, HundredFramesWithoutMarkers) {
    TakeFixture f;
    record(f, 100);
    std::vector<uint8_t> b = f.read_file(f.take_file(0));
    ASSERT_EQ(b.size(), 844u);
    EXPECT_EQ(tag(b, 0), "RIFF");
    EXPECT_EQ(le32(b, 4), 836);
    EXPECT_EQ(tag(b, 8), "WAVE");
    EXPECT_EQ(tag(b, 12), "fmt ");
    EXPECT_EQ(le32(b, 16), 16);
    EXPECT_EQ(b[20] | b[21] << 8, 3);
    EXPECT_EQ(b[22] | b[23] << 8, 2);
    EXPECT_EQ(le32(b, 24), 44100);
    EXPECT_EQ(le32(b, 28), 44100 * 8);
    EXPECT_EQ(b[32] | b[33] << 8, 8);
    EXPECT_EQ(b[34] | b[35] << 8, 32);
    EXPECT_EQ(tag(b, 36), "data");
    EXPECT_EQ(le32(b, 40), 800);
    // Frame 50 holds 50/32768 and -50/32768.
    float left, right;
    std::memcpy(&left, &b[44 + 8 * 50], 4);
    std::memcpy(&right, &b[48 + 8 * 50], 4);
    EXPECT_EQ(left, 50.0f / 32768.0f);
    EXPECT_EQ(right, -50.0f / 32768.0f);
    // The companion holds the start frame.
    std::vector<uint8_t> start = f.read_file(f.take_file(0) + ".start");
    ASSERT_EQ(start.size(), 4u);
    EXPECT_EQ(le32(start, 0), 1000);
}

TEST(TakeFile, MarkersBecomeCuePointsAndLabels) {
    TakeFixture f;
    record(f, 1000, {100, 500});
    std::vector<uint8_t> b = f.read_file(f.take_file(0));
    const size_t c = 44 + 8000;
    ASSERT_EQ(b.size(), c + 104);
    EXPECT_EQ(le32(b, 4), 8000 + 36 + 104);
    EXPECT_EQ(tag(b, c), "cue ");
    EXPECT_EQ(le32(b, c + 4), 52);
    EXPECT_EQ(le32(b, c + 8), 2);
    const int positions[2] = {100, 500};
    for (int i = 0; i < 2; ++i) {
        size_t p = c + 12 + 24 * i;
        EXPECT_EQ(le32(b, p), i + 1);
        EXPECT_EQ(le32(b, p + 4), positions[i]);
        EXPECT_EQ(tag(b, p + 8), "data");
        EXPECT_EQ(le32(b, p + 12), 0);
        EXPECT_EQ(le32(b, p + 16), 0);
        EXPECT_EQ(le32(b, p + 20), positions[i]);
    }
    size_t list = c + 12 + 48;
    EXPECT_EQ(tag(b, list), "LIST");
    EXPECT_EQ(le32(b, list + 4), 36);
    EXPECT_EQ(tag(b, list + 8), "adtl");
    const char *labels[2] = {"000", "001"};
    for (int i = 0; i < 2; ++i) {
        size_t p = list + 12 + 16 * i;
        EXPECT_EQ(tag(b, p), "labl");
        EXPECT_EQ(le32(b, p + 4), 8);
        EXPECT_EQ(le32(b, p + 8), i + 1);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(&b[p + 12])), labels[i]);
    }
}

TEST(TakeFile, TheMarkerTableHoldsTheFirst1024) {
    TakeFixture f;
    std::vector<int> markers;
    for (int i = 0; i < 1025; ++i) markers.push_back(i);
    record(f, 2000, markers);
    std::vector<uint8_t> b = f.read_file(f.take_file(0));
    const size_t c = 44 + 16000;
    EXPECT_EQ(le32(b, c + 8), 1024);
    ASSERT_EQ(b.size(), c + 24 + 40 * 1024);
    // Label 1000 keeps its first three digits.
    size_t label1000 = c + 12 + 24 * 1024 + 12 + 16 * 1000 + 12;
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&b[label1000])), "100");
}

TEST(TakeFile, OpeningForPlayReadsLengthAndStart) {
    TakeFixture f;
    record(f, 100);
    ChannelStrip &s = f.machine->console.tracks[0];
    open_take(s, TakeOpen::play, 0);
    EXPECT_EQ(s.take_state, take_playing);
    EXPECT_EQ(s.take_status.load(), 3);
    EXPECT_EQ(s.take_length, 100);
    EXPECT_EQ(s.take_start, 1000);
    s.take_status.store(42);
    open_take(s, TakeOpen::play, 0); // the mode it is in: nothing changes
    EXPECT_EQ(s.take_status.load(), 42);
    f.machine->console.wave_dir_set.store(false);
    open_take(s, TakeOpen::close, 0);
    EXPECT_EQ(s.take_state, take_idle);
    EXPECT_EQ(s.take_status.load(), 1);
}

TEST(TakeFile, OpenFailuresLeaveTheTrackIdle) {
    TakeFixture f;
    ChannelStrip &s = f.machine->console.tracks[3];
    open_take(s, TakeOpen::play, 0); // no file yet
    EXPECT_EQ(s.take_state, take_idle);
    EXPECT_EQ(s.take_status.load(), 2);
    f.use_directory(f.dir + "\\missing-folder");
    open_take(s, TakeOpen::record, 0);
    EXPECT_EQ(s.take_state, take_idle);
    EXPECT_EQ(s.take_status.load(), 4);
}

// A take file built by hand: `frames` frames of value 0.5 after a header
// whose data size field says `data_size`, and `extra` bytes cut off the end.
std::vector<uint8_t> handmade_take(int frames, int32_t data_size, size_t cut = 0) {
    std::vector<uint8_t> b(44 + 8 * static_cast<size_t>(frames), 0);
    std::memcpy(&b[0], "RIFF", 4);
    std::memcpy(&b[36], "data", 4);
    for (int i = 0; i < 4; ++i) b[40 + i] = static_cast<uint8_t>(static_cast<uint32_t>(data_size) >> (8 * i));
    float half = 0.5f;
    for (int i = 0; i < 2 * frames; ++i) std::memcpy(&b[44 + 4 * i], &half, 4);
    b.resize(b.size() - std::min(cut, b.size()));
    return b;
}

TEST(TakeFile, DamagedTakesPlayWhatIsThere) {
    struct Case {
        const char *what;
        std::vector<uint8_t> file;
        int32_t length;
    } cases[] = {
        {"size as written", handmade_take(10, 80), 10},
        {"negative size", handmade_take(10, -8), 0},
        {"size beyond the file", handmade_take(10, 8000), 10},
        {"size not a multiple of 8", handmade_take(10, 43), 5},
        {"last frame cut short", handmade_take(10, 80, 3), 9},
        {"shorter than the header", handmade_take(0, 0, 10), 0},
        {"empty file", {}, 0},
    };
    for (const Case &c : cases) {
        TakeFixture f;
        f.write_file(f.take_file(0), c.file);
        ChannelStrip &s = f.machine->console.tracks[0];
        s.rec_mode = rec_play;
        open_take(s, TakeOpen::play, 0);
        ASSERT_EQ(s.take_state, take_playing) << c.what;
        EXPECT_EQ(s.take_length, c.length) << c.what;
        EXPECT_EQ(s.take_start, 0) << c.what << ": no companion starts at 0";
        float block[2 * 64];
        for (float &v : block) v = 7.0f;
        s.take_position = 0;
        process_take(s, block, 64);
        for (int i = 0; i < 2 * std::min(64, c.length); ++i) EXPECT_EQ(block[i], 16384.0f) << c.what;
        for (int i = 2 * std::max(0, c.length); i < 128; ++i) EXPECT_EQ(block[i], 7.0f) << c.what << " frame " << i / 2;
    }
}

TEST(TakeFile, ShortCompanionStartsAtZero) {
    TakeFixture f;
    f.write_file(f.take_file(0), handmade_take(4, 32));
    f.write_file(f.take_file(0) + ".start", {1, 2});
    ChannelStrip &s = f.machine->console.tracks[0];
    open_take(s, TakeOpen::play, 0);
    EXPECT_EQ(s.take_start, 0);
}

// A recording stops growing at max_take_frames: the file stays below 2 GiB
// (every offset fits a 32-bit long) and the sizes written on close, markers
// included, describe it. The frames before the limit are not written here:
// the file is sparse.
TEST(TakeFile, ARecordingStopsAtTheLargestTake) {
    TakeFixture f;
    ChannelStrip &s = f.machine->console.tracks[0];
    s.rec_mode = rec_record;
    open_take(s, TakeOpen::record, 0);
    ASSERT_EQ(s.take_state, take_recording);
    s.take_position = max_take_frames - 10;
    float block[2 * 256];
    for (float &v : block) v = 16384.0f;
    process_take(s, block, 256);
    EXPECT_EQ(s.take_position, max_take_frames) << "only the 10 frames that fit are counted";
    process_take(s, block, 256);
    EXPECT_EQ(s.take_position, max_take_frames);
    for (int i = 0; i < max_markers; ++i) s.markers[i] = i;
    s.marker_count = max_markers;
    open_take(s, TakeOpen::close, 0);
    const std::string path = f.take_file(0);
    const uint64_t data = 8ull * uint64_t(max_take_frames);
    const uint64_t size = 44 + data + 24 + 40 * uint64_t(max_markers);
    EXPECT_EQ(std::filesystem::file_size(path), size);
    EXPECT_LT(size, uint64_t(1) << 31);
    std::vector<uint8_t> header(44);
    std::FILE *file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fread(header.data(), 1, header.size(), file), header.size());
    std::fclose(file);
    EXPECT_EQ(uint32_t(le32(header, 40)), data);
    EXPECT_EQ(uint32_t(le32(header, 4)), size - 8);
    std::filesystem::remove(path); // 2 GiB of sparse file
}

#if !defined(_WIN32)
TEST(TakeFile, AFailingDiskStopsNothingAndTheSizesSayWhatWasWritten) {
    TakeFixture f;
    std::filesystem::create_symlink("/dev/full", f.take_file(0));
    ChannelStrip &s = f.machine->console.tracks[0];
    s.rec_mode = rec_record;
    open_take(s, TakeOpen::record, 0);
    ASSERT_EQ(s.take_state, take_recording);
    float block[2 * 256] = {};
    for (int i = 0; i < 10; ++i) process_take(s, block, 256);
    // Noticed at the latest when the frames are written: the close writes
    // them, so none is counted.
    open_take(s, TakeOpen::close, 0);
    EXPECT_EQ(s.take_position, 0);
    EXPECT_EQ(s.take_state, take_idle);
}
#endif

#if defined(__linux__)
// A disk that fills up in the middle of a recording: the file holds what
// could be written, and the sizes written on close describe exactly that
// (the frames that did not fit are not counted). The limit falls inside a
// write of the recording's buffer, between two of its frames' bytes.
TEST(TakeFile, ADiskFullInTheMiddleKeepsTheFramesWrittenBeforeIt) {
    TakeFixture f;
    const long limit = 44 + 8 * 20000 + 3;
    struct rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_limit;
    small.rlim_cur = static_cast<rlim_t>(limit);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ChannelStrip &s = f.machine->console.tracks[0];
    s.rec_mode = rec_record;
    open_take(s, TakeOpen::record, 0);
    ASSERT_EQ(s.take_state, take_recording);
    float block[2 * 256];
    for (int b = 0; b < 200; ++b) { // 51,200 frames, more than fit
        for (int i = 0; i < 256; ++i) {
            block[2 * i] = static_cast<float>(b * 256 + i);
            block[2 * i + 1] = -static_cast<float>(b * 256 + i);
        }
        process_take(s, block, 256);
    }
    open_take(s, TakeOpen::close, 0);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    std::vector<uint8_t> b = f.read_file(f.take_file(0));
    ASSERT_EQ(static_cast<long>(b.size()), limit);
    EXPECT_EQ(le32(b, 40), 8 * 20000);
    EXPECT_EQ(le32(b, 4), 8 * 20000 + 36);
    for (int k = 0; k < 20000; k += 997) {
        float left, right;
        std::memcpy(&left, &b[44 + 8 * static_cast<size_t>(k)], 4);
        std::memcpy(&right, &b[48 + 8 * static_cast<size_t>(k)], 4);
        EXPECT_EQ(left, k * 3.0517578125e-05f) << k;
        EXPECT_EQ(right, -k * 3.0517578125e-05f) << k;
    }
}
#endif

// A recording that is never closed (the host crashed) stays readable: while
// it runs, the header's sizes describe all but the last second of what the
// file holds, and no marker chunk is written before the close.
TEST(TakeFile, WhileRecordingTheHeaderDescribesAllButTheLastSecond) {
    TakeFixture f;
    ChannelStrip &s = f.machine->console.tracks[0];
    s.rec_mode = rec_record;
    open_take(s, TakeOpen::record, 0);
    float block[2 * 256];
    for (float &v : block) v = 1000.0f;
    for (int b = 0; b < 700; ++b) { // about 4 seconds at 44.1 kHz
        process_take(s, block, 256);
        if (b == 100) drop_marker(f.machine->console, 0);
        if (b % 50 != 49) continue;
        std::vector<uint8_t> file = f.read_file(f.take_file(0));
        ASSERT_GE(file.size(), 44u);
        const int32_t data = le32(file, 40);
        const int32_t recorded = (b + 1) * 256;
        EXPECT_EQ(le32(file, 4), data + 36) << "block " << b;
        EXPECT_EQ(data % 8, 0);
        EXPECT_LE(44 + static_cast<size_t>(data), file.size()) << "block " << b;
        EXPECT_GE(data / 8, recorded - 44100) << "block " << b;
        EXPECT_LE(file.size(), 44 + 8 * static_cast<size_t>(recorded)) << "no markers yet, block " << b;
    }
    open_take(s, TakeOpen::close, 0);
    std::vector<uint8_t> closed = f.read_file(f.take_file(0));
    EXPECT_EQ(le32(closed, 40), 700 * 256 * 8);
    EXPECT_EQ(closed.size(), 44u + 700 * 256 * 8 + 24 + 40);
}

// Playback reads ahead in large pieces; whatever the order of the blocks
// (song position jumps back and forth, blocks across the end of the take),
// each gets exactly the frames at its position.
TEST(TakeFile, PlaybackGivesEachBlockItsFramesWhereverTheSongJumps) {
    TakeFixture f;
    record(f, 30000);
    ChannelStrip &s = f.machine->console.tracks[0];
    s.rec_mode = rec_play;
    open_take(s, TakeOpen::play, 0);
    ASSERT_EQ(s.take_length, 30000);
    const int32_t positions[] = {0, 256, 512, 100, 29900, 20000, 20256, 9000, 0, 29990, 15000, 14999, 29744};
    for (int32_t p : positions) {
        float out[2 * 256];
        read_take_block(s, p, out, 256);
        for (int i = 0; i < 256; ++i) {
            const float expected = p + i < 30000 ? static_cast<float>(p + i) : 0.0f;
            ASSERT_EQ(out[2 * i], expected) << "block at " << p << ", frame " << i;
            ASSERT_EQ(out[2 * i + 1], -expected) << "block at " << p << ", frame " << i;
        }
    }
}

// A take file is outside input: samples that are not finite play as 0, and
// values beyond 1000 times full scale are limited to it, before they reach
// the strip.
TEST(TakeFile, SamplesThatAreNotFiniteOrHugePlayAsZeroOrLimited) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float in[] = {nan, inf, -inf, 3e38f, -3e38f, 0.5f, 999.5f, -1000.0f, -2000.0f, 1e-40f};
    const float limit = max_take_value * 32768.0f;
    const float out[] = {0, 0, 0, limit, -limit, 16384.0f, 999.5f * 32768.0f, -limit, -limit, 1e-40f * 32768.0f};
    const int frames = 5;
    std::vector<uint8_t> take = handmade_take(frames, 8 * frames);
    std::memcpy(&take[44], in, sizeof in);
    TakeFixture f;
    f.write_file(f.take_file(0), take);
    ChannelStrip &s = f.machine->console.tracks[0];
    s.rec_mode = rec_play;
    open_take(s, TakeOpen::play, 0);
    float block[2 * frames];
    read_take_block(s, 0, block, frames);
    for (int i = 0; i < 2 * frames; ++i) EXPECT_EQ(block[i], out[i]) << "value " << in[i];
}

} // namespace
} // namespace corvane::test

namespace corvane::test {
namespace {

// A take recorded from a signal made of whole-number arithmetic only (no
// C-library functions), so that every build must write the same bytes: the
// native and the 32-bit Windows tests compare with the same stored file.
TEST(TakeFile, BytesMatchTheStoredTakeInEveryBuild) {
    TakeFixture f;
    ChannelStrip &s = f.machine->console.tracks[0];
    s.rec_mode = rec_record;
    open_take(s, TakeOpen::record, 4410);
    uint32_t x = 12345;
    float block[2 * 250];
    for (int b = 0; b < 12; ++b) {
        for (float &v : block) {
            x = x * 1664525u + 1013904223u;
            v = static_cast<float>(static_cast<int32_t>(x >> 8) - (1 << 23)) / 256.0f;
        }
        if (b == 3 || b == 7 || b == 8) drop_marker(f.machine->console, 0);
        process_take(s, block, 250);
    }
    open_take(s, TakeOpen::close, 0);
    std::vector<uint8_t> written = f.read_file(f.take_file(0));
    // CORVANE_WRITE_GOLDEN=1 stores a new reference (after a deliberate
    // change of the take format).
    if (std::getenv("CORVANE_WRITE_GOLDEN")) f.write_file(CORVANE_TAKE_GOLDEN, written);
    std::vector<uint8_t> stored = f.read_file(CORVANE_TAKE_GOLDEN);
    ASSERT_EQ(written.size(), 44u + 8u * 3000u + 24u + 40u * 3u);
    ASSERT_EQ(stored.size(), written.size()) << "stored take " << CORVANE_TAKE_GOLDEN;
    EXPECT_TRUE(written == stored);
}

} // namespace
} // namespace corvane::test
