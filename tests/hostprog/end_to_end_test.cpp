// corvane-host run as a program: on the real machine library (lifecycle,
// song data round trip, the demo), and on the probe machine (value-block
// delivery, the render path, MIDI out, refusals).
#include "wav_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace corvane::hostprog {
namespace {

namespace fs = std::filesystem;

struct HostRun {
    int exit_code = -1;
    std::string output; // stdout and stderr
};

HostRun run_host(const std::string &arguments) {
    HostRun r;
    std::string command = std::string("'") + CORVANE_HOST_BINARY + "' " + arguments + " 2>&1";
    FILE *p = popen(command.c_str(), "r");
    if (!p) return r;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.output.append(buffer, got);
    int status = pclose(p);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// The first output line that starts with `prefix` after leading spaces.
std::string line_of(const std::string &text, const std::string &prefix) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos && line.compare(first, prefix.size(), prefix) == 0) return line;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return {};
}

std::vector<uint8_t> file_bytes(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class HostProgram : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("hostprog-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string path(const std::string &name) const { return (dir / name).string(); }
    static std::string machine() { return CORVANE_MACHINE_LIBRARY; }
    static std::string probe() { return CORVANE_PROBE_LIBRARY; }
    fs::path dir;
};

TEST_F(HostProgram, DrivesTheMachineThroughItsLifecycle) {
    HostRun r = run_host("run " + machine() + " --tracks 8 --ticks 24 --block 100 --save " + path("song.bin") +
                         " --input drums:gen:pulse:track=2 --input pad:gen:pad:stereo:track=5 --param 3:2.Level=8000"
                         " --command 1@4 --midi 6:0:7:100");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "8 tracks, 44100 Hz, 126 bpm, 4 ticks per beat, 5250 samples per tick"));
    EXPECT_TRUE(contains(r.output, "extended interface registered")) << r.output;
    EXPECT_TRUE(contains(r.output, "tick 0: connected drums (mono")) << r.output;
    EXPECT_TRUE(contains(r.output, "tick 4: command 1 \"About...\"")) << r.output;
    // 5250 frames per tick in blocks of at most 100: 53 blocks a tick.
    EXPECT_TRUE(contains(r.output, "24 ticks, 126000 frames in 1272 blocks")) << r.output;
    EXPECT_TRUE(fs::file_size(dir / "song.bin") >= 8u);
}

TEST_F(HostProgram, SongDataSurvivesSaveAndLoad) {
    const std::string inputs = " --tracks 8 --ticks 4 --input a:gen:sine:220:track=3 --input b:gen:noise:track=6";
    HostRun first = run_host("run " + machine() + inputs + " --save " + path("a.bin"));
    ASSERT_EQ(first.exit_code, 0) << first.output;
    // Reloaded: the saved inputs are adopted, nobody is asked for a track.
    HostRun second = run_host("run " + machine() + inputs + " --load " + path("a.bin") + " --save " + path("b.bin"));
    ASSERT_EQ(second.exit_code, 0) << second.output;
    std::vector<uint8_t> a = file_bytes(dir / "a.bin"), b = file_bytes(dir / "b.bin");
    ASSERT_GE(a.size(), 8u + 2 * 76);
    // The input list at the head: marker 1000, two records of 76 bytes. A
    // record's first four bytes hold the host's handle of that run (ignored
    // when read); everything else must come back as it was.
    EXPECT_EQ(a[0] | a[1] << 8, 1000);
    EXPECT_EQ(a[4], 2);
    EXPECT_EQ(a[8 + 72], 3) << "first input's track";
    EXPECT_EQ(a[8 + 76 + 72], 6) << "second input's track";
    for (size_t r = 0; r < 2; ++r)
        for (size_t i = 0; i < 4; ++i) a[8 + 76 * r + i] = b[8 + 76 * r + i] = 0;
    EXPECT_EQ(a, b);
    EXPECT_TRUE(contains(second.output, "init read " + std::to_string(a.size()) + " of " + std::to_string(a.size())))
        << second.output;
    EXPECT_FALSE(contains(second.output, "asked for")) << second.output;
}

TEST_F(HostProgram, ValuesEnteredByTheMachineArriveAtTheNextTick) {
    HostRun r = run_host("run " + probe() +
                         " --tracks 3 --ticks 4 --param 0:Volume=700 --param 0:2.Ev=1"
                         " --param 2:0.Level=42");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    // The first tick carries every state parameter (defaults, Volume as
    // given) and the event entered for it; the probe's Switch is an event.
    EXPECT_TRUE(contains(r.output, "probe: tick 0 rate 44100 spt 5250 position 0 playing 1 row: Volume=700 0.Level=100 "
                                   "1.Level=100 2.Level=100 2.Ev=1"))
        << r.output;
    EXPECT_TRUE(contains(r.output, "probe: tick 1 rate 44100 spt 5250 position 1 playing 1 row: (none)"));
    EXPECT_TRUE(contains(r.output, "tick 1: machine entered 1.Level = 1234 (group 2, track 1, parameter 0)"));
    EXPECT_TRUE(contains(r.output, "tick 1: machine entered Volume = 777"));
    // Entered during tick 1, delivered with tick 2's row, then gone.
    EXPECT_TRUE(contains(
        r.output, "probe: tick 2 rate 44100 spt 5250 position 2 playing 1 row: Volume=777 0.Level=42 1.Level=1234"))
        << r.output;
    EXPECT_TRUE(contains(r.output, "probe: tick 3 rate 44100 spt 5250 position 3 playing 1 row: (none)"));
    EXPECT_TRUE(contains(r.output, "2 parameter changes entered by the machine"));
}

TEST_F(HostProgram, RecordsTakesIntoTheWaveDirectoryWithTheTransport) {
    // The wave directory is chosen through the (scripted) directory dialog;
    // track 1 records while the transport runs (ticks 4-15 and 20-29, with a
    // stop between), with two markers, and closes on RecMode 0.
    fs::create_directories(dir / "takes");
    const std::string script = path("record.txt");
    std::ofstream(script) << "song tracks=4 ticks=34\n"
                          << "input synth gen:sine:220 stereo track=1\n"
                          << "ui open " << path("takes") << "/anything\n"
                          << "@0 command=0\nstop\n@2 1.RecMode=1\n@4 start\n@8 1.Marker=1\n@12 1.Marker=1\n"
                          << "@16 stop\n@20 start\n@30 1.RecMode=0\n";
    HostRun r = run_host("run " + machine() + " --script " + script);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::vector<uint8_t> take = file_bytes(dir / "takes" / "track1.wav");
    ASSERT_GE(take.size(), 44u) << r.output;
    auto le32 = [&](size_t o) {
        return static_cast<int32_t>(take[o] | take[o + 1] << 8 | take[o + 2] << 16 |
                                    static_cast<uint32_t>(take[o + 3]) << 24);
    };
    // Ticks 4-15, the one tick after a stop that still counts as running
    // (16), and 20-29.
    const int32_t frames_per_tick = 5250, running_ticks = 12 + 1 + 10;
    EXPECT_EQ(le32(40), running_ticks * frames_per_tick * 8);                     // nothing written while stopped
    EXPECT_EQ(take.size(), 44u + static_cast<size_t>(le32(40)) + 24u + 40u * 2u); // two markers
    EXPECT_EQ(le32(4), le32(40) + 36 + 104);
    EXPECT_EQ(file_bytes(dir / "takes" / "track1.wav.start").size(), 4u);
    EXPECT_FALSE(fs::exists(dir / "takes" / "track0.wav"));
}

// A host that dies while recording leaves a take that is a valid WAV
// holding all but the last second of what was recorded: corvane-host is
// killed (SIGKILL, no clean-up of any kind) in the middle of a long
// recording, and the take is read as it was left.
TEST_F(HostProgram, AKilledRecordingLeavesAReadableTake) {
    fs::create_directories(dir / "takes");
    const std::string script = path("long.txt");
    std::ofstream(script) << "song tracks=4 ticks=1008\n" // two minutes at 44.1 kHz
                          << "input synth gen:sine:220 stereo track=1\n"
                          << "ui open " << path("takes") << "/anything\n"
                          << "@0 command=0\n@1 1.RecMode=1\n";
    const std::string host = CORVANE_HOST_BINARY, lib = machine(), script_arg = script;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execl(host.c_str(), host.c_str(), "run", lib.c_str(), "--script", script_arg.c_str(),
              static_cast<char *>(nullptr));
        _exit(127);
    }
    const fs::path take = dir / "takes" / "track1.wav";
    bool alive_at_kill = false;
    for (int wait = 0; wait < 60000; ++wait) {
        std::error_code ec;
        if (fs::exists(take, ec) && fs::file_size(take, ec) >= 4u << 20) {
            alive_at_kill = waitpid(pid, nullptr, WNOHANG) == 0;
            break;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) break;
        usleep(1000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ASSERT_TRUE(alive_at_kill) << "the recording ended before it could be interrupted";

    std::vector<uint8_t> bytes = file_bytes(take);
    ASSERT_GE(bytes.size(), 44u);
    auto le32 = [&](size_t o) {
        return static_cast<uint32_t>(bytes[o] | bytes[o + 1] << 8 | bytes[o + 2] << 16 |
                                     static_cast<uint32_t>(bytes[o + 3]) << 24);
    };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    const uint32_t data = le32(40);
    const size_t frames_in_file = (bytes.size() - 44) / 8;
    EXPECT_EQ(le32(4), data + 36);
    EXPECT_EQ(data % 8, 0u);
    EXPECT_LE(44u + data, bytes.size());
    EXPECT_GT(data, 0u);
    EXPECT_LE(frames_in_file - data / 8, 44100u) << "at most the last second is not in the header's size";
    // The frames the header holds are the recorded sine.
    float peak = 0;
    for (size_t k = 0; k < data / 8; k += 101) {
        float left;
        std::memcpy(&left, &bytes[44 + 8 * k], 4);
        ASSERT_TRUE(std::isfinite(left)) << k;
        peak = std::max(peak, std::fabs(left));
    }
    EXPECT_GT(peak, 0.01f);
    EXPECT_LE(peak, 1.0f);
}

TEST_F(HostProgram, SongClockFollowsTheTransport) {
    const std::string script = path("clock.txt");
    std::ofstream(script) << "@0 stop\n@2 start\n@3 position=10\n";
    HostRun r = run_host("run " + probe() + " --ticks 5 --script " + script);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "probe: tick 0 rate 44100 spt 5250 position 0 playing 0"));
    EXPECT_TRUE(contains(r.output, "probe: tick 1 rate 44100 spt 5250 position 0 playing 0"));
    EXPECT_TRUE(contains(r.output, "probe: tick 2 rate 44100 spt 5250 position 0 playing 1"));
    EXPECT_TRUE(contains(r.output, "probe: tick 3 rate 44100 spt 5250 position 10 playing 1"));
    EXPECT_TRUE(contains(r.output, "probe: tick 4 rate 44100 spt 5250 position 11 playing 1"));
}

TEST_F(HostProgram, RenderFeedsInputsAndWritesTheMixScaledToOne) {
    // A 16-bit source: the probe passes its input through, so the mix holds
    // the same samples, converted from the machine's scale back to +-1.0.
    HostRun gen = run_host("generate gen:bass:-6 " + path("bass.wav") + " --seconds 1 --format pcm16");
    ASSERT_EQ(gen.exit_code, 0) << gen.output;
    HostRun r = run_host("render " + probe() + " --out " + path("mix.wav") +
                         " --tracks 2 --ticks 8 --bpm 120 --tpb 4 --input 0=" + path("bass.wav") +
                         " --input 1=gen:silence --input gen:sine:1000:-12:amp=0.5");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    AudioData source, mix;
    std::string error;
    ASSERT_TRUE(read_wav(path("bass.wav"), &source, &error)) << error;
    ASSERT_TRUE(read_wav(path("mix.wav"), &mix, &error)) << error;
    ASSERT_EQ(mix.channels, 2);
    ASSERT_EQ(mix.rate, 44100);
    ASSERT_EQ(mix.frames(), 8u * 5512u);
    // The sine at -12 dBFS with amplitude 0.5 sits under the bass: compare
    // against the sum the host should have fed.
    double worst = 0;
    for (size_t i = 0; i < mix.frames(); ++i) {
        double sine = 0.5 * std::pow(10.0, -12 / 20.0) * std::sin(2 * 3.14159265358979323846 * 1000.0 * i / 44100.0);
        double expected = (i < source.frames() ? source.samples[i] : 0.0) + sine;
        worst = std::max(worst, std::fabs(mix.samples[2 * i] - expected));
        ASSERT_EQ(mix.samples[2 * i], mix.samples[2 * i + 1]) << "mono on both channels, frame " << i;
    }
    EXPECT_LT(worst, 2e-6);
    // The third input has no track of its own: nobody is asked, it feeds track 0.
    EXPECT_FALSE(line_of(r.output, "track 0 (in0+in2) ").empty()) << r.output;
    EXPECT_TRUE(contains(line_of(r.output, "track 1 (in1) "), "peak     -inf  rms     -inf")) << r.output;
    EXPECT_TRUE(contains(r.output, "master by section of 16 ticks:")) << r.output;
}

TEST_F(HostProgram, SummaryGivesPeakAndRmsInDecibels) {
    HostRun r = run_host("render " + probe() + " --out " + path("sine.wav") + " --ticks 16 --input 0=gen:sine:1000:-6");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    // A sine of peak -6 dBFS has its RMS 3.01 dB lower.
    EXPECT_TRUE(contains(line_of(r.output, "track 0 (in0) "), "peak    -6.00  rms    -9.01")) << r.output;
    EXPECT_TRUE(contains(line_of(r.output, "master "), "peak    -6.00  rms    -9.01")) << r.output;
}

TEST_F(HostProgram, MidiInIsDeliveredAndMidiOutPrinted) {
    HostRun r = run_host("run " + probe() + " --ticks 3 --midi 1:2:7:100");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "tick 1: midi in channel 2 cc 7 value 100"));
    EXPECT_TRUE(contains(r.output, "tick 1: midi out device 0: B2 07 64")) << r.output;
    EXPECT_TRUE(contains(r.output, "1 MIDI message sent"));
}

TEST_F(HostProgram, ConnectionsFollowTheScript) {
    const std::string script = path("connections.txt");
    std::ofstream(script) << "input a gen:noise mono\ninput b gen:sine:100 at=never\n"
                             "@1 connect=b\n@2 rename=a:c channels=b:stereo\n@3 disconnect=c\n";
    HostRun r = run_host("run " + probe() + " --ticks 4 --script " + script);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const char *in_order[] = {"probe: add_input a mono", "probe: add_input b mono", "probe: rename_input a c",
                              "probe: set_input_channels b stereo", "probe: delete_input c"};
    size_t at = 0;
    for (const char *line : in_order) {
        size_t found = r.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << r.output;
        at = found;
    }
}

// Everything the host refuses: before the machine is created, with one
// line that says why, exit code 2, and nothing written.
TEST_F(HostProgram, RefusesWhatItCannotPlayWithOneLineAndWritesNothing) {
    ASSERT_EQ(run_host("generate gen:noise " + path("48k.wav") + " --rate 48000 --seconds 0.1").exit_code, 0);
    ASSERT_EQ(run_host("generate gen:bass " + path("in.wav") + " --seconds 0.1").exit_code, 0);
    const std::vector<uint8_t> input_before = file_bytes(dir / "in.wav");
    auto script = [&](const std::string &name, const std::string &text) {
        std::ofstream(path(name)) << text;
        return path(name);
    };
    const std::string out = " --out " + path("x.wav");
    const std::string render = "render " + probe() + out;
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        // Tracks beyond the track count in effect.
        {render + " --tracks 2 --input 5=gen:sine:440",
         "--input in5 feeds track 5, but the song has 2 tracks (0 to 1)"},
        {render + " --tracks 2 --script " + script("t.txt", "\n@4 3.Level=5\n"),
         "t.txt:2: 3.Level: track 3 is not in use: the song has 2 tracks (0 to 1) at tick 4"},
        {render + " --tracks 2 --param 1:2.Level=5", "--param 1:2.Level: track 2 is not in use"},
        {render + " --script " + script("n.txt", "input a gen:pad track=1\n@0 tracks=1\n"),
         "n.txt:1: input a feeds track 1, but the song has 1 track (track 0) when it connects at tick 0"},
        {render + " --script " + script("u.txt", "@3 tracks=2\n@5 tracks=9\n"),
         "u.txt:2: tracks=9: the machine takes 1 to 4 tracks, not 9"},
        {render + " --tracks 9", "the machine takes 1 to 4 tracks, not 9"},
        {render + " --tracks 0", "the machine takes 1 to 4 tracks, not 0"},
        {render + " --inputs-answer in0=3 --input gen:pad", "--input in0 feeds track 3, but the song has 1 track"},
        // Connections that name no input, renames followed.
        {render + " --script " + script("c.txt", "input a gen:pad\n@1 rename=a:b\n@2 connect=a\n"),
         "c.txt:3: connect=a: no input named \"a\" at tick 2"},
        {render + " --script " + script("d.txt", "input a gen:pad at=never\n@2 disconnect=a\n"),
         "d.txt:2: disconnect=a: \"a\" is not connected at tick 2"},
        // Output that would destroy the song's own files, or cannot be written.
        {"render " + probe() + " --out " + path("in.wav") + " --input 0=" + path("in.wav"),
         "is one of the song's own files"},
        {"render " + probe() + " --out " + path("t.txt") + " --script " + path("t.txt"),
         "is one of the song's own files"},
        {"render " + probe() + " --out - --input gen:pad", "--out -: the mix cannot go to standard output"},
        {"generate gen:pad -", "cannot go to standard output"},
        // Lengths no song has.
        {render + " --ticks 20000000", "too long: 20000000 ticks are"},
        {"generate gen:pad " + path("x.wav") + " --seconds 100000", "--seconds: too long"},
        // Scripts: the file and line, honest words.
        {render + " --script " + script("k.txt", "song tempo=3\n"), "k.txt:1: unknown key \"tempo\""},
        {render + " --script " + script("v.txt", "\n\n@2 Volume=5000\n"), "v.txt:3: Volume takes 0 to 1000, not 5000"},
        {render + " --param 0:Loudness=1", "--param 0:Loudness: the machine has no parameter \"Loudness\""},
        {render + " --input " + path("48k.wav"), "has a sample rate of 48000 Hz, the song runs at 44100 Hz"},
        // The command line.
        {render + " --block 300", "--block: needs a whole number from 1 to 256, not \"300\" (try --help)"},
        {render + " --loudest", "--loudest (try --help)"},
        {"render " + probe(), "render needs --out FILE.wav (try --help)"},
        {"mix " + probe(), "unknown command \"mix\" (info, run, render, demo, generate) (try --help)"},
    };
    for (const Case &c : cases) {
        HostRun r = run_host(c.arguments);
        EXPECT_EQ(r.exit_code, 2) << c.arguments << "\n" << r.output;
        EXPECT_TRUE(contains(r.output, c.message)) << c.arguments << "\n" << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c.arguments << "\n" << r.output;
        EXPECT_FALSE(fs::exists(dir / "x.wav")) << c.arguments;
        EXPECT_EQ(file_bytes(dir / "in.wav"), input_before) << c.arguments;
    }
    // A library that does not load is the machine's failure, not the song's.
    HostRun missing = run_host("run " + path("missing.so"));
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_TRUE(contains(missing.output, "cannot load machine library")) << missing.output;
}

TEST_F(HostProgram, InstallFolderHoldsTheMachineAndBuzzPathPointsThere) {
    const std::string registry = path("registry.txt");
    HostRun r = run_host("run " + machine() + " --ticks 2 --install-folder " + path("buzz"));
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(fs::exists(dir / "buzz" / "Gear" / "Effects" / fs::path(machine()).filename()));
    // Companions and the skin, under the names the machine loads, when the build made them.
    const fs::path bin = fs::path(CORVANE_HOST_BINARY).parent_path();
    if (fs::exists(bin / "standins" / "auxbus.so")) {
        EXPECT_TRUE(fs::exists(dir / "buzz" / "auxbus.so"));
    }
    if (fs::exists(bin / "standins" / "Machines.so")) {
        EXPECT_TRUE(fs::exists(dir / "buzz" / "Gear" / "Machines.so"));
    }
    if (fs::exists(bin.parent_path() / "skin" / "corvane.gfx")) {
        EXPECT_TRUE(fs::exists(dir / "buzz" / "Gear" / "Effects" / "corvane.gfx"));
    }
    EXPECT_TRUE(contains(r.output, "BuzzPath = " + (dir / "buzz").string())) << r.output;
    std::ifstream in(dir / "buzz" / "corvane-registry.txt");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(contains(text, "Software\\Jeskola\\Buzz\\Settings\tBuzzPath\tsz\t" + (dir / "buzz").string())) << text;
}

// Width and height from a PNG's header; 0 x 0 when the file is no PNG.
std::pair<uint32_t, uint32_t> png_size(const std::vector<uint8_t> &png) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (png.size() < 24 || !std::equal(signature, signature + 8, png.begin())) return {0, 0};
    auto word = [&](size_t at) {
        return uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
    };
    return {word(16), word(20)};
}

TEST_F(HostProgram, SnapshotsPictureTheWindowAfterTheirTicks) {
    const std::string song = " --tracks 4 --ticks 12 --input 0=gen:pulse --param 6:0.Level=15000";
    HostRun r = run_host("render " + machine() + " --out " + path("m.wav") + song + " --install-folder " +
                         path("buzz") + " --snapshot 3:" + path("a.png") + " --snapshot 11:" + path("b.png"));
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "tick 3: window picture " + path("a.png"))) << r.output;
    const std::vector<uint8_t> a = file_bytes(dir / "a.png"), b = file_bytes(dir / "b.png");
    const auto size = png_size(a);
    EXPECT_GT(size.first, 400u);
    EXPECT_GT(size.second, 400u);
    EXPECT_EQ(png_size(b), size);
    EXPECT_NE(a, b) << "the fader moved and the meters with it";

    // Without a skin the machine has no window; past the song's end nothing
    // is played at all.
    HostRun none =
        run_host("render " + machine() + " --out " + path("n.wav") + song + " --snapshot 1:" + path("n.png"));
    EXPECT_EQ(none.exit_code, 1) << none.output;
    EXPECT_TRUE(contains(none.output, "the machine has no window")) << none.output;
    HostRun late =
        run_host("render " + machine() + " --out " + path("l.wav") + song + " --snapshot 12:" + path("l.png"));
    EXPECT_EQ(late.exit_code, 2) << late.output;
    EXPECT_FALSE(fs::exists(dir / "l.wav"));
}

TEST_F(HostProgram, BlocksAnsweredSilentAreWrittenAsSilence) {
    // A sine on the only track, the master closed at tick 8: once the
    // machine answers "no output" the mix holds digital silence.
    HostRun r = run_host("render " + machine() + " --out " + path("fade.wav") +
                         " --tracks 1 --ticks 16 --input 0=gen:sine:440:-6 --param 8:Master=0");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    AudioData mix;
    std::string error;
    ASSERT_TRUE(read_wav(path("fade.wav"), &mix, &error)) << error;
    ASSERT_EQ(mix.frames(), 16u * 5250u);
    auto peak = [&](size_t first_tick, size_t ticks) {
        float p = 0;
        for (size_t i = first_tick * 5250 * 2; i < (first_tick + ticks) * 5250 * 2; ++i)
            p = std::max(p, std::fabs(mix.samples[i]));
        return p;
    };
    EXPECT_GT(peak(4, 4), 0.1f) << "the sine before the master closes";
    // Tick 8 glides the master to 0: its last block still carries the end of
    // the fade, ramped down (no step to silence)...
    float tail = 0, before = 0;
    for (size_t i = (9 * 5250 - 100) * 2; i < 9 * 5250 * 2; ++i) tail = std::max(tail, std::fabs(mix.samples[i]));
    for (size_t i = (9 * 5250 - 600) * 2; i < (9 * 5250 - 500) * 2; ++i)
        before = std::max(before, std::fabs(mix.samples[i]));
    EXPECT_GT(tail, 0.0f) << "the fade's last block";
    EXPECT_LT(tail, before) << "falling towards 0";
    // ...and from tick 9 on the machine answers "no output": digital silence.
    EXPECT_EQ(peak(9, 7), 0.0f) << "digital silence after it closed";
    EXPECT_TRUE(contains(r.output, "answered silent and written as silence")) << r.output;
    EXPECT_FALSE(contains(r.output, " 0 answered silent")) << r.output;
}

TEST_F(HostProgram, InfoSaysWhatTheValuesMean) {
    HostRun r = run_host("info " + machine());
    ASSERT_EQ(r.exit_code, 0) << r.output;
    // The line under each parameter, from the machine's describe_value.
    auto values_of = [&](const std::string &group, const std::string &name) {
        std::string row = line_of(r.output, group + " ");
        size_t at = r.output.find("  " + group);
        for (; at != std::string::npos; at = r.output.find("  " + group, at + 1)) {
            size_t end = r.output.find('\n', at);
            std::string line = r.output.substr(at, end - at);
            if (line.find(" " + name + " ") == std::string::npos) continue;
            size_t next = r.output.find('\n', end + 1);
            return r.output.substr(end + 1, next - end - 1);
        }
        return std::string();
    };
    EXPECT_TRUE(contains(values_of("glob ", "Master"), "15000 = \"24.00 dB\"")) << r.output;
    EXPECT_TRUE(contains(values_of("track", "Level"), "0 = \"-inf dB\"")) << values_of("track", "Level");
    EXPECT_TRUE(contains(values_of("track", "Level"), "15000 = \"6.02 dB\""));
    EXPECT_TRUE(contains(values_of("track", "Aux1"), "24576 = \"0.00 dB\"")) << values_of("track", "Aux1");
    EXPECT_TRUE(contains(values_of("track", "EqLo"), "0 = \"-32.00 dB\""));
    EXPECT_TRUE(contains(values_of("track", "EqLo"), "128 = \"32.00 dB\""));
    EXPECT_TRUE(contains(values_of("track", "Mode"), "0 = \"Normal\" (default), 1 = \"Mute\", 2 = \"Solo\""))
        << values_of("track", "Mode");
    EXPECT_TRUE(contains(values_of("track", "Output"), "1 = \"Group1\""));
    EXPECT_TRUE(contains(values_of("track", "Marker"), "values: raw numbers"));
}

TEST_F(HostProgram, WithoutALengthTheLongestInputPlaysToItsEnd) {
    // One second at 5250 frames per tick: 8.4 ticks, rounded up to 9.
    ASSERT_EQ(run_host("generate gen:bass " + path("bass.wav") + " --seconds 1").exit_code, 0);
    HostRun r = run_host("render " + probe() + " --out " + path("mix.wav") +
                         " --tracks 2 --input 0=" + path("bass.wav") + " --input 1=gen:pad");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "length: 9 ticks, 1.07 s (the longest input, in0)")) << r.output;
    AudioData mix;
    std::string error;
    ASSERT_TRUE(read_wav(path("mix.wav"), &mix, &error)) << error;
    EXPECT_EQ(mix.frames(), 9u * 5250u);
}

TEST_F(HostProgram, ClippingIsCountedAndLoudnessMeasured) {
    // A sine at 0 dBFS fed twice over (amplitude 2): every crest is over.
    HostRun r = run_host("render " + probe() + " --out " + path("hot.wav") +
                         " --format pcm16 --ticks 8 --input 0=gen:sine:1000:0:amp=2");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::string over = line_of(r.output, "master over 0 dBFS");
    EXPECT_FALSE(contains(over, "L 0,")) << r.output;
    EXPECT_TRUE(contains(r.output, "warning: the master goes over 0 dBFS")) << r.output;
    EXPECT_TRUE(contains(r.output, "the pcm16 file clips")) << r.output;
    // A full-scale 1 kHz sine on one channel measures -3.01 LUFS; on both,
    // 0 LUFS; at amplitude 2, 6 dB more.
    EXPECT_TRUE(contains(line_of(r.output, "master loudness"), " 6.0")) << r.output;
    EXPECT_TRUE(contains(line_of(r.output, "master true peak"), "L 6.0")) << r.output;
}

TEST_F(HostProgram, TheSummaryShowsWhatEachTrackContributesToTheMix) {
    // Track 1 is muted: it is fed, but contributes nothing; track 0 alone
    // makes the mix. The copies that measure this ask nobody: the machine
    // shows the Inputs dialog twice, once per real connection.
    const std::string song =
        " --tracks 3 --ticks 8 --input a:gen:sine:440:-6:track=0 --input b:gen:sine:1000:-12:track=1"
        " --param 0:1.Mode=1 --param 0:0.Level=5000";
    HostRun r =
        run_host("render " + machine() + " --out " + path("m.wav") + " --verbose --save " + path("s.bin") + song);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    size_t questions = 0;
    for (size_t at = r.output.find("inputs \"Inputs"); at != std::string::npos;
         at = r.output.find("inputs \"Inputs", at + 1))
        ++questions;
    EXPECT_EQ(questions, 2u) << r.output;
    auto rows_after = [](const std::string &text, const std::string &heading) {
        size_t at = text.find(heading);
        return at == std::string::npos ? std::string() : text.substr(at);
    };
    const std::string mix = rows_after(r.output, " in the mix ");
    ASSERT_FALSE(mix.empty()) << r.output;
    const std::string a = line_of(mix, "track 0 (a) "), b = line_of(mix, "track 1 (b) ");
    const std::string master = line_of(mix, "master ");
    EXPECT_TRUE(contains(b, "peak     -inf")) << b;
    EXPECT_FALSE(contains(a, "peak    -6.00")) << "after a fader at 5000: " << a;
    EXPECT_EQ(a.substr(a.find("peak")), master.substr(master.find("peak"))) << a << "\n" << master;

    // Played again from the saved song data: the inputs are adopted with
    // their tracks, and the figures are the same.
    HostRun again = run_host("render " + machine() + " --out " + path("m2.wav") + " --load " + path("s.bin") + song);
    ASSERT_EQ(again.exit_code, 0) << again.output;
    EXPECT_EQ(line_of(rows_after(again.output, " in the mix "), "track 0 (a) "), a) << again.output;
    EXPECT_EQ(line_of(rows_after(again.output, " in the mix "), "track 1 (b) "), b) << again.output;
}

// The aux routing of a song survives a system without the aux-bus library:
// connected there (stand-in), saved where the library is missing (the
// substitute keeps the ids), loaded again with it: all eight channels
// reconnect.
TEST_F(HostProgram, AuxRoutingSurvivesASystemWithoutTheAuxBusLibrary) {
    const fs::path bin = fs::path(CORVANE_HOST_BINARY).parent_path();
    if (!fs::exists(bin / "standins" / "auxbus.so")) GTEST_SKIP() << "no aux-bus stand-in in this build";
    auto aux_ids = [](const std::vector<uint8_t> &song) {
        // After the input list (marker, count 0) and the wave directory flag.
        std::vector<int32_t> ids;
        for (size_t i = 0; i < 8 && 9 + 4 * i + 4 <= song.size(); ++i) {
            const size_t at = 9 + 4 * i;
            ids.push_back(static_cast<int32_t>(song[at] | song[at + 1] << 8 | song[at + 2] << 16 |
                                               static_cast<uint32_t>(song[at + 3]) << 24));
        }
        return ids;
    };
    const std::vector<int32_t> picked = {11, 12, 13, 14, 15, 16, 17, 18};
    std::string commands;
    for (int c = 2; c <= 9; ++c) commands += " --command " + std::to_string(c);
    setenv("CORVANE_AUXBUS_PICK", "11,12,13,14,15,16,17,18", 1);
    HostRun connect = run_host("run " + machine() + " --tracks 2 --ticks 1 --quiet" + commands + " --install-folder " +
                               path("with") + " --save " + path("a.bin"));
    unsetenv("CORVANE_AUXBUS_PICK");
    ASSERT_EQ(connect.exit_code, 0) << connect.output;
    ASSERT_EQ(aux_ids(file_bytes(dir / "a.bin")), picked);

    // Without the library (no BuzzPath, nothing on the search path).
    HostRun without = run_host("run " + machine() + " --tracks 2 --ticks 1 --quiet --load " + path("a.bin") +
                               " --save " + path("b.bin"));
    ASSERT_EQ(without.exit_code, 0) << without.output;
    EXPECT_EQ(aux_ids(file_bytes(dir / "b.bin")), picked) << "the substitute keeps the routing";

    setenv("CORVANE_AUXBUS_LOG", path("aux.log").c_str(), 1);
    HostRun back = run_host("run " + machine() + " --tracks 2 --ticks 1 --quiet --load " + path("b.bin") +
                            " --install-folder " + path("again"));
    unsetenv("CORVANE_AUXBUS_LOG");
    ASSERT_EQ(back.exit_code, 0) << back.output;
    std::ifstream log(dir / "aux.log");
    std::vector<std::string> connects;
    for (std::string line; std::getline(log, line);)
        if (line.rfind("AB_ConnectInput\t", 0) == 0) connects.push_back(line);
    ASSERT_EQ(connects.size(), 8u);
    const char *names[] = {"corvane_1L", "corvane_1R", "corvane_2L", "corvane_2R",
                           "corvane_3L", "corvane_3R", "corvane_4L", "corvane_4R"};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(connects[i].rfind("AB_ConnectInput\t" + std::to_string(picked[i]) + "\t", 0), 0u) << connects[i];
        EXPECT_TRUE(contains(connects[i], std::string("\t") + names[i] + "\t")) << connects[i];
    }
}

TEST_F(HostProgram, DemoRendersTheWholeSong) {
    HostRun r = run_host("demo " + path("demo") + " --machine " + machine() + " --no-progress");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    AudioData mix;
    std::string error;
    ASSERT_TRUE(read_wav(path("demo/mix.wav"), &mix, &error)) << error;
    EXPECT_EQ(mix.frames(), 128u * 5250u);
    // What a musician reads: the song, its sections, the summary; the
    // interface trace only with --verbose.
    EXPECT_TRUE(contains(r.output, "Section 8, ticks 112-127: the master fades out.")) << r.output;
    EXPECT_FALSE(contains(r.output, "connected drums")) << r.output;
    EXPECT_FALSE(contains(r.output, "posted task")) << r.output;
    // After Master=0 at tick 124 the last ticks are digital silence.
    float tail = 0;
    for (size_t i = 125u * 5250u * 2u; i < mix.samples.size(); ++i) tail = std::max(tail, std::fabs(mix.samples[i]));
    EXPECT_EQ(tail, 0.0f);
    // The pad's aux 1 send reaches the stand-in aux bus on channels 1 and 2.
    std::string aux = line_of(r.output, "aux channel 1 (corvane_1L)");
    ASSERT_FALSE(aux.empty()) << r.output;
    EXPECT_FALSE(contains(aux, "peak     -inf")) << aux;
    EXPECT_FALSE(line_of(r.output, "aux channel 2 (corvane_1R)").empty()) << r.output;
    for (const char *track : {"track 0 (drums)", "track 1 (bass)", "track 2 (pad)", "track 3 (noise)"})
        EXPECT_TRUE(contains(r.output, track)) << track << "\n" << r.output;
    // The moves show in the summary: rms of the left and right channel of
    // a section, and of a track's input.
    auto rms = [&](const std::string &row, const char *channel) {
        std::string line = line_of(r.output, row);
        size_t at = line.find(std::string(channel) + " peak");
        at = at == std::string::npos ? at : line.find("rms", at);
        return at == std::string::npos ? 0.0 : std::atof(line.c_str() + at + 3);
    };
    EXPECT_GT(rms("ticks 32-47 ", "L"), rms("ticks 32-47 ", "R") + 3) << "pad hard left\n" << r.output;
    EXPECT_GT(rms("ticks 48-63 ", "R"), rms("ticks 48-63 ", "L") + 2) << "pad hard right";
    EXPECT_NEAR(rms("ticks 80-95 ", "L"), rms("track 0 (drums) ", "L"), 0.05) << "drums soloed";
    EXPECT_LT(rms("ticks 96-111 ", "L"), rms("ticks 0-15 ", "L") - 4) << "group fader down";
    EXPECT_LT(rms("ticks 112-127 ", "L"), rms("ticks 96-111 ", "L") - 4) << "master fade";
}

} // namespace
} // namespace corvane::hostprog
