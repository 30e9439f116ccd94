// Importing settings files: the dispatch with its questions and messages,
// what each line does to the console, and files that are damaged or hostile.
#include "console/parameters.h"
#include "console/setting_limits.h"
#include "platform/posix/stand_ins.h"
#include "settings/fake_console.h"
#include "settings/files/settings_export.h"
#include "settings/files/settings_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

#include <unistd.h>

namespace corvane {
namespace {

using platform::stand_in::UiRecord;
using test::FakeConsole;
using test::HostChange;

// Test cases run as parallel processes: each gets files of its own.
std::string scratch(const char *name) {
    // The path depends on nothing but the process id and the name, so a test that needs two files
    // at once must give them different names. No file is created here, which lets a test name one
    // that has to be absent.
    return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name)).string();
}

// Binary mode keeps the newlines exactly as given on any platform. The stream is flushed and
// closed when it leaves scope, so the text is in the file before the caller starts the import. An
// existing file is overwritten, which lets one path serve several imports in a test.
void write_file(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class SettingsImport : public ::testing::Test {
protected:
    void SetUp() override { platform::stand_in::reset(); }
    void TearDown() override {
        std::error_code ignored;
        // Removing a file that does not exist is no error, so tests that never call import() need
        // no special case; with the error code passed, other failures do not throw either.
        std::filesystem::remove(path_, ignored);
    }

    // Imports `text` as the file the user picks, answering the questions
    // with `answers` ("yes"/"no").
    ImportResult import(FakeConsole &c, const std::string &text, int strip, bool is_group,
                        std::vector<std::string> answers = {}) {
        write_file(path_, text);
        // Answers are queued by the kind of dialog and must be there before import_settings()
        // runs, since it asks during the call. A strip of -1 stands for the whole console;
        // otherwise strip counts from 0, among the groups when is_group is set and among the
        // tracks when not.
        platform::stand_in::push_answer("open", path_);
        for (const std::string &a : answers) platform::stand_in::push_answer("message", a);
        return import_settings(c, strip, is_group);
    }

    // The message boxes shown (the file dialog's record left out).
    static std::vector<UiRecord> messages() {
        std::vector<UiRecord> out;
        for (const UiRecord &r : platform::stand_in::ui_records())
            if (r.kind == "message") out.push_back(r);
        return out;
    }

    std::string path_ = scratch("corvane-import-test.mix");
};

// A whole-console file: `tracks` track nodes with distinct levels (1000 +
// index), four groups, the master; `numtracks` < 0 leaves the attribute out.
std::string multi_file(int tracks, int numtracks) {
    // numtracks is written independently of the number of nodes so that a test can make the two
    // disagree. The root is closed by the last parenthesis of the master's text, so the master has
    // to stay the last node.
    std::string s = "(setup type=multi";
    if (numtracks >= 0) s += " numtracks=" + std::to_string(numtracks);
    s += "\n";
    for (int t = 0; t < tracks; ++t)
        s += "(track type=\"track\"\n(parameter name=\"level\" value=\"" + std::to_string(1000 + t) + "\")\n)\n";
    for (int g = 0; g < 4; ++g)
        s += "(track type=\"global\"\n(parameter name=\"pan\" value=\"" + std::to_string(10 + g) + "\")\n)\n";
    s += "(track type=\"master\"\n(parameter name=\"level\" value=\"777\")\n)\n)\n";
    return s;
}

// Tracks whose level the import entered, in order.
std::vector<int> tracks_applied(const FakeConsole &c) {
    // Host group 2 holds the tracks, and parameter 0 there is the level. Group and master values
    // arrive under host group 1, so the master's level, also parameter 0, is not counted.
    std::vector<int> out;
    for (const HostChange &h : c.changes)
        if (h.group == 2 && h.parameter == 0) out.push_back(h.track);
    return out;
}

// Each row sets a file against a console size. The row with 8 nodes on a console of 4 shows that a
// file whose own counts agree is taken without a question and its surplus tracks are dropped. The
// questions carry the counts: 6 nodes without numtracks on a console of 8 give "6 tracks" and
// "using 8".
TEST_F(SettingsImport, TrackCountQuestionsAndTheirAnswers) {
    const std::string seems = "Warning: File seems to contain 6 tracks. You are currently using 8. Do you want to "
                              "continue trying to load the file?";
    const std::string inconsistent = "Warning: The information in the file is inconsistent. It says it has 3 "
                                     "tracks but only seems to contain 2. You are currently using 2 tracks. Do you "
                                     "want to continue trying to load the file?";
    const struct {
        const char *what;
        int file_tracks, numtracks, console_tracks;
        const char *answer;
        std::string question; // empty: none asked
        std::vector<int> applied;
    } cases[] = {
        {"numtracks 8, 8 nodes, 4 in use: no question, tracks 0-3", 8, 8, 4, "", "", {0, 1, 2, 3}},
        {"no numtracks, 6 nodes, 8 in use: asked, yes", 6, -1, 8, "yes", seems, {0, 1, 2, 3, 4, 5}},
        {"no numtracks, 6 nodes, 8 in use: asked, no", 6, -1, 8, "no", seems, {}},
        {"no numtracks, counts agree: no question", 4, -1, 4, "", "", {0, 1, 2, 3}},
        {"numtracks 3 but 2 nodes, 2 in use: inconsistent, yes", 2, 3, 2, "yes", inconsistent, {0, 1}},
        {"numtracks 3 but 2 nodes, 2 in use: inconsistent, no", 2, 3, 2, "no", inconsistent, {}},
        {"numtracks 3 but 2 nodes, 4 in use: no question", 2, 3, 4, "", "", {0, 1}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        // SetUp() runs once for the whole table, so each row has to clear the records itself;
        // otherwise messages() would also return the questions of earlier rows and the size checks
        // would fail.
        platform::stand_in::reset();
        FakeConsole c(k.console_tracks);
        std::vector<std::string> answers;
        if (*k.answer) answers.push_back(k.answer);
        const ImportResult r = import(c, multi_file(k.file_tracks, k.numtracks), -1, false, answers);
        const std::vector<UiRecord> shown = messages();
        if (k.question.empty()) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, k.question);
            EXPECT_EQ(shown[0].caption, "Import warning");
            EXPECT_EQ(shown[0].buttons, "yes_no");
            EXPECT_EQ(shown[0].icon, "question");
        }
        // For a declined import the expected list is empty, which shows that the question comes
        // before the first change and not halfway through the tracks.
        EXPECT_EQ(tracks_applied(c), k.applied);
        const bool declined = std::string(k.answer) == "no";
        EXPECT_EQ(r, declined ? ImportResult::declined : ImportResult::applied);
        EXPECT_EQ(c.redraw_requests, declined ? 0 : 1); // a stopped import asks for nothing
        // multi_file() puts the master last, so its level is the last change: host group 1, track
        // 0, parameter 0, value 777. It arrives even when the file has more tracks than the
        // console.
        if (!declined) {
            EXPECT_EQ(c.changes.back(), (HostChange{1, 0, 0, 777})); // the master
        }
    }
}

// The refusals differ in what the user notices: a wrong form or an unknown type shows a message,
// while text that cannot be read ends silently. An unknown type also asks for one redraw, although
// no value has changed.
TEST_F(SettingsImport, WrongFormsAndTypesAreRefusedWithTheirMessages) {
    const struct {
        const char *what;
        std::string text;
        int strip;
        const char *message; // null: none
        ImportResult result;
        int redraws;
    } cases[] = {
        {"whole-console file into one track", multi_file(2, 2), 0, "Import failed: file is for a single channel",
         ImportResult::wrong_form, 0},
        {"single-strip file into the whole console", "(setup type=single (parameter name=\"level\" value=\"1\"))", -1,
         "Import failed: file contains is for a single channel", ImportResult::wrong_form, 0},
        {"unknown type", "(setup type=double)", -1, "Import failed: unknown file type", ImportResult::unknown_type, 1},
        {"no type", "(setup)", 2, "Import failed: unknown file type", ImportResult::unknown_type, 1},
        {"no root", "(setup type=single", 0, nullptr, ImportResult::not_read, 0},
        {"not a parenthesised text", "level=5", -1, nullptr, ImportResult::not_read, 0},
        // The console has two tracks in use: the host holds no values for a third.
        {"single-strip file into a track beyond those in use",
         "(setup type=single (parameter name=\"level\" value=\"1\"))", 2, nullptr, ImportResult::not_read, 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        platform::stand_in::reset();
        // With two tracks, strip 2 is the first one out of range. The row without a type uses that
        // strip as well and still expects unknown_type, so the type is judged before the strip is.
        FakeConsole c(2);
        EXPECT_EQ(import(c, k.text, k.strip, false), k.result);
        const std::vector<UiRecord> shown = messages();
        if (k.message) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, k.message);
            EXPECT_EQ(shown[0].caption, "Import error");
            EXPECT_EQ(shown[0].icon, "error");
            EXPECT_EQ(shown[0].buttons, "ok");
        } else {
            EXPECT_TRUE(shown.empty());
        }
        EXPECT_TRUE(c.changes.empty());
        EXPECT_EQ(c.redraw_requests, k.redraws);
    }
}

TEST_F(SettingsImport, FileDialogCancelAndMissingFile) {
    FakeConsole c(2);
    platform::stand_in::push_answer("open", "cancel");
    EXPECT_EQ(import_settings(c, -1, false), ImportResult::cancelled);
    std::vector<UiRecord> shown = platform::stand_in::ui_records();
    // The single record is the dialog's own, so no message follows a cancel. Its text is the file
    // filter offered, not a path.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "open");
    EXPECT_EQ(shown[0].text, "*.mix");

    platform::stand_in::reset();
    // Nothing writes this file, so the dialog succeeds and the failure comes from opening the
    // path. The user is told about that, unlike after a cancel.
    platform::stand_in::push_answer("open", scratch("corvane-no-such-file.mix"));
    EXPECT_EQ(import_settings(c, -1, false), ImportResult::open_failed);
    shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Import failed: could not open file");
    EXPECT_EQ(shown[0].caption, "Import error");
    EXPECT_EQ(c.redraw_requests, 0);
}

TEST_F(SettingsImport, WalkGivesTracksGroupsAndMasterTheirNodesInOrder) {
    // Five global nodes (the fifth is dropped), a master twice (both
    // applied), a stray child, a track node without a type.
    const std::string text = "(setup type=multi numtracks=2\n"
                             "(track type=\"track\" (parameter name=\"level\" value=\"1\"))\n"
                             "(other (parameter name=\"level\" value=\"9\"))\n"
                             "(track (parameter name=\"level\" value=\"9\"))\n"
                             "(track type=\"master\" (parameter name=\"level\" value=\"5\"))\n"
                             "(track type=\"global\" (parameter name=\"level\" value=\"11\"))\n"
                             "(track type=\"global\" (parameter name=\"level\" value=\"12\"))\n"
                             "(track type=\"track\" (parameter name=\"level\" value=\"2\"))\n"
                             "(track type=\"global\" (parameter name=\"level\" value=\"13\"))\n"
                             "(track type=\"global\" (parameter name=\"level\" value=\"14\"))\n"
                             "(track type=\"global\" (parameter name=\"level\" value=\"15\"))\n"
                             "(track type=\"master\" (parameter name=\"level\" value=\"6\"))\n"
                             ")\n";
    FakeConsole c(2);
    // The estimate takes the root's children of whatever kind, less five for the four groups and
    // the master: 11 - 5 = 6. That disagrees with numtracks=2, so a question needs its "yes".
    // Answers are kept apart by kind, so this one can be queued before import() queues the path.
    platform::stand_in::push_answer("message", "yes"); // 11 children: 6 tracks "seem" there
    EXPECT_EQ(import(c, text, -1, false), ImportResult::applied);
    // The fields are host group, host track, parameter and value. Each node takes the next place
    // of its own kind, so the second track node reaches track 1 although others lie between. Group
    // g, counted from 0, has its level at 1 + 13 g: 1, 14, 27 and 40. The two nodes with value 9
    // and the group node with 15 leave no change.
    const std::vector<HostChange> expected = {
        {2, 0, 0, 1}, {1, 0, 0, 5},   {1, 0, 1, 11},  {1, 0, 14, 12},
        {2, 1, 0, 2}, {1, 0, 27, 13}, {1, 0, 40, 14}, {1, 0, 0, 6},
    };
    EXPECT_EQ(c.changes, expected);
}

TEST_F(SettingsImport, ParameterLinesReachTheirParametersAndSettings) {
    FakeConsole c(8);
    const std::string track = "(setup type=single\n"
                              "(parameter name=\"level\" value=\"9000\")\n"
                              "(parameter name=\"eqmidfreq\" value=\"3000\")\n"
                              "(parameter name=\"tmode\" value=\"1\")\n"
                              "(parameter name=\"dist\" value=\"20\")\n"
                              "(parameter name=\"hifreq\" value=\"8000\")\n"
                              "(parameter name=\"midwidth\" value=\"25\")\n"
                              "(parameter name=\"lofreq\" value=\"300\")\n"
                              "(parameter name=\"offset\" value=\"-120\")\n"
                              "(parameter name=\"asymmetry\" value=\"-7\")\n"
                              "(parameter name=\"delaylen\" value=\"15\")\n"
                              "(parameter name=\"marker\" value=\"1\")\n"
                              "(parameter name=\"mix\" value=\"1\")\n"
                              ")\n";
    EXPECT_EQ(import(c, track, 5, false), ImportResult::applied);
    // Changes come in the order of the lines, at the track's slots: level 0, eqmidfreq 9, tmode
    // 11, dist 15. The settings checked below are stored on the strip itself and leave no entry
    // here. Neither do "marker" and "mix", and they do not stop the import.
    EXPECT_EQ(c.changes, (std::vector<HostChange>{{2, 5, 0, 9000}, {2, 5, 9, 3000}, {2, 5, 11, 1}, {2, 5, 15, 20}}));
    const test::FakeStrip &t = c.track[5];
    EXPECT_EQ(t.extra[int(StripExtra::high_freq)], 8000);
    EXPECT_EQ(t.extra[int(StripExtra::mid_width)], 25);
    EXPECT_EQ(t.extra[int(StripExtra::low_freq)], 300);
    EXPECT_EQ(t.extra[int(StripExtra::latency_adjust)], -120);
    EXPECT_EQ(t.extra[int(StripExtra::delay)], 15);
    EXPECT_EQ(t.asymmetry, -7.0f);
    // Twelve lines lead to one redraw request, made for the import as a whole and not for each
    // value.
    EXPECT_EQ(c.redraw_requests, 1);

    // A group: its template slots at 1 + 13 g + slot; only the EQ extras.
    FakeConsole g(8);
    const std::string group = "(setup type=single\n"
                              "(parameter name=\"mix\" value=\"2\")\n"
                              "(parameter name=\"gmode\" value=\"1\")\n"
                              "(parameter name=\"tmode\" value=\"1\")\n"
                              "(parameter name=\"lofreq\" value=\"99\")\n"
                              "(parameter name=\"delaylen\" value=\"15\")\n"
                              "(parameter name=\"offset\" value=\"15\")\n"
                              ")\n";
    EXPECT_EQ(import(g, group, 2, true), ImportResult::applied);
    // Group 2 starts at 1 + 13 * 2 = 27; "mix" is slot 11 and "gmode" slot 12, hence 38 and 39. On
    // a track slot 11 is "tmode", so a name has to be looked up by the kind of strip: "tmode"
    // leaves no change on a group.
    EXPECT_EQ(g.changes, (std::vector<HostChange>{{1, 0, 38, 2}, {1, 0, 39, 1}}));
    EXPECT_EQ(g.group[2].extra[int(StripExtra::low_freq)], 99);
    // Delay and latency adjustment are track settings, so the 15 given for each in the file is not
    // stored on a group.
    EXPECT_EQ(g.group[2].extra[int(StripExtra::delay)], 0);
    EXPECT_EQ(g.group[2].extra[int(StripExtra::latency_adjust)], 0);
}

// Values from a file are limited to what the parameter and the dialog
// allow: a delay beyond +-1700 would index past the ring, a 0 Hz shelf
// divides by zero, an Output of 7 names no bus.
TEST_F(SettingsImport, ValuesAreLimitedToTheirRanges) {
    // A value out of range is moved to the nearer end of the range; the line is not dropped. A
    // number too large for an int still counts as large, so 99999999999 gives the level's maximum
    // of 15000 and not some wrapped value. Text without a number ends up as 0, as "abc" does for
    // "rec".
    const struct {
        const char *name;
        const char *value;
        bool group;
        int host_param; // -1: an extra setting
        int expected;
    } cases[] = {
        {"output", "7", false, 13, 4},
        {"auxmode", "2", false, 5, 1},
        {"level", "-5", false, 0, 0},
        {"level", "99999999999", false, 0, 15000},
        {"eqmidfreq", "0", false, 9, 20},
        {"rec", "abc", false, 12, 0},
        {"mix", "9", true, 11, 2},
        {"gmode", "-1", true, 12, 0},
        {"hifreq", "50", false, -1, 100},
        {"hifreq", "99999", true, -1, 20000},
        {"lofreq", "0", false, -1, 20},
        {"midwidth", "0", true, -1, 1},
        {"midwidth", "81", false, -1, 80},
        {"offset", "9999", false, -1, 6000},
        {"delaylen", "5000", false, -1, 1700},
        {"delaylen", "-2147483648", false, -1, -1700},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.name) + "=" + k.value);
        platform::stand_in::reset();
        FakeConsole c(8);
        const std::string text =
            std::string("(setup type=single (parameter name=\"") + k.name + "\" value=\"" + k.value + "\"))";
        ASSERT_EQ(import(c, text, 1, k.group), ImportResult::applied);
        if (k.host_param >= 0) {
            ASSERT_EQ(c.changes.size(), 1u);
            // Strip 1 is the second group, and global_index() counts groups from 1, hence the 2.
            // For "mix", slot 11, the index is 1 + 13 + 11 = 25. Group values go to host group 1,
            // track 0; a track's value goes to host group 2 under the track's own index.
            const int param = k.group ? global_index(2, k.host_param) : k.host_param;
            EXPECT_EQ(c.changes[0], (HostChange{k.group ? 1 : 2, k.group ? 0 : 1, param, k.expected}));
        } else {
            // Exactly one write shows that the value was limited before it was stored, not stored
            // first and corrected afterwards.
            ASSERT_EQ(c.extra_writes.size(), 1u);
            EXPECT_EQ(c.extra_writes[0].value, k.expected);
        }
    }
    // The master's level, and the distortion offset (+-30000 sample units).
    FakeConsole c(2);
    // The import that follows swaps the master's level in the text. "777" occurs once there, since
    // the tracks hold 1000 and 1001 and the groups 10 to 13, so the replacement cannot hit another
    // strip.
    platform::stand_in::reset();
    import(c, multi_file(2, 2).replace(multi_file(2, 2).find("777"), 3, "70000"), -1, false);
    EXPECT_EQ(c.changes.back(), (HostChange{1, 0, 0, 15000}));
    platform::stand_in::reset();
    import(c, "(setup type=single (parameter name=\"asymmetry\" value=\"99999\"))", 0, false);
    EXPECT_EQ(c.track[0].asymmetry, 30000.0f);
}

TEST_F(SettingsImport, MidiLinesBindAndClear) {
    // Exported from a track whose level is bound to controller 7, imported
    // into another track: that track's level is bound to 7.
    FakeConsole from(8);
    // Consoles store the controller number plus one, so that 0 can mean unbound. The 8 here is
    // controller 7: it is written as cc="7" and read back as 8. The file's 0 to 127 become 1 to
    // 128.
    from.bind(track_strip(2), 0, 8);
    const std::string text = settings_text(from, 2, false, export_midi);
    // The order matters: (clearmidi) removes a binding of the strip, so if it came after the
    // (midibind) lines it could take away one that had just been read.
    EXPECT_NE(text.find("(clearmidi)\n(midibind name=\"level\" cc=\"7\")\n"), std::string::npos);
    FakeConsole to(8);
    ASSERT_EQ(import(to, text, 5, false), ImportResult::applied);
    ASSERT_EQ(to.bindings.size(), 1u);
    const MidiBinding &b = to.bindings[0];
    // On a track, strip and host_track are the same number, here 5. They differ for groups, as the
    // next part shows, so a binding needs both.
    EXPECT_EQ(std::make_tuple(b.param, b.strip, b.host_group, b.host_track, b.host_param, b.controller),
              std::make_tuple(0, 5, 2, 5, 0, 8));
    EXPECT_EQ(to.track[5].controller[0], 8);

    // Keys of a group's and the master's bindings; lines that bind nothing.
    FakeConsole c(8);
    platform::stand_in::reset();
    import(c,
           "(setup type=single (midibind name=\"mute\" cc=\"64\") (midibind name=\"mix\" cc=\"1\")"
           " (midibind name=\"rec\" cc=\"1\") (midibind name=\"pan\" cc=\"128\") (midibind name=\"pan\" cc=\"-1\"))",
           3, true);
    // Of the five lines one binds. "mix" and "rec" are no keys for a group's bindings, and 128 and
    // -1 lie outside the controller numbers; -1 plus one would give 0, the mark of an unbound
    // control.
    ASSERT_EQ(c.bindings.size(), 1u);
    // Slot 12 of a group is called "mute" in a binding but "gmode" in a parameter line. The strip
    // is 3 while the host track is 0, because the group is told apart by its parameter index.
    // Controller 64 is stored as 65.
    EXPECT_EQ(std::make_tuple(c.bindings[0].param, c.bindings[0].strip, c.bindings[0].host_group,
                              c.bindings[0].host_track, c.bindings[0].host_param, c.bindings[0].controller),
              std::make_tuple(12, 3, 1, 0, global_index(4, 12), 65));
    EXPECT_EQ(c.group[3].controller[12], 65);
    EXPECT_EQ(c.group[3].controller[6], 0);

    FakeConsole rec(8);
    platform::stand_in::reset();
    import(rec, "(setup type=single (midibind name=\"rec\" cc=\"3\") (midibind name=\"output\" cc=\"3\"))", 0, false);
    // A file may set "rec" and "output" as parameters of a track, yet binding lines for them leave
    // neither a table entry nor a mark on the strip.
    EXPECT_TRUE(rec.bindings.empty());
    EXPECT_EQ(rec.track[0].controller[12], 0);
}

TEST_F(SettingsImport, ClearmidiRemovesTheStripsFirstBindingAndItsMark) {
    FakeConsole c(8);
    c.bind(track_strip(1), 6, 20); // another strip's binding stays
    c.bind(track_strip(0), 9, 30); // the first of track 0 in table order
    c.bind(track_strip(0), 0, 31);
    // Track 1's binding stands first in the table and survives, so the search goes by strip. Of
    // track 0's two, the one on slot 9 goes because it was bound earlier, although slot 0 is the
    // lower number.
    ASSERT_EQ(import(c, "(setup type=single (clearmidi))", 0, false), ImportResult::applied);
    ASSERT_EQ(c.bindings.size(), 2u);
    EXPECT_EQ(c.track[0].controller[9], 0); // the mark goes with the binding
    EXPECT_EQ(c.track[0].controller[0], 31);
    EXPECT_EQ(c.track[1].controller[6], 20);
    // The export that follows has no trace of it.
    EXPECT_EQ(settings_text(c, 0, false, export_midi), "(setup type=single\n(clearmidi)\n"
                                                       "(midibind name=\"level\" cc=\"30\")\n)\n");
}

TEST_F(SettingsImport, BindingsBeyondTheTablesRoomShowNoMark) {
    // The table has room for three. "level", "aux1" and "aux2" fill it, and "aux3" and "pan" find
    // no place. The strip's marks have to agree with the table, or the console would show a
    // control as bound that no controller moves.
    FakeConsole c(8, 3);
    std::string text = "(setup type=single";
    for (const char *n : {"level", "aux1", "aux2", "aux3", "pan"})
        text += std::string(" (midibind name=\"") + n + "\" cc=\"5\")";
    text += " (midibind name=\"level\" cc=\"9\"))"; // an existing key needs no room
    ASSERT_EQ(import(c, text, 0, false), ImportResult::applied);
    EXPECT_EQ(c.bindings.size(), 3u);
    // The last line reuses the key of "level" while the table is full: its entry changes from 6 to
    // 10, that is cc 5 to cc 9, and the count stays at three.
    EXPECT_EQ(c.track[0].controller[0], 10);
    EXPECT_EQ(c.track[0].controller[2], 6);
    EXPECT_EQ(c.track[0].controller[3], 0);
    EXPECT_EQ(c.track[0].controller[6], 0);
}

TEST_F(SettingsImport, ExportThenImportIntoAnotherConsoleReproducesIt) {
    // Values spread over each parameter's range.
    auto spread = [](const ParameterSpec *d, int k) { return d->minimum + (k * 7919) % (d->maximum - d->minimum + 1); };
    FakeConsole a(3);
    for (int t = 0; t < 3; ++t) {
        // The remainder keeps each value inside its parameter's range, so the import has nothing
        // to limit and the copy can be exact. For the level, 0 to 15000, track 0 has k = 1 and
        // gets 7919; track 1 has k = 17 and gets 134623 % 15001 = 14615.
        for (int s = 0; s < 16; ++s) a.track[t].value[s] = spread(track_parameter_spec(s), t * 16 + s + 1);
        a.track[t].extra[int(StripExtra::high_freq)] = 6000 + t;
        a.track[t].extra[int(StripExtra::mid_width)] = 10 + t;
        a.track[t].extra[int(StripExtra::low_freq)] = 200 + t;
        a.track[t].extra[int(StripExtra::latency_adjust)] = -300 * t;
        // Gives -20, -3 and 14, so both signs of the delay pass through the file. The offset on
        // the next line does the same with -450, 450 and 1350.
        a.track[t].extra[int(StripExtra::delay)] = 17 * t - 20;
        a.track[t].asymmetry = 900.0f * t - 450.0f;
        a.bind(track_strip(t), 11, 40 + t);
        a.bind(track_strip(t), 15, 1 + t);
    }
    for (int g = 0; g < 4; ++g) {
        for (int s = 0; s < 13; ++s)
            a.group[g].value[s] = spread(global_parameter_spec(global_index(g + 1, s)), g * 13 + s + 5);
        a.group[g].extra[int(StripExtra::high_freq)] = 9000 + g;
        a.group[g].extra[int(StripExtra::low_freq)] = 50 + g;
        a.bind(group_strip(g), 12, 100 + g);
    }
    a.master.value[0] = 13000;
    // 128 is the highest stored mark, controller 127, so the upper end of the range makes the trip
    // too.
    a.bind(master_strip(), 0, 128);

    // This file is not path_, so TearDown() does not remove it and the test does so itself at its
    // end.
    const std::string path = scratch("corvane-roundtrip.mix");
    platform::stand_in::push_answer("save", path);
    ASSERT_EQ(export_settings(a, -1, false, export_both), ExportResult::written);

    FakeConsole b(3);
    // Needed because the checks below compare the strips' values, not the list of changes: the
    // fake host has to carry the changes out.
    b.host_applies = true;
    b.bind(track_strip(0), 11, 99); // replaced by the file's binding of the same control
    platform::stand_in::push_answer("open", path);
    ASSERT_EQ(import_settings(b, -1, false), ImportResult::applied);
    // Both consoles have three tracks and the export states its counts correctly, so no question
    // comes up and no answer was queued.
    EXPECT_TRUE(messages().empty());
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(t);
        for (int s = 0; s < 16; ++s) EXPECT_EQ(b.track[t].value[s], a.track[t].value[s]) << s;
        for (int e = 0; e < 6; ++e) {
            if (e == int(StripExtra::latency_in_ms)) continue; // not a file setting
            EXPECT_EQ(b.track[t].extra[e], a.track[t].extra[e]) << e;
        }
        EXPECT_EQ(b.track[t].asymmetry, a.track[t].asymmetry);
        // There are more controller marks than the 16 host values of a track, so this loop runs
        // further than the one over the values.
        for (int s = 0; s < 20; ++s) EXPECT_EQ(b.track[t].controller[s], a.track[t].controller[s]) << s;
    }
    for (int g = 0; g < 4; ++g) {
        for (int s = 0; s < 13; ++s) EXPECT_EQ(b.group[g].value[s], a.group[g].value[s]);
        for (int e = 0; e < 3; ++e) EXPECT_EQ(b.group[g].extra[e], a.group[g].extra[e]);
        EXPECT_EQ(b.group[g].controller[12], a.group[g].controller[12]);
    }
    EXPECT_EQ(b.master.value[0], 13000);
    EXPECT_EQ(b.master.controller[0], 128);
    // A set compares the bindings without regard to table order, which may differ because b held a
    // binding before the import. Since the controller is part of the key, b's earlier 99 on track
    // 0 would show up as a difference had it stayed.
    auto keys = [](const FakeConsole &c) {
        std::set<std::tuple<int, int, int, int, int, int>> out;
        for (const MidiBinding &x : c.bindings)
            out.insert({x.param, x.strip, x.host_group, x.host_track, x.host_param, x.controller});
        return out;
    };
    EXPECT_EQ(keys(b), keys(a));
    std::filesystem::remove(path);
}

TEST_F(SettingsImport, ExportFailuresAreReported) {
    FakeConsole c(2);
    platform::stand_in::push_answer("save", "cancel");
    EXPECT_EQ(export_settings(c, -1, false, export_both), ExportResult::cancelled);
    std::vector<UiRecord> shown = platform::stand_in::ui_records();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "save");
    EXPECT_EQ(shown[0].text, "*.mix");

    // The first path fails on opening because its folder does not exist. On Linux /dev/full can be
    // opened but refuses data with "no space left", and a buffered writer may learn of that only
    // when it flushes, so the export has to check the outcome after its last write.
    const struct {
        std::string path;
        ExportResult result;
        const char *message;
    } cases[] = {
        {scratch("no-such-folder/x.mix"), ExportResult::open_failed, "Export failed: could not open file"},
        {"/dev/full", ExportResult::write_failed, "Export failed: could not write file"},
    };
    for (const auto &k : cases) {
        platform::stand_in::reset();
        platform::stand_in::push_answer("save", k.path);
        EXPECT_EQ(export_settings(c, 0, false, export_both), k.result);
        shown = messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, k.message);
        EXPECT_EQ(shown[0].caption, "Export error");
        EXPECT_EQ(shown[0].icon, "error");
    }
}

// The user deletes the machine while a question or the file dialog is
// open: nothing of the console is touched after that.
TEST_F(SettingsImport, AConsoleGoneDuringADialogIsNotTouched) {
    FakeConsole c(8);
    // Resetting life plays the deletion while the object itself stays in place, so the test can
    // still look at its changes afterwards. The hook refers to c and runs while the question is
    // open, before the import goes on.
    platform::stand_in::set_request_hook([&c](const UiRecord &r) {
        if (r.kind == "message") c.life.reset();
    });
    // Six nodes without numtracks on a console of 8 bring up the question. The answer is "yes", so
    // the missing console is the one reason left to stop.
    EXPECT_EQ(import(c, multi_file(6, -1), -1, false, {"yes"}), ImportResult::console_gone);
    EXPECT_TRUE(c.changes.empty());
    EXPECT_EQ(c.redraw_requests, 0);

    FakeConsole d(8);
    platform::stand_in::reset();
    platform::stand_in::set_request_hook([&d](const UiRecord &r) {
        if (r.kind == "open" || r.kind == "save") d.life.reset();
    });
    // Here the file's counts agree and no question follows. The console therefore has to be
    // checked after the file dialog as well, not just after a message.
    EXPECT_EQ(import(d, multi_file(8, 8), -1, false), ImportResult::console_gone);
    EXPECT_TRUE(d.changes.empty());
    const std::string path = scratch("corvane-gone.mix");
    platform::stand_in::push_answer("save", path);
    EXPECT_EQ(export_settings(d, -1, false, export_both), ExportResult::console_gone);
    // The export must stop before it opens the chosen path, since opening it for writing would
    // already create the file.
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Whatever the file holds, the import ends, and nothing it leaves is out of
// range.
void expect_in_range(const FakeConsole &c) {
    for (const HostChange &h : c.changes) {
        const ParameterSpec *d = h.group == 2 ? track_parameter_spec(h.parameter) : global_parameter_spec(h.parameter);
        // A null spec would mean a change sent to an index that has no parameter. ASSERT leaves
        // this helper but not its caller, so the caller has to look at HasFailure() itself.
        ASSERT_NE(d, nullptr);
        EXPECT_GE(h.value, d->minimum);
        EXPECT_LE(h.value, d->maximum);
    }
    for (const FakeConsole::ExtraWrite &w : c.extra_writes) {
        // Indexed by StripExtra, so the entries must stay in the order of that enum. The {0, 1}
        // stands at latency_in_ms, which is a switch and has no entry in limits.
        const SettingRange ranges[6] = {
            limits::high_freq, limits::mid_width, limits::low_freq, limits::latency_adjust, {0, 1}, limits::delay};
        EXPECT_TRUE(within(ranges[int(w.which)], w.value));
    }
    for (const test::FakeStrip &s : c.track) {
        EXPECT_LE(std::abs(s.asymmetry), 30000.0f);
        for (int32_t k : s.controller) EXPECT_TRUE(within(limits::controller, k));
    }
    for (const MidiBinding &b : c.bindings) EXPECT_TRUE(binding_valid(b));
}

TEST_F(SettingsImport, HostileFilesNeverLeaveValuesOutOfRange) {
    // Besides odd numbers and lines lacking a name or a value, the list has 50000 nested
    // parentheses: a reader that recursed for each of them without a bound could exhaust the
    // stack. The extreme numtracks values must not be used as a loop count or a size.
    std::vector<std::string> files = {
        "(setup type=single (parameter name=\"level\" value=\"--5\") (parameter name=\"pan\" value=\"+999\")"
        " (parameter name=\"hifreq\" value=\"0x10\") (parameter name=\"asymmetry\" value=\"-99999999999999\")"
        " (parameter name=\"delaylen\" value=\"99999999999999999999\") (parameter name=\"offset\" value=\"\")"
        " (parameter value=\"5\") (parameter name=\"level\") (midibind name=\"level\") (midibind cc=\"5\"))",
        "(setup type=single " + std::string(50000, '(') + std::string(50000, ')') + ")",
        "(setup type=multi numtracks=-2147483648" + std::string(20000, ' ') + "(track type=\"track\"))",
        "(setup type=multi numtracks=99999999999999 (track type=track (parameter name=level value=1)))",
    };
    // Thousands of bindings: far more lines than the table holds.
    std::string many = "(setup type=multi numtracks=64";
    // 64 tracks with 60 lines each make 3840 bindings, but they alternate between "dist" and
    // "level", so there are 128 different keys. That is still more than the 40 places of the
    // consoles below.
    for (int t = 0; t < 64; ++t) {
        many += "(track type=\"track\"";
        for (int k = 0; k < 60; ++k)
            many +=
                " (midibind name=\"" + std::string(k % 2 ? "level" : "dist") + "\" cc=\"" + std::to_string(k) + "\")";
        many += ")";
    }
    many += ")";
    files.push_back(many);
    // Every truncation of a whole-console export.
    FakeConsole a(4);
    a.bind(track_strip(1), 0, 8);
    const std::string good = settings_text(a, -1, false, export_both);
    // Starts with the empty text and cuts at every seventh byte, which lands inside names, quotes
    // and numbers while keeping the number of imports moderate.
    for (size_t n = 0; n < good.size(); n += 7) files.push_back(good.substr(0, n));

    for (const std::string &text : files) {
        // Both forms are tried on each text, since a file for one strip is refused for the whole
        // console and the reverse; with one of them much of the list would stop at the type. The
        // result is ignored, as refusing and applying are both acceptable here.
        for (int strip : {-1, 0}) {
            platform::stand_in::reset();
            FakeConsole c(64, 40);
            import_settings_text(c, text.data(), text.size(), strip, false);
            expect_in_range(c);
            // Stops at the first text that fails, so the log shows that one and not a repeat for
            // hundreds of others.
            if (::testing::Test::HasFailure()) return;
        }
    }
    FakeConsole c(64, 40);
    platform::stand_in::reset();
    // Imports the long list once more to check the count: the 128 keys have to fill the table to
    // its 40 places and no further.
    import_settings_text(c, many.data(), many.size(), -1, false);
    EXPECT_EQ(c.bindings.size(), 40u);

    // Larger than any settings file: not read at all.
    std::string huge = multi_file(64, 64);
    // One byte over the limit is enough. The size is judged before anything is applied, so not
    // even the track nodes at the start have an effect.
    huge.resize(max_settings_file_bytes + 1, ' ');
    FakeConsole h(64);
    EXPECT_EQ(import_settings_text(h, huge.data(), huge.size(), -1, false), ImportResult::not_read);
    EXPECT_TRUE(h.changes.empty());
}

} // namespace
} // namespace corvane
