// The settings writer's exact bytes, and the file it leaves on disk.
#include "settings/config_text.h"
#include "settings/fake_console.h"
#include "settings/files/settings_export.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace corvane {
namespace {

using test::FakeConsole;

// Gives one track distinct values so that a swapped pair would show in the output.
void fill_track(FakeConsole &c, int t) {
    // The order is that of the slots and also of the written lines: index 0 is written as "level"
    // and index 15 as "dist".
    const int32_t values[16] = {9000, 100, 200, 300, 400, 1, 70, 60, 50, 3000, 80, 1, 2, 3, 90, 20};
    test::FakeStrip &s = c.track[t];
    for (int i = 0; i < 16; ++i) s.value[i] = values[i];
    s.extra[int(StripExtra::high_freq)] = 8000;
    s.extra[int(StripExtra::mid_width)] = 25;
    s.extra[int(StripExtra::low_freq)] = 300;
    s.extra[int(StripExtra::latency_adjust)] = -120;
    s.extra[int(StripExtra::latency_in_ms)] = 1; // not a file setting
    s.extra[int(StripExtra::delay)] = 15;
    // Written as "2", since the fraction is cut off.
    s.asymmetry = 2.5f;
    // Controllers are stored one above their cc number, so 8 is written as cc 7 and 128 as cc 127.
    // That leaves 0 for a slot without a binding, which gets no midibind line.
    s.controller[0] = 8;    // cc 7
    s.controller[11] = 21;  // Mode, written as "mute"
    s.controller[12] = 5;   // RecMode: never a MIDI line
    s.controller[13] = 6;   // Output: never a MIDI line
    s.controller[14] = 1;   // cc 0
    s.controller[15] = 128; // cc 127
}

// Compares the complete text, so order, quoting and line ends are all fixed. Slots 12 and 13 are
// bound in fill_track but have no midibind line here.
TEST(SettingsWriter, SingleTrackWritesParametersExtrasAndBoundControls) {
    FakeConsole c(8);
    fill_track(c, 3);
    EXPECT_EQ(settings_text(c, 3, false, export_both), R"mix((setup type=single
(parameter name="level" value="9000")
(parameter name="aux1" value="100")
(parameter name="aux2" value="200")
(parameter name="aux3" value="300")
(parameter name="aux4" value="400")
(parameter name="auxmode" value="1")
(parameter name="pan" value="70")
(parameter name="eqlo" value="60")
(parameter name="eqmid" value="50")
(parameter name="eqmidfreq" value="3000")
(parameter name="eqhi" value="80")
(parameter name="tmode" value="1")
(parameter name="rec" value="2")
(parameter name="output" value="3")
(parameter name="gain" value="90")
(parameter name="dist" value="20")
(parameter name="hifreq" value="8000")
(parameter name="midwidth" value="25")
(parameter name="lofreq" value="300")
(parameter name="offset" value="-120")
(parameter name="asymmetry" value="2")
(parameter name="delaylen" value="15")
(clearmidi)
(midibind name="level" cc="7")
(midibind name="mute" cc="20")
(midibind name="gain" cc="0")
(midibind name="dist" cc="127")
)
)mix");
    // Each part alone.
    EXPECT_EQ(settings_text(c, 3, false, export_midi), R"mix((setup type=single
(clearmidi)
(midibind name="level" cc="7")
(midibind name="mute" cc="20")
(midibind name="gain" cc="0")
(midibind name="dist" cc="127")
)
)mix");
    const std::string parameters = settings_text(c, 3, false, export_parameters);
    EXPECT_EQ(parameters.find("clearmidi"), std::string::npos);
    // The closing parenthesis comes right after the last parameter, so nothing is written in place
    // of the MIDI part.
    EXPECT_NE(parameters.find("(parameter name=\"delaylen\" value=\"15\")\n)\n"), std::string::npos);
}

// The third argument selects groups, so 1 is a group index here, not a track.
TEST(SettingsWriter, GroupWritesItsTemplateSlotsAndEqSettings) {
    FakeConsole c(8);
    test::FakeStrip &g = c.group[1];
    // Fills the 13 group slots with 10, 20 and so on up to 130, so each written value tells which
    // slot it came from.
    for (int i = 0; i < 13; ++i) g.value[i] = 10 * (i + 1);
    g.extra[int(StripExtra::high_freq)] = 12000;
    g.extra[int(StripExtra::mid_width)] = 7;
    g.extra[int(StripExtra::low_freq)] = 60;
    g.extra[int(StripExtra::delay)] = 99; // groups have no delay line
    g.controller[6] = 11;                 // Pan, cc 10
    g.controller[11] = 4;                 // Mix: never a MIDI line
    g.controller[12] = 65;                // Mode, written as "mute"
    EXPECT_EQ(settings_text(c, 1, true, export_both), R"mix((setup type=single
(parameter name="level" value="10")
(parameter name="aux1" value="20")
(parameter name="aux2" value="30")
(parameter name="aux3" value="40")
(parameter name="aux4" value="50")
(parameter name="auxmode" value="60")
(parameter name="pan" value="70")
(parameter name="eqlo" value="80")
(parameter name="eqmid" value="90")
(parameter name="eqmidfreq" value="100")
(parameter name="eqhi" value="110")
(parameter name="mix" value="120")
(parameter name="gmode" value="130")
(parameter name="hifreq" value="12000")
(parameter name="midwidth" value="7")
(parameter name="lofreq" value="60")
(clearmidi)
(midibind name="pan" cc="10")
(midibind name="mute" cc="64")
)
)mix");
}

// Track index -1 asks for the whole console: the tracks in use, then four groups written as
// "global", then the master.
TEST(SettingsWriter, WholeConsoleHoldsTracksGroupsAndMaster) {
    FakeConsole c(2);
    c.track[0].value[0] = 111;
    c.track[1].value[0] = 222;
    c.track[2].value[0] = 333; // not in use: not written
    c.master.value[0] = 12345;
    c.master.controller[0] = 3;
    // Every strip gets its clearmidi line even without bindings. The master's stored 3 comes out
    // as cc 2.
    const std::string midi = settings_text(c, -1, false, export_midi);
    EXPECT_EQ(midi, "(setup type=multi numtracks=2\n"
                    "(track type=\"track\"\n(clearmidi)\n)\n"
                    "(track type=\"track\"\n(clearmidi)\n)\n"
                    "(track type=\"global\"\n(clearmidi)\n)\n"
                    "(track type=\"global\"\n(clearmidi)\n)\n"
                    "(track type=\"global\"\n(clearmidi)\n)\n"
                    "(track type=\"global\"\n(clearmidi)\n)\n"
                    "(track type=\"master\"\n(clearmidi)\n(midibind name=\"level\" cc=\"2\")\n)\n"
                    ")\n");

    const std::string all = settings_text(c, -1, false, export_parameters);
    // Reads the written text back with the settings reader, which shows that the two agree on the
    // format and lets the lines be counted as child nodes.
    ConfigText text = make_config_text(all.data(), all.size());
    std::optional<ConfigNode> root = parse_root(text);
    ASSERT_TRUE(root);
    EXPECT_EQ(get(*root, "type"), "multi");
    EXPECT_EQ(get(*root, "numtracks"), "2");
    ASSERT_EQ(root->child_count, 7);
    const char *types[7] = {"track", "track", "global", "global", "global", "global", "master"};
    // A track has 16 slots and 6 extra settings, 22 lines in all; a group has 13 slots and 3 EQ
    // settings, 16 lines; the master has its level alone.
    const size_t lines[7] = {22, 22, 16, 16, 16, 16, 1};
    for (int i = 0; i < 7; ++i) {
        std::optional<ConfigNode> node = child(*root, i);
        ASSERT_TRUE(node);
        EXPECT_EQ(name(*node), "track");
        EXPECT_EQ(get(*node, "type"), types[i]);
        EXPECT_EQ(size_t(node->child_count), lines[i]) << i;
    }
    EXPECT_NE(all.find("(track type=\"track\"\n(parameter name=\"level\" value=\"222\")\n"), std::string::npos);
    EXPECT_EQ(all.find("value=\"333\""), std::string::npos);
    // The two closing parentheses at the end belong to the master and to the setup node around it.
    EXPECT_NE(all.find("(track type=\"master\"\n(parameter name=\"level\" value=\"12345\")\n)\n)\n"),
              std::string::npos);
}

// The negative cases tell truncation from rounding down: -2.5 gives -2, not -3, and -0.99 gives
// "0" without a minus sign.
TEST(SettingsWriter, AsymmetryIsTruncatedTowardsZero) {
    const struct {
        float asymmetry;
        const char *written;
    } cases[] = {{2.5f, "2"}, {-2.5f, "-2"}, {0.99f, "0"}, {-0.99f, "0"}, {-30000.0f, "-30000"}, {29999.9f, "29999"}};
    for (const auto &k : cases) {
        FakeConsole c(2);
        c.track[0].asymmetry = k.asymmetry;
        const std::string text = settings_text(c, 0, false, export_parameters);
        // The search includes the closing quote, so an expected "2" cannot match a longer number
        // such as "29999".
        EXPECT_NE(text.find(std::string("(parameter name=\"asymmetry\" value=\"") + k.written + "\")"),
                  std::string::npos)
            << k.asymmetry;
    }
}

// The file holds exactly the text: no line-end conversion on any platform.
TEST(SettingsWriter, FileHoldsTheTextByteForByte) {
    FakeConsole c(3);
    fill_track(c, 1);
    const std::string text = settings_text(c, -1, false, export_both);
    const std::string path = (std::filesystem::temp_directory_path() / "corvane-export-bytes.mix").string();
    ASSERT_EQ(write_settings_file(path.c_str(), text), ExportResult::written);
    // Opened in binary mode so that reading does not convert line ends either, which could hide a
    // difference on Windows.
    std::ifstream in(path, std::ios::binary);
    const std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(back, text);
    // Closed before the removal because Windows does not normally delete a file that is still
    // open.
    in.close();
    std::filesystem::remove(path);

    // The parent folder is expected not to exist. The writer has to report the failed open rather
    // than create the folder.
    const std::string nowhere = (std::filesystem::temp_directory_path() / "no-such-folder" / "x.mix").string();
    EXPECT_EQ(write_settings_file(nowhere.c_str(), text), ExportResult::open_failed);
}

} // namespace
} // namespace corvane
