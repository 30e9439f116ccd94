// The song script and --input parsers, table-driven.
#include "song_script.h"

#include <gtest/gtest.h>

namespace corvane::hostprog {
namespace {

// One item and the whole event expected from it. Fields the item does not use are listed with
// their defaults, so a parser that fills in too much fails as well.
struct ItemCase {
    const char *item;
    EventKind kind;
    const char *name;
    const char *other;
    int value, channel, controller;
};

// Start and stop share one kind and differ in value, 1 or 0. Only rename fills the second name,
// and only midi fills channel and controller: 15:7:127 is channel 15, controller 7, value 127.
TEST(ScriptItems, EveryKindParses) {
    const ItemCase cases[] = {
        {"Master=12000", EventKind::parameter, "Master", "", 12000, 0, 0},
        {"3.RecMode=1", EventKind::parameter, "3.RecMode", "", 1, 0, 0},
        {"G2-EqMidFreq=-5", EventKind::parameter, "G2-EqMidFreq", "", -5, 0, 0}, // range is checked later
        {"start", EventKind::transport, "", "", 1, 0, 0},
        {"transport=stop", EventKind::transport, "", "", 0, 0, 0},
        {"position=96", EventKind::position, "", "", 96, 0, 0},
        {"command=11", EventKind::command, "", "", 11, 0, 0},
        {"midi=15:7:127", EventKind::midi, "", "", 127, 15, 7},
        {"connect=drums", EventKind::connect, "drums", "", 0, 0, 0},
        {"disconnect=drums", EventKind::disconnect, "drums", "", 0, 0, 0},
        {"rename=pad:strings", EventKind::rename, "pad", "strings", 0, 0, 0},
        {"channels=pad:mono", EventKind::channels, "pad", "", 0, 0, 0},
        {"tracks=10", EventKind::tracks, "", "", 10, 0, 0},
        {"save=a.bin", EventKind::save, "a.bin", "", 0, 0, 0},
        {"doubleclick", EventKind::doubleclick, "", "", 0, 0, 0},
    };
    for (const ItemCase &c : cases) {
        // A fresh event for each case, so nothing left by the previous item can satisfy the
        // checks.
        ScriptEvent e;
        std::string error;
        // 7 is the tick to store in the event and 3 the line number for messages. ASSERT ends the
        // test here, since the fields of a refused item mean nothing.
        ASSERT_TRUE(parse_item(c.item, 7, 3, &e, &error)) << c.item << ": " << error;
        EXPECT_EQ(e.kind, c.kind) << c.item;
        EXPECT_EQ(e.name, c.name) << c.item;
        EXPECT_EQ(e.other, c.other) << c.item;
        EXPECT_EQ(e.value, c.value) << c.item;
        EXPECT_EQ(e.channel, c.channel) << c.item;
        EXPECT_EQ(e.controller, c.controller) << c.item;
        EXPECT_EQ(e.tick, 7);
    }
}

TEST(ScriptItems, MalformedItemsAreRefusedWithTheReason) {
    // Each item is paired with a part of its message, not the full text, so the wording around it
    // may change. The midi cases sit just outside the limits: channel 16 where 15 is the last,
    // controller 128 where 127 is. 99999999999 has only digits but does not fit in 32 bits.
    const std::pair<const char *, const char *> cases[] = {
        {"Master", "not an item"},
        {"=5", "not an item"},
        {"Master=loud", "whole number"},
        {"Master=99999999999", "whole number"},
        {"transport=pause", "start or stop"},
        {"midi=16:7:1", "CHANNEL:CC:VALUE"},
        {"midi=0:128:1", "CHANNEL:CC:VALUE"},
        {"midi=0:7", "CHANNEL:CC:VALUE"},
        {"rename=pad", "OLD:NEW"},
        {"channels=pad:quad", "mono or"},
        {"command=-1", "index"},
        {"tracks=four", "whole number"},
        {"connect=", "input name"},
    };
    for (const auto &c : cases) {
        ScriptEvent e;
        std::string error;
        EXPECT_FALSE(parse_item(c.first, 0, 9, &e, &error)) << c.first;
        // The line number passed in, 9, must appear in front of every reason.
        EXPECT_NE(error.find("line 9: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.second), std::string::npos) << c.first << " -> " << error;
    }
}

TEST(Script, TicksSettingsInputsAndAnswers) {
    const char *text = "# demo\n"
                       "song bpm=120 tpb=8 tracks=6 ticks=64 rate=48000 block=128\n"
                       "input drums gen:pulse:55 mono amp=0.5 track=2\n"
                       "input pad pad.wav at=never\n"
                       "ui message ok\n"
                       "ui open /tmp/some file.txt\n"
                       "@4 0.Level=5000   # inline comment\n"
                       "   1.Level=6000 stop\n"
                       "@+4 Master=0\n"
                       "@2 start\n"
                       "@8 connect=pad\n";
    Script s;
    std::string error;
    ASSERT_TRUE(parse_script(text, &s, &error)) << error;
    EXPECT_EQ(s.settings.bpm, 120);
    EXPECT_EQ(s.settings.tpb, 8);
    EXPECT_EQ(s.settings.tracks, 6);
    EXPECT_EQ(s.settings.ticks, 64);
    EXPECT_EQ(s.settings.rate, 48000);
    EXPECT_EQ(s.settings.block, 128);
    ASSERT_EQ(s.inputs.size(), 2u);
    // The colons belong to the source; only the words after it, such as mono and amp=0.5, are
    // options.
    EXPECT_EQ(s.inputs[0].source, "gen:pulse:55");
    EXPECT_TRUE(s.inputs[0].stereo_given);
    EXPECT_FALSE(s.inputs[0].stereo);
    EXPECT_DOUBLE_EQ(s.inputs[0].amplitude, 0.5);
    EXPECT_EQ(s.inputs[0].track, 2);
    // Without at= an input is there from tick 0. at=never is stored as -1, which leaves pad to the
    // connect=pad item at tick 8.
    EXPECT_EQ(s.inputs[0].at, 0);
    // stereo_given tells "mono was asked for" from "nothing was said"; stereo alone could not,
    // since it is false for drums, which did ask.
    EXPECT_FALSE(s.inputs[1].stereo_given);
    EXPECT_EQ(s.inputs[1].at, -1);
    ASSERT_EQ(s.ui_answers.size(), 2u);
    // The answer runs to the end of the line, so a path may contain spaces.
    EXPECT_EQ(s.ui_answers[1].second, "/tmp/some file.txt");

    // Sorted by tick, script order kept within a tick; "@+4" counts from the
    // previous "@" line (4), continuation lines stay on their tick.
    struct Expect {
        int tick;
        EventKind kind;
        const char *name;
    };
    const Expect order[] = {{2, EventKind::transport, ""},        {4, EventKind::parameter, "0.Level"},
                            {4, EventKind::parameter, "1.Level"}, {4, EventKind::transport, ""},
                            {8, EventKind::parameter, "Master"},  {8, EventKind::connect, "pad"}};
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(s.events.size(), std::size(order));
    for (size_t i = 0; i < std::size(order); ++i) {
        EXPECT_EQ(s.events[i].tick, order[i].tick) << i;
        EXPECT_EQ(s.events[i].kind, order[i].kind) << i;
        EXPECT_EQ(s.events[i].name, order[i].name) << i;
    }
    EXPECT_EQ(s.events[1].line, 7);
    // The largest tick that has an event, not the ticks=64 of the song line.
    EXPECT_EQ(s.last_tick(), 8);
}

TEST(Script, ErrorsNameTheLine) {
    const std::pair<const char *, const char *> cases[] = {
        {"0.Level=1\n", "line 1: items before the first @TICK line"},
        {"@x Master=1\n", "line 1: \"@x\" is not a tick"},
        {"@-1 Master=1\n", "line 1: \"@-1\" is not a tick"},
        {"\n@1 Master=1\n@2 midi=1\n", "line 3: midi is"},
        {"song bpm=0\n", "line 1: \"bpm\" needs a whole number above 0"},
        {"song speed=3\n", "line 1: unknown key \"speed\""},
        {"input drums\n", "input needs a name and a source"},
        {"input a x.wav\ninput a y.wav\n", "line 2: input \"a\" declared twice"},
        {"input a x.wav amp=loud\n", "amp needs a number"},
        {"input a x.wav surround\n", "line 1: unknown key \"surround\""},
    };
    for (const auto &c : cases) {
        Script s;
        std::string error;
        EXPECT_FALSE(parse_script(c.first, &s, &error)) << c.first;
        EXPECT_NE(error.find(c.second), std::string::npos) << c.first << " -> " << error;
    }
    // With the script's name, the message starts with NAME:LINE.
    Script s;
    std::string error;
    EXPECT_FALSE(parse_script("\n\n@1 midi=1\n", &s, &error, "song.txt"));
    // rfind with position 0 can only match at the very start, so this checks a prefix, where find
    // would accept the text anywhere.
    EXPECT_EQ(error.rfind("song.txt:3: midi is", 0), 0u) << error;
}

// What one --input option must turn into. A track of -1 means that no track was given.
struct InputCase {
    const char *option;
    const char *name, *source;
    int track;
    bool stereo_given, stereo;
    double amplitude;
};

TEST(InputOption, FormsOfTheCommandLine) {
    // The source may itself contain colons, so options are recognised only at the end:
    // gen:sine:440:-6:mono gives the source gen:sine:440:-6 and mono. A leading "gen" is not taken
    // for an input name, and the colon of a drive letter stays in the path.
    const InputCase cases[] = {
        {"drums:loop.wav", "drums", "loop.wav", -1, false, false, 1.0},
        {"drums:loop.wav:stereo:amp=0.25", "drums", "loop.wav", -1, true, true, 0.25},
        {"3=loop.wav", "in3", "loop.wav", 3, false, false, 1.0},
        {"3=gen:sine:440:-6:mono", "in3", "gen:sine:440:-6", 3, true, false, 1.0},
        {"bass:gen:bass:track=1", "bass", "gen:bass", 1, false, false, 1.0},
        {"gen:noise", "in5", "gen:noise", -1, false, false, 1.0},
        {"2=pad:C:\\songs\\pad.wav:stereo", "pad", "C:\\songs\\pad.wav", 2, true, true, 1.0},
        {"/tmp/x.wav", "in5", "/tmp/x.wav", -1, false, false, 1.0},
    };
    for (const InputCase &c : cases) {
        InputDeclaration in;
        std::string error;
        // 5 is the number used for a default name: gen:noise becomes in5. A track number takes
        // precedence, so 3=loop.wav becomes in3.
        ASSERT_TRUE(parse_input_option(c.option, 5, &in, &error)) << c.option << ": " << error;
        EXPECT_EQ(in.name, c.name) << c.option;
        EXPECT_EQ(in.source, c.source) << c.option;
        EXPECT_EQ(in.track, c.track) << c.option;
        EXPECT_EQ(in.stereo_given, c.stereo_given) << c.option;
        EXPECT_EQ(in.stereo, c.stereo) << c.option;
        EXPECT_DOUBLE_EQ(in.amplitude, c.amplitude) << c.option;
    }
    // In turn: a track that is not a number, a name without a source, an amp without a value, and
    // an unknown option.
    for (const char *bad : {"x=loop.wav", "drums:", "drums:loop.wav:amp=", "drums:loop.wav:wide"}) {
        InputDeclaration in;
        std::string error;
        EXPECT_FALSE(parse_input_option(bad, 0, &in, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace corvane::hostprog
