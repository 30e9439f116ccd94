// The order of the Inputs dialog answers the host scripts for a native machine.
#include "answer_plan.h"

#include <gtest/gtest.h>

namespace corvane::hostprog {
namespace {

// A track of -1 stands for an input without a track, and an `at` of -1 for one that the song's
// start does not connect. The source is the same throughout because no expected answer depends on
// it.
InputDeclaration input(const char *name, int track, int at = 0) {
    InputDeclaration in;
    in.name = name;
    in.source = "gen:silence";
    in.track = track;
    in.at = at;
    return in;
}

// Uses EXPECT_TRUE because gtest's ASSERT macros need a void function; after a parse error the
// case still runs, on whatever events were stored.
std::vector<ScriptEvent> events(const char *text) {
    Script s;
    std::string error;
    EXPECT_TRUE(parse_script(text, &s, &error)) << error;
    return s.events;
}

TEST(AnswerPlan, OneAnswerPerQuestionInConnectionOrder) {
    struct Case {
        const char *what;
        std::vector<InputDeclaration> inputs;
        const char *script;
        int ticks, tracks, restored;
        std::vector<int> answers;
    };
    // In the at=never case, a answers 1 at tick 0, b answers 3 at tick 3 and a answers 1 again at
    // tick 4; the connect at tick 5 finds a already connected and adds nothing, giving {1, 3, 1}.
    const Case cases[] = {
        {"declared inputs at tick 0; no track answers 0",
         {input("a", 2), input("b", -1), input("c", 5)},
         "",
         4,
         8,
         0,
         {2, 0, 5}},
        {"one track: nobody is asked", {input("a", 2), input("b", 1)}, "", 4, 1, 0, {}},
        {"restored records are adopted without a question",
         {input("a", 2), input("b", 1), input("c", 5)},
         "",
         4,
         8,
         2,
         {5}},
        {"later connections, reconnects and at=never",
         {input("a", 1), input("b", 3, -1)},
         "@2 disconnect=a\n@3 connect=b\n@4 connect=a\n@5 connect=a\n",
         8,
         4,
         0,
         {1, 3, 1}},
        {"a later tick's connection", {input("a", 1), input("b", 2, 3)}, "", 8, 4, 0, {1, 2}},
        {"the track count rises before a reconnect",
         {input("a", 3)},
         "@2 tracks=4\n@3 disconnect=a\n@4 connect=a\n",
         8,
         1,
         0,
         {3}},
        {"a renamed input reconnects under its new name",
         {input("a", 6)},
         "@1 rename=a:c\n@2 disconnect=c\n@3 connect=c\n@3 connect=a\n",
         8,
         8,
         0,
         {6, 6}},
        {"nothing beyond the last tick", {input("a", 1, 6)}, "@7 connect=a\n", 5, 8, 0, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(plan_track_answers(c.inputs, events(c.script), c.ticks, c.tracks, c.restored), c.answers) << c.what;
}

TEST(AnswerPlan, RestoredInputsAreCountedFromTheMarker) {
    // Builds the head of the song data as two little-endian 32-bit numbers, so 1000 becomes E8 03
    // 00 00. The cast to unsigned keeps the shifts well defined for a negative count.
    auto data = [](int32_t marker, int32_t count) {
        std::vector<uint8_t> d;
        for (int32_t v : {marker, count})
            for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return d;
    };
    EXPECT_EQ(restored_input_count({}), 0);
    EXPECT_EQ(restored_input_count(data(1000, 3)), 3);
    EXPECT_EQ(restored_input_count(data(1000, 0)), 0);
    // A negative count must come back as 0, not as a negative number of inputs.
    EXPECT_EQ(restored_input_count(data(1000, -4)), 0);
    EXPECT_EQ(restored_input_count(data(999, 3)), 0);
    std::vector<uint8_t> short_data = data(1000, 3);
    // Six bytes keep the marker whole but cut the count after two of its four bytes.
    short_data.resize(6);
    EXPECT_EQ(restored_input_count(short_data), 0);
}

} // namespace
} // namespace corvane::hostprog
