// The record/play engine: takes recorded and played in step with the song,
// latency, Play versus PlayMix, and the transitions between the states.
#include "recording/record_play.h"

#include "console/timing.h"
#include "platform/platform.h"
#include "recording/take_file.h"
#include "recording/take_fixture.h"
#include "recording/wave_directory.h"
#include "support/test_host.h"
#if !defined(_WIN32)
#include "platform/posix/stand_ins.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <vector>
#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace corvane::test {
namespace {

constexpr int block = 256; // one block per tick in these tests

// The song's signal at song frame k: never zero, never repeating soon, and
// with full mantissas like real audio (playback tests a value's lowest bit
// for signal, which small whole numbers never have).
float source(int k, int channel) {
    return static_cast<float>(std::sin(k * 0.0137 + channel) * 9000.0 + 9100.0 + k * 1e-3);
}

// What the tick and the mix do for track t in one tick of `block` frames:
// an optional RecMode value, take bookkeeping, pending action, then the
// block through process_take while the transport runs.
struct Song {
    TakeFixture &f;
    int t = 0;
    bool tick(int rec_mode_value, bool running, int32_t song_frames, float *samples) {
        MixerMachine &m = *f.machine;
        m.console.transport_running = running;
        m.console.song_frames = song_frames;
        if (rec_mode_value >= 0) apply_rec_mode(m.console, m.host_port, t, rec_mode_value);
        follow_song_position(m.console, t);
        run_pending_take_action(m.console, m.host_port, t);
        return running && process_take(m.console.tracks[t], samples, block);
    }
};

void fill_source(float *samples, int first_frame) {
    for (int i = 0; i < block; ++i) {
        samples[2 * i] = source(first_frame + i, 0);
        samples[2 * i + 1] = source(first_frame + i, 1);
    }
}

// Records song frames 1000 .. 1000 + 4 blocks on track 0.
void record_four_blocks(TakeFixture &f) {
    Song song{f};
    float samples[2 * block];
    fill_source(samples, 1000);
    song.tick(rec_record, true, 1000, samples);
    for (int b = 1; b < 4; ++b) {
        fill_source(samples, 1000 + b * block);
        song.tick(-1, true, 1000 + b * block, samples);
    }
    song.tick(rec_off, true, 1000 + 4 * block, samples);
    ASSERT_EQ(f.machine->console.tracks[0].take_state, take_idle);
}

// Plays the take from song position 0 and returns, per song frame, the
// left value the block carried (NAN where process_take reported no signal).
std::vector<float> play_back(TakeFixture &f, int rec_mode, float live) {
    Song song{f};
    std::vector<float> heard;
    float samples[2 * block];
    for (int b = 0; b < 12; ++b) {
        for (float &v : samples) v = live;
        bool signal = song.tick(b == 0 ? rec_mode : -1, true, b * block, samples);
        for (int i = 0; i < block; ++i) heard.push_back(signal || rec_mode == rec_play_mix ? samples[2 * i] : NAN);
    }
    return heard;
}

TEST(RecordPlay, TakeStartsExactlyWhereItWasRecorded) {
    TakeFixture f;
    record_four_blocks(f);
    std::vector<float> heard = play_back(f, rec_play, 0.0f);
    for (int k = 0; k < static_cast<int>(heard.size()); ++k) {
        if (k < 1000 || k >= 1000 + 4 * block) {
            if (k < 768 || k >= 1024 + 4 * block) {
                EXPECT_TRUE(std::isnan(heard[k])) << k;
            } else if (!std::isnan(heard[k])) {
                EXPECT_EQ(heard[k], 0.0f) << k; // straddling blocks
            }
        } else {
            ASSERT_EQ(heard[k], source(k, 0)) << k;
        }
    }
}

TEST(RecordPlay, LatencyShiftsByTheRateOverAHundred) {
    struct Case {
        int32_t adjust, in_ms;
        int shift; // take frames read ahead of the song
    } cases[] = {
        {10, 1, 44100 / 100},
        {-10, 1, -44100 / 100}, // milliseconds at 44.1 kHz
        {10, 0, 10},
        {-10, 0, -10}, // counted in frames
    };
    for (const Case &c : cases) {
        TakeFixture f;
        record_four_blocks(f);
        ChannelStrip &s = f.machine->console.tracks[0];
        s.latency_adjust.store(c.adjust);
        s.latency_in_ms.store(c.in_ms);
        std::vector<float> heard = play_back(f, rec_play_mix, 0.0f);
        for (int k = 1450; k < 1560; ++k) // inside the take either way
            ASSERT_EQ(heard[k], source(k + c.shift, 0))
                << "latency " << c.adjust << (c.in_ms ? " ms" : " frames") << ", frame " << k;
    }
}

// Offsets at the ends of int32, in frames and in milliseconds (beyond
// what int32 frames can say): the take lies far outside the song, which
// hears its own input and nothing else.
TEST(RecordPlay, ExtremeLatencyPlaysNothing) {
    const struct {
        int32_t adjust, in_ms;
    } cases[] = {{INT32_MAX, 0}, {INT32_MIN, 0}, {INT32_MAX, 1}, {INT32_MIN, 1}, {100000000, 1}};
    for (const auto &c : cases) {
        TakeFixture f;
        record_four_blocks(f);
        ChannelStrip &s = f.machine->console.tracks[0];
        s.latency_adjust.store(c.adjust);
        s.latency_in_ms.store(c.in_ms);
        std::vector<float> heard = play_back(f, rec_play_mix, 0.0f);
        for (size_t k = 0; k < heard.size(); ++k)
            ASSERT_EQ(heard[k], 0.0f) << "latency " << c.adjust << (c.in_ms ? " ms" : " frames") << ", frame " << k;
    }
}

TEST(RecordPlay, PlayReplacesAndPlayMixAdds) {
    TakeFixture f;
    record_four_blocks(f);
    std::vector<float> replaced = play_back(f, rec_play, 5.0f);
    TakeFixture g;
    record_four_blocks(g);
    std::vector<float> mixed = play_back(g, rec_play_mix, 5.0f);
    for (int k = 1024; k < 1000 + 4 * block; ++k) {
        EXPECT_EQ(replaced[k], source(k, 0));
        EXPECT_EQ(mixed[k], source(k, 0) + 5.0f);
    }
    // Outside the take Play reports no signal (the mix then drops the live
    // input) while PlayMix leaves the live input as it was.
    EXPECT_TRUE(std::isnan(replaced[100]));
    EXPECT_EQ(mixed[100], 5.0f);
}

TEST(RecordPlay, StateTransitions) {
    struct Step {
        int rec_mode;     // value in this tick, -1 none
        bool running;     // transport
        int state;        // take_state after the tick
        int32_t position; // take_position after the tick, -1 unchecked
    };
    struct Case {
        const char *what;
        std::vector<Step> steps;
    } cases[] = {
        {"record arms and starts with the transport",
         {{rec_record, false, take_idle, -1}, {-1, true, take_recording, block}}},
        {"a stopped transport writes nothing but keeps the take",
         {{rec_record, true, take_recording, block},
          {-1, false, take_recording, block},
          {-1, true, take_recording, 2 * block}}},
        {"RecMode 0 closes at once", {{rec_record, true, take_recording, block}, {rec_off, false, take_idle, -1}}},
        {"record then play: the take reopens for playing",
         {{rec_record, true, take_recording, block},
          {rec_play, false, take_recording, -1},
          {-1, true, take_playing, -1}}},
        {"play then record: a new recording replaces the take",
         {{rec_record, true, take_recording, block},
          {rec_play, true, take_playing, -1},
          {rec_record, true, take_recording, block}}},
        {"play then off",
         {{rec_record, true, take_recording, block},
          {rec_play_mix, true, take_playing, -1},
          {rec_off, true, take_idle, -1}}},
    };
    for (const Case &c : cases) {
        TakeFixture f;
        Song song{f};
        float samples[2 * block];
        int32_t frames = 0;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step &st = c.steps[i];
            fill_source(samples, frames);
            song.tick(st.rec_mode, st.running, frames, samples);
            if (st.running) frames += block;
            const ChannelStrip &s = f.machine->console.tracks[0];
            EXPECT_EQ(s.take_state, st.state) << c.what << ", step " << i;
            if (st.position >= 0) {
                EXPECT_EQ(s.take_position, st.position) << c.what << ", step " << i;
            }
        }
    }
}

// A companion file can hold any start frame: the take position then wraps
// like the song position it follows (never a signed overflow), the take
// stays silent outside its frames and the block is left as it was.
TEST(RecordPlay, AnyCompanionStartFollowsTheSongWithoutOverflow) {
    struct Case {
        int32_t start;       // in the companion file
        int32_t song_frames; // of the tick
        int32_t position;    // take_position after the tick's block
    } cases[] = {
        {INT32_MIN, 1000, static_cast<int32_t>(1000u + 0x80000000u + block)},
        {-(INT32_MAX - 100), 0, static_cast<int32_t>(static_cast<uint32_t>(INT32_MAX - 100) + block)},
        {INT32_MAX, -block, static_cast<int32_t>(static_cast<uint32_t>(-block) - INT32_MAX + block)},
    };
    for (const Case &c : cases) {
        TakeFixture f;
        record_four_blocks(f);
        std::vector<uint8_t> start(4);
        for (int i = 0; i < 4; ++i) start[i] = static_cast<uint8_t>(static_cast<uint32_t>(c.start) >> (8 * i));
        f.write_file(f.take_file(0) + ".start", start);
        Song song{f};
        float samples[2 * block] = {};
        song.tick(rec_play, true, 0, samples); // opens the take at song frame 0
        for (float &v : samples) v = 3.0f;
        EXPECT_FALSE(song.tick(-1, true, c.song_frames, samples)) << c.start;
        EXPECT_EQ(f.machine->console.tracks[0].take_position, c.position) << c.start;
        for (float v : samples) ASSERT_EQ(v, 3.0f) << c.start;
    }
}

TEST(RecordPlay, DestroyClosesEveryTakeAndCompletesRecordings) {
    TakeFixture f;
    Song song{f};
    float samples[2 * block] = {};
    song.tick(rec_record, true, 0, samples);
    std::string path = f.take_file(0);
    f.machine->destroy(1);
    f.machine = new MixerMachine; // the fixture destroys this one
    std::vector<uint8_t> b = f.read_file(path);
    EXPECT_EQ(le32(b, 40), 8 * block);
    EXPECT_EQ(le32(b, 4), 8 * block + 36);
}

TEST(RecordPlay, RecordWithoutDirectoryAsksOnTheUserInterfaceThread) {
    TakeFixture f;
    f.machine->console.wave_dir_set.store(false);
    Song song{f};
    float samples[2 * block] = {};
    song.tick(rec_record, true, 0, samples);
    const ChannelStrip &s = f.machine->console.tracks[0];
    EXPECT_EQ(s.take_state, take_idle);
    EXPECT_TRUE(f.machine->console.directory_question_posted.load());
    EXPECT_NE(f.machine->console.directory_requests.load() & 1u, 0u);
}

#if !defined(_WIN32)
// The question a Record request without a directory posts: it runs on the
// user-interface thread, and RecMode goes back to Off through the host when
// the user cancels, or is entered again as Record when a directory is
// chosen, so that the next running tick starts the recording.
TEST(RecordPlay, TheDirectoryQuestionAnswersThroughTheHost) {
    platform::stand_in::reset();
    platform::run_posted_tasks(); // nothing left over from other tests
    Console c(2);
    c.host.transport = 1;
    const ParameterChange off{2, 1, track_rec_mode, rec_off}, record{2, 1, track_rec_mode, rec_record};

    c.set(2, 1, track_rec_mode, rec_record);
    c.tick();
    EXPECT_TRUE(platform::stand_in::ui_records().empty()) << "no dialog on the audio thread";
    platform::stand_in::push_answer("open", "cancel");
    EXPECT_EQ(platform::run_posted_tasks(), 1);
    ASSERT_EQ(platform::stand_in::ui_records().size(), 1u);
    EXPECT_EQ(platform::stand_in::ui_records()[0].caption, "Select directory");
    ASSERT_EQ(c.host.parameter_changes.size(), 1u);
    EXPECT_EQ(c.host.parameter_changes[0], off);
    EXPECT_FALSE(c.machine->console.directory_question_posted.load());
    c.tick(); // RecMode 0 arrives
    EXPECT_EQ(c.machine->console.tracks[1].take_state, take_idle);

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("corvane-question-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    c.set(2, 1, track_rec_mode, rec_record);
    c.tick();
    platform::stand_in::push_answer("open", (dir / "anything").string());
    EXPECT_EQ(platform::run_posted_tasks(), 1);
    ASSERT_EQ(c.host.parameter_changes.size(), 2u);
    EXPECT_EQ(c.host.parameter_changes[1], record);
    c.tick(); // Record again, now with a directory: recording starts
    EXPECT_EQ(c.machine->console.tracks[1].take_state, take_recording);
    EXPECT_TRUE(std::filesystem::exists(dir / "track1.wav"));
    c.set(2, 1, track_rec_mode, rec_off);
    c.tick();
    std::filesystem::remove_all(dir);
}
#endif

// A take file is outside input: a take holding a NaN, infinities and 3e38
// among its 70,000 frames, played on a track with its input gain, all three
// EQ bands and distortion turned up, gives only finite output (the EQ's
// filter states would carry a single non-finite value into every later
// block).
TEST(RecordPlay, ATakeWithNonFiniteSamplesPlaysFiniteThroughTheStrip) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("corvane-nonfinite-" + std::to_string(std::random_device()()));
    fs::create_directories(dir);
    const int frames = 70000;
    std::vector<float> samples(2 * frames);
    for (int k = 0; k < frames; ++k) samples[2 * k] = samples[2 * k + 1] = static_cast<float>(std::sin(k * 0.05) * 0.3);
    samples[2 * 1000] = std::numeric_limits<float>::quiet_NaN();
    samples[2 * 20000 + 1] = std::numeric_limits<float>::infinity();
    samples[2 * 30000] = -std::numeric_limits<float>::infinity();
    samples[2 * 40000] = 3e38f;
    samples[2 * 50000 + 1] = -3e38f;
    std::vector<uint8_t> take(44 + 8 * frames, 0);
    std::memcpy(&take[0], "RIFF", 4);
    std::memcpy(&take[36], "data", 4);
    const uint32_t data = 8 * frames;
    for (int i = 0; i < 4; ++i) take[40 + i] = static_cast<uint8_t>(data >> (8 * i));
    std::memcpy(&take[44], samples.data(), 8 * frames);
    {
        std::FILE *file = std::fopen((dir / "track0.wav").string().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(take.data(), 1, take.size(), file), take.size());
        std::fclose(file);
    }

    Console c(2);
    ASSERT_TRUE(set_wave_directory(c.machine->console, dir.string().c_str()));
    c.host.transport = 1;
    const int level = 0, pan = 6, eq_low = 7, eq_mid = 8, eq_high = 10, rec_mode = 12, gain = 14, distortion = 15;
    c.set(1, 0, 0, 10000); // master level
    c.set(2, 0, level, 10000);
    c.set(2, 0, pan, 64);
    for (int p : {gain, eq_low, eq_mid, eq_high}) c.set(2, 0, p, 128);
    c.set(2, 0, distortion, 100);
    c.set(2, 0, rec_mode, rec_play);
    int non_finite = 0, audible = 0;
    float out[2 * 256];
    for (int tick = 0; tick < 14; ++tick) {
        c.host.position = tick;
        c.tick();
        for (int done = 0; done < 5512;) {
            const int n = std::min(256, 5512 - done);
            c.work(out, n);
            for (int i = 0; i < 2 * n; ++i) {
                non_finite += !std::isfinite(out[i]);
                audible += std::isfinite(out[i]) && std::fabs(out[i]) > 100.0f;
            }
            done += n;
        }
    }
    EXPECT_EQ(c.machine->console.tracks[0].take_state, take_playing);
    EXPECT_EQ(non_finite, 0);
    EXPECT_GT(audible, 2 * 60000); // the take is heard
    c.set(2, 0, rec_mode, rec_off);
    c.tick();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

TEST(RecordPlay, RecordInfoTexts) {
    ChannelStrip s;
    char buffer[96];
    const char *expected[] = {"Not enabled",
                              "No directory set",
                              "Failed to open recordfile (play)",
                              nullptr,
                              "Failed to open recordfile (record)",
                              "Recording",
                              "Unknown"};
    for (int status = 0; status <= 6; ++status) {
        if (!expected[status]) continue;
        s.take_status.store(status);
        EXPECT_STREQ(record_info_text(s, false, buffer, sizeof buffer), expected[status]);
    }
    process_timing().samples_per_tick.store(1000);
    s.take_status.store(3);
    s.take_length = 2500;
    s.take_start = 12000;
    EXPECT_STREQ(record_info_text(s, false, buffer, sizeof buffer), "Playing: length: 2.5 ticks\r\nStart: 12.0 ticks");
    EXPECT_STREQ(record_info_text(s, true, buffer, sizeof buffer), "N/A");
}

} // namespace
} // namespace corvane::test
