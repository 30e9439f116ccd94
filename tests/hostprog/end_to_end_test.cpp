// corvane-host run as a program: on the real machine library (lifecycle,
// song data round trip, the demo), and on the probe machine (value-block
// delivery, the render path, MIDI out, refusals).
#include "wav_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/wait.h>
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
    HostRun r = run_host("run " + probe() + " --tracks 3 --ticks 4 --param 0:Volume=700 --param 0:2.Ev=1"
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
    EXPECT_TRUE(contains(r.output, "probe: tick 2 rate 44100 spt 5250 position 2 playing 1 row: Volume=777 0.Level=42 1.Level=1234"))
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
        return static_cast<int32_t>(take[o] | take[o + 1] << 8 | take[o + 2] << 16 | static_cast<uint32_t>(take[o + 3]) << 24);
    };
    // Ticks 4-15, the one tick after a stop that still counts as running
    // (16), and 20-29.
    const int32_t frames_per_tick = 5250, running_ticks = 12 + 1 + 10;
    EXPECT_EQ(le32(40), running_ticks * frames_per_tick * 8); // nothing written while stopped
    EXPECT_EQ(take.size(), 44u + static_cast<size_t>(le32(40)) + 24u + 40u * 2u); // two markers
    EXPECT_EQ(le32(4), le32(40) + 36 + 104);
    EXPECT_EQ(file_bytes(dir / "takes" / "track1.wav.start").size(), 4u);
    EXPECT_FALSE(fs::exists(dir / "takes" / "track0.wav"));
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
    HostRun r = run_host("render " + probe() + " --out " + path("mix.wav") + " --ticks 8 --bpm 120 --tpb 4 --input 0=" +
                     path("bass.wav") + " --input 1=gen:silence --input gen:sine:1000:-12:amp=0.5");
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
    // The third input has no track of its own: with one track in use it feeds track 0.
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

TEST_F(HostProgram, RefusesWhatItCannotPlay) {
    ASSERT_EQ(run_host("generate gen:noise " + path("48k.wav") + " --rate 48000 --seconds 0.1").exit_code, 0);
    const std::string script = path("bad.txt");
    std::ofstream(script) << "@2 Volume=5000\n";
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"render " + probe() + " --out " + path("x.wav") + " --input " + path("48k.wav"),
         "has a sample rate of 48000 Hz, the song runs at 44100 Hz"},
        {"run " + probe() + " --script " + script, "line 1: Volume takes 0 to 1000, not 5000"},
        {"run " + probe() + " --param 0:Loudness=1", "the machine has no parameter \"Loudness\""},
        {"run " + probe() + " --tracks 9", "the machine takes 1 to 4 tracks, not 9"},
        {"run " + path("missing.so"), "cannot load machine library"},
        {"run " + probe() + " --block 300", "--block is at most 256 frames"},
        {"render " + probe(), "render needs --out FILE.wav"},
    };
    for (const Case &c : cases) {
        HostRun r = run_host(c.arguments);
        EXPECT_NE(r.exit_code, 0) << c.arguments;
        EXPECT_TRUE(contains(r.output, c.message)) << c.arguments << "\n" << r.output;
    }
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

TEST_F(HostProgram, DemoRendersTheWholeSong) {
    HostRun r = run_host("demo " + path("demo") + " --machine " + machine() + " --no-progress");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    AudioData mix;
    std::string error;
    ASSERT_TRUE(read_wav(path("demo/mix.wav"), &mix, &error)) << error;
    EXPECT_EQ(mix.frames(), 128u * 5250u);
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
