// The extra-parameters dialog's logic against a console and a view of
// control states.
#include "dialogs/dialog_fakes.h"
#include "dialogs/extra_parameters_dialog.h"
#include "resources/resource_ids.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using test::FakeControl;
using test::FakeStripHost;
using test::FakeView;

// Joins a four-track host, a view and the dialog for one test. Tests change the host first, then
// open the dialog, act through the view or the dialog's own methods, and read the outcome back
// from both fakes.
class ExtraDialog : public ::testing::Test {
protected:
    explicit ExtraDialog(int tracks = 4) : host(tracks), dialog(host, view) {
        // Set before any test opens the dialog, so the notifications caused by the dialog's own
        // filling are exercised too.
        view.dialog = &dialog;
        // Names all 64 tracks, so a raised track count would still show names. The groups keep
        // empty names, yet the list is expected to show "Group 1" to "Group 4".
        for (int t = 0; t < 64; ++t) host.track[t].name = "Track " + std::to_string(t + 1);
    }
    void open(int strip = 0) {
        // The strip has to be in the host before open(), because the dialog learns its first
        // selection from there.
        host.strip = strip;
        dialog.open();
    }
    // The user types `text` key by key.
    void type(int id, const std::string &text) {
        // Each step sends the whole text so far: "500" arrives as "5", "50" and "500", with one
        // change notification each. The dialog therefore sees the intermediate numbers and may
        // apply them.
        for (size_t n = 1; n <= text.size(); ++n) view.type(id, text.substr(0, n));
    }
    const std::string &text(int id) { return view.controls[id].text; }

    // The dialog is built on the host and the view, so it is declared after them: members are
    // constructed in this order and destroyed in reverse.
    FakeStripHost host;
    FakeView view;
    ExtraParametersDialog dialog;
};

TEST_F(ExtraDialog, OpeningShowsTheStripAndTheConsoleWithoutWritingBack) {
    // The values differ from the fake's defaults, so an edit filled from the wrong strip or left
    // unfilled would show.
    host.track[2].extra[int(StripExtra::high_freq)] = 7000;
    host.track[2].extra[int(StripExtra::latency_adjust)] = -45;
    host.track[2].extra[int(StripExtra::latency_in_ms)] = 1;
    host.track[2].extra[int(StripExtra::delay)] = 12;
    host.track[2].asymmetry = 1000.0f; // shows as 333
    host.console[int(ConsoleSetting::punch_in)] = 1;
    host.console[int(ConsoleSetting::loop_length)] = 32;
    host.console[int(ConsoleSetting::loop_offset)] = 4;
    host.console[int(ConsoleSetting::vu_mode)] = 2;
    host.console[int(ConsoleSetting::midi_channel)] = 9;
    host.record_infos[2] = "No directory set";
    open(2);

    const FakeControl &strips = view.controls[EXTRA_STRIP_LIST];
    EXPECT_EQ(strips.lines, (std::vector<std::string>{"Track 1", "Track 2", "Track 3", "Track 4", "Group 1", "Group 2",
                                                      "Group 3", "Group 4"}));
    // set_lines clears the fake's selection, so this also proves that the dialog selects the line
    // after filling the list.
    EXPECT_EQ(strips.selection, 2);
    EXPECT_EQ(text(EXTRA_HIGH_FREQ_EDIT), "7000");
    EXPECT_EQ(text(EXTRA_MID_WIDTH_EDIT), "40");
    EXPECT_EQ(text(EXTRA_LOW_FREQ_EDIT), "142");
    EXPECT_EQ(text(EXTRA_LATENCY_EDIT), "-45");
    // 1000 divided by 3 is 333.33, and the fraction is dropped.
    EXPECT_EQ(text(EXTRA_ASYMMETRY_EDIT), "333");
    EXPECT_EQ(text(EXTRA_DELAY_EDIT), "12");
    EXPECT_EQ(text(EXTRA_LOOP_LENGTH_EDIT), "32");
    EXPECT_EQ(text(EXTRA_LOOP_OFFSET_EDIT), "4");
    EXPECT_EQ(text(EXTRA_RECORD_INFO), "No directory set");
    EXPECT_TRUE(view.controls[EXTRA_LATENCY_MS].checked);
    EXPECT_FALSE(view.controls[EXTRA_LATENCY_SAMPLES].checked);
    EXPECT_TRUE(view.controls[EXTRA_PUNCH_IN].checked);
    EXPECT_FALSE(view.controls[EXTRA_VU_NORMAL].checked);
    EXPECT_TRUE(view.controls[EXTRA_VU_CLICK_RESET].checked);
    EXPECT_EQ(view.controls[EXTRA_MIDI_CHANNEL].lines.size(), 16u);
    EXPECT_EQ(view.controls[EXTRA_MIDI_CHANNEL].lines.front(), "1");
    EXPECT_EQ(view.controls[EXTRA_MIDI_CHANNEL].lines.back(), "16");
    // The selection counts from 0, so the stored channel 9 is the line that reads "10".
    EXPECT_EQ(view.controls[EXTRA_MIDI_CHANNEL].selection, 9);
    // The ranges belong to the up-downs, not to the edits beside them. They can differ: the
    // latency up-down reaches 15000, while the next test sees its edit limited to 6000.
    const struct {
        int id, minimum, maximum;
    } ranges[] = {
        {EXTRA_LATENCY_UPDOWN, -15000, 15000},   {EXTRA_HIGH_FREQ_UPDOWN, 100, 20000},
        {EXTRA_MID_WIDTH_UPDOWN, 1, 80},         {EXTRA_LOW_FREQ_UPDOWN, 20, 20000},
        {EXTRA_LOOP_LENGTH_UPDOWN, 1, 1024},     {EXTRA_LOOP_OFFSET_UPDOWN, 0, 1024},
        {EXTRA_ASYMMETRY_UPDOWN, -10000, 10000}, {EXTRA_DELAY_UPDOWN, -1700, 1700},
    };
    for (const auto &r : ranges) {
        EXPECT_EQ(view.controls[r.id].minimum, r.minimum) << r.id;
        EXPECT_EQ(view.controls[r.id].maximum, r.maximum) << r.id;
    }
    for (int id : {EXTRA_LATENCY_EDIT, EXTRA_HIGH_FREQ_EDIT, EXTRA_MID_WIDTH_EDIT, EXTRA_LOW_FREQ_EDIT,
                   EXTRA_LOOP_LENGTH_EDIT, EXTRA_LOOP_OFFSET_EDIT, EXTRA_ASYMMETRY_EDIT, EXTRA_DELAY_EDIT})
        EXPECT_EQ(view.controls[id].limit, 19) << id;

    // Filling wrote nothing, and the focus passing through every edit
    // writes nothing either: the offset of 1000 stays 1000 (not 999).
    EXPECT_EQ(host.extra_writes, 0);
    // Writing the shown 333 back would store 333 times 3, which is 999. The loop length is
    // compared on its own below because extra_writes does not count console settings.
    for (const auto &rule : ExtraParametersDialog::edit_rules) dialog.edit_finished(rule.edit_id);
    EXPECT_EQ(host.extra_writes, 0);
    EXPECT_EQ(host.track[2].asymmetry, 1000.0f);
    EXPECT_EQ(host.console[int(ConsoleSetting::loop_length)], 32);
}

// Typing key by key: values inside the range apply at once; outside it the
// edit waits until it is finished, then shows and applies the nearest limit.
TEST_F(ExtraDialog, EditsApplyWhatLiesInTheirRangeAndLimitWhenFinished) {
    // Traced for "25000": 2 and 25 lie below 100 and wait, 250 and 2500 apply, and 25000 is above
    // 20000 and waits. The setting stays at 2500 until finishing makes it 20000. For "9999" the
    // last value applied is 999, and finishing makes it 6000.
    const struct {
        const char *what;
        int edit;
        const char *typed;
        int32_t while_typing; // the setting after the last key
        const char *finished_text;
        int32_t finished;
    } cases[] = {
        {"Hi freq 5000 typed digit by digit", EXTRA_HIGH_FREQ_EDIT, "5000", 5000, "5000", 5000},
        {"Hi freq 50 becomes 100", EXTRA_HIGH_FREQ_EDIT, "50", 5500, "100", 100},
        {"Hi freq above 20000 becomes 20000", EXTRA_HIGH_FREQ_EDIT, "25000", 2500, "20000", 20000},
        {"Mid width 0 becomes 1", EXTRA_MID_WIDTH_EDIT, "0", 40, "1", 1},
        {"Low freq 10 becomes 20", EXTRA_LOW_FREQ_EDIT, "10", 142, "20", 20},
        {"latency 9999 becomes 6000", EXTRA_LATENCY_EDIT, "9999", 999, "6000", 6000},
        {"latency -250", EXTRA_LATENCY_EDIT, "-250", -250, "-250", -250},
        {"delay -5000 becomes -1700", EXTRA_DELAY_EDIT, "-5000", -500, "-1700", -1700},
        {"loop length 0 becomes 1", EXTRA_LOOP_LENGTH_EDIT, "0", 16, "1", 1},
        {"loop offset 2000 becomes 1024", EXTRA_LOOP_OFFSET_EDIT, "2000", 200, "1024", 1024},
        {"not a number: 0, limited", EXTRA_HIGH_FREQ_EDIT, "abc", 5500, "100", 100},
        {"the edit keeps 19 of 25 characters", EXTRA_LOW_FREQ_EDIT, "1234567890123456789012345", 12345, "20000", 20000},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        // Each case gets its own host, because a case such as "50" expects the untouched default
        // of 5500 while typing.
        FakeStripHost h(4);
        FakeView v;
        ExtraParametersDialog d(h, v);
        v.dialog = &d;
        h.strip = 1;
        d.open();
        // Reads the setting behind the edit of this case. The default branch stands for the loop
        // offset, so a case for another edit needs its own branch here, or it would be compared
        // with the loop offset.
        auto setting = [&] {
            switch (k.edit) {
            case EXTRA_HIGH_FREQ_EDIT: return h.track[1].extra[int(StripExtra::high_freq)];
            case EXTRA_MID_WIDTH_EDIT: return h.track[1].extra[int(StripExtra::mid_width)];
            case EXTRA_LOW_FREQ_EDIT: return h.track[1].extra[int(StripExtra::low_freq)];
            case EXTRA_LATENCY_EDIT: return h.track[1].extra[int(StripExtra::latency_adjust)];
            case EXTRA_DELAY_EDIT: return h.track[1].extra[int(StripExtra::delay)];
            case EXTRA_LOOP_LENGTH_EDIT: return h.console[int(ConsoleSetting::loop_length)];
            default: return h.console[int(ConsoleSetting::loop_offset)];
            }
        };
        // Past the limit of 19 the view cuts each longer prefix to the same text, so the last keys
        // of the 25-digit case change nothing.
        for (size_t n = 1; n <= std::string(k.typed).size(); ++n) v.type(k.edit, std::string(k.typed).substr(0, n));
        EXPECT_EQ(setting(), k.while_typing);
        d.edit_finished(k.edit);
        // Finishing has to correct both sides: the edit shows the limit, and the setting holds the
        // same number.
        EXPECT_EQ(v.controls[k.edit].text, k.finished_text);
        EXPECT_EQ(setting(), k.finished);
    }
}

TEST_F(ExtraDialog, AsymmetryIsShownAsAThirdAndSetTimesThree) {
    host.track[0].asymmetry = 3000.0f; // the default offset
    open(0);
    EXPECT_EQ(text(EXTRA_ASYMMETRY_EDIT), "1000");
    // Typed key by key, 5 and 50 are in range and apply as well; the last key leaves 500 times 3.
    type(EXTRA_ASYMMETRY_EDIT, "500");
    EXPECT_EQ(host.track[0].asymmetry, 1500.0f);

    host.track[1].asymmetry = 1000.0f;
    dialog.strip_selected(1);
    EXPECT_EQ(text(EXTRA_ASYMMETRY_EDIT), "333");
    // Sent as one change on purpose. Key by key, the edit would pass through 3 and 33, which are
    // in range and would overwrite the 1000. The unchanged number must not be written back as 999.
    view.type(EXTRA_ASYMMETRY_EDIT, "333"); // the shown number typed again
    dialog.edit_finished(EXTRA_ASYMMETRY_EDIT);
    EXPECT_EQ(host.track[1].asymmetry, 1000.0f);
    // -20000 is outside the range, so it waits for edit_finished, which shows -10000 and stores
    // three times that.
    view.type(EXTRA_ASYMMETRY_EDIT, "-20000");
    dialog.edit_finished(EXTRA_ASYMMETRY_EDIT);
    EXPECT_EQ(text(EXTRA_ASYMMETRY_EDIT), "-10000");
    EXPECT_EQ(host.track[1].asymmetry, -30000.0f);
}

TEST_F(ExtraDialog, AGroupDisablesTheTrackControlsAndShowsItsEq) {
    host.group[1].extra[int(StripExtra::high_freq)] = 9000;
    host.group[1].extra[int(StripExtra::mid_width)] = 12;
    host.group[1].extra[int(StripExtra::low_freq)] = 80;
    // The input feeds track 0, so the list has a line before the group is selected and the test
    // can see that it is kept.
    host.input_list = {{0, 0, "Drums", "Drums"}};
    open(0);
    ASSERT_EQ(view.controls[EXTRA_INPUTS].lines, std::vector<std::string>{"Drums"});
    dialog.strip_selected(5); // the second group with 4 tracks
    for (int id : {EXTRA_LATENCY_UPDOWN, EXTRA_LATENCY_EDIT, EXTRA_LATENCY_MS, EXTRA_LATENCY_SAMPLES,
                   EXTRA_ASYMMETRY_EDIT, EXTRA_ASYMMETRY_UPDOWN, EXTRA_DELAY_EDIT, EXTRA_INPUTS, EXTRA_MOVE})
        EXPECT_FALSE(view.controls[id].enabled) << id;
    EXPECT_TRUE(view.controls[EXTRA_DELAY_UPDOWN].enabled);
    EXPECT_TRUE(view.controls[EXTRA_HIGH_FREQ_EDIT].enabled);
    EXPECT_EQ(text(EXTRA_HIGH_FREQ_EDIT), "9000");
    EXPECT_EQ(text(EXTRA_MID_WIDTH_EDIT), "12");
    EXPECT_EQ(text(EXTRA_LOW_FREQ_EDIT), "80");
    EXPECT_EQ(text(EXTRA_RECORD_INFO), "N/A");
    EXPECT_EQ(view.controls[EXTRA_INPUTS].lines, std::vector<std::string>{"Drums"}); // kept, disabled

    type(EXTRA_HIGH_FREQ_EDIT, "12000");
    EXPECT_EQ(host.group[1].extra[int(StripExtra::high_freq)], 12000);
    // Track 0 was selected before, so it is the strip a stale selection would have written to.
    EXPECT_EQ(host.track[0].extra[int(StripExtra::high_freq)], 5500);
    // The delay's up-down stays enabled, but a group has no delay.
    view.type(EXTRA_DELAY_EDIT, "300");
    // Both ways of changing the delay are tried, the edit and the up-down, and no track in use may
    // take the value in the group's place.
    dialog.updown_moved(EXTRA_DELAY_UPDOWN);
    for (int t = 0; t < 4; ++t) EXPECT_EQ(host.track[t].extra[int(StripExtra::delay)], 0);
    dialog.clicked(EXTRA_LATENCY_MS);
    EXPECT_EQ(host.track[0].extra[int(StripExtra::latency_in_ms)], 0);

    // Selecting a track again has to undo the disabling, or the controls would stay dead after one
    // look at a group.
    dialog.strip_selected(0);
    for (int id : {EXTRA_LATENCY_EDIT, EXTRA_INPUTS, EXTRA_MOVE}) EXPECT_TRUE(view.controls[id].enabled);
}

TEST_F(ExtraDialog, ButtonsAndListsSetTheConsole) {
    open(1);
    dialog.clicked(EXTRA_LATENCY_MS);
    EXPECT_EQ(host.track[1].extra[int(StripExtra::latency_in_ms)], 1);
    dialog.clicked(EXTRA_LATENCY_SAMPLES);
    EXPECT_EQ(host.track[1].extra[int(StripExtra::latency_in_ms)], 0);
    for (int mode = 0; mode < 3; ++mode) {
        // Relies on the three VU button ids being consecutive and in the order of the modes 0 to
        // 2.
        dialog.clicked(EXTRA_VU_DISABLE + mode);
        EXPECT_EQ(host.console[int(ConsoleSetting::vu_mode)], mode);
        // The buttons must exclude each other in the view as well: just the one of the current
        // mode stays checked.
        for (int b = 0; b < 3; ++b) EXPECT_EQ(view.controls[EXTRA_VU_DISABLE + b].checked, b == mode);
    }
    // The click is played in two steps: the box changes its state first, then the dialog hears of
    // the click.
    view.controls[EXTRA_PUNCH_IN].checked = true;
    dialog.clicked(EXTRA_PUNCH_IN);
    EXPECT_EQ(host.console[int(ConsoleSetting::punch_in)], 1);
    dialog.midi_channel_selected(15);
    EXPECT_EQ(host.console[int(ConsoleSetting::midi_channel)], 15);
    // Lines run from 0 to 15, so 16 is one past the end, and -1 is what a list without a selection
    // reports. Neither may replace the 15.
    dialog.midi_channel_selected(16);
    dialog.midi_channel_selected(-1);
    EXPECT_EQ(host.console[int(ConsoleSetting::midi_channel)], 15);

    // Enter finishes the edit it is in and keeps the dialog; elsewhere it
    // ends the dialog.
    view.type(EXTRA_HIGH_FREQ_EDIT, "50");
    EXPECT_FALSE(dialog.enter_pressed(EXTRA_HIGH_FREQ_EDIT));
    EXPECT_EQ(text(EXTRA_HIGH_FREQ_EDIT), "100");
    // No "closed" yet: Enter in the edit only limited the 50 to 100.
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(dialog.enter_pressed(EXTRA_RENAME));
    EXPECT_EQ(host.calls, std::vector<std::string>{"closed"});
}

TEST_F(ExtraDialog, RecordInfoAndTheInputsOfTheSelectedTrack) {
    host.record_infos[1] = "No directory set";
    // The second field is the track an input feeds, so with track 1 selected "Kick" is left out.
    host.input_list = {{0, 1, "Bass", "Bass"}, {1, 0, "Kick", "Kick"}, {2, 1, "", "Old synth"}, {3, 1, "Pad", "Pad"}};
    open(1);
    EXPECT_EQ(text(EXTRA_RECORD_INFO), "No directory set");
    // A machine the host no longer knows shows the name its record kept.
    EXPECT_EQ(view.controls[EXTRA_INPUTS].lines, (std::vector<std::string>{"Bass", "Old synth", "Pad"}));

    host.record_infos[1] = "Recording";
    dialog.refresh_record_info();
    EXPECT_EQ(text(EXTRA_RECORD_INFO), "Recording");

    // Move: nothing without a selected line; otherwise the Inputs dialog
    // for the record of that line, then the list again and a redraw.
    dialog.clicked(EXTRA_MOVE);
    EXPECT_TRUE(host.calls.empty());
    view.controls[EXTRA_INPUTS].selection = 1;
    // Plays the user moving that input to track 0 inside the Inputs dialog; the refilled list must
    // then no longer hold it.
    host.during_modal = [this] { host.input_list[2].track = 0; };
    dialog.clicked(EXTRA_MOVE);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"inputs 2", "redraw"}));
    EXPECT_EQ(view.controls[EXTRA_INPUTS].lines, (std::vector<std::string>{"Bass", "Pad"}));
}

TEST_F(ExtraDialog, RenameKeepsNineteenCharactersAndAnEmptyEditKeepsTheName) {
    // The second text has 24 characters and is cut after 19, at "twenty-fi". An empty text
    // accepted with OK and a cancelled dialog both leave "Track 2", but just the first goes on to
    // report the name to the host.
    const struct {
        const char *typed;
        bool ok;
        const char *name;
    } cases[] = {
        {"Lead vocal", true, "Lead vocal"},
        {"A name of twenty-five ch", true, "A name of twenty-fi"},
        {"", true, "Track 2"},
        {"Never", false, "Track 2"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.typed);
        FakeStripHost h(4);
        FakeView v;
        ExtraParametersDialog d(h, v);
        v.dialog = &d;
        h.track[1].name = "Track 2";
        h.strip = 1;
        d.open();
        v.rename_text = k.typed;
        v.rename_ok = k.ok;
        d.clicked(EXTRA_RENAME);
        EXPECT_EQ(v.shown_name, "Track 2");
        EXPECT_EQ(h.track[1].name, k.name);
        if (k.ok) {
            // The order matters: the name has to be stored before the names are refreshed and the
            // console is redrawn. An accepted empty text runs the same three calls with the old
            // name.
            EXPECT_EQ(h.calls,
                      (std::vector<std::string>{std::string("set_strip_name ") + k.name, "refresh_names", "redraw"}));
            // The list must show the new name without losing its selection, which refilling it
            // through set_lines would clear.
            EXPECT_EQ(v.controls[EXTRA_STRIP_LIST].lines[1], k.name);
            EXPECT_EQ(v.controls[EXTRA_STRIP_LIST].selection, 1);
        } else {
            EXPECT_TRUE(h.calls.empty());
        }
    }
}

TEST_F(ExtraDialog, CommandsReachTheSettingsFilesForTheSelectedStrip) {
    const struct {
        int selection, command;
        const char *call;
    } cases[] = {
        {1, COMMAND_TRACK_IMPORT, "import 1 track"},
        {1, COMMAND_TRACK_EXPORT_PARAMETERS, "export 1 track 1"},
        {1, COMMAND_TRACK_EXPORT_MIDI, "export 1 track 2"},
        {1, COMMAND_TRACK_EXPORT_BOTH, "export 1 track 3"},
        {6, COMMAND_TRACK_IMPORT, "import 2 group"},
        {6, COMMAND_TRACK_EXPORT_BOTH, "export 2 group 3"},
        {4, COMMAND_TRACK_EXPORT_MIDI, "export 0 group 2"},
        {6, COMMAND_ALL_IMPORT, "import -1 track"},
        {1, COMMAND_ALL_EXPORT_PARAMETERS, "export -1 track 1"},
        {1, COMMAND_ALL_EXPORT_MIDI, "export -1 track 2"},
        {6, COMMAND_ALL_EXPORT_BOTH, "export -1 track 3"},
        {1, COMMAND_CLOSE, "closed"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.call);
        FakeStripHost h(4);
        FakeView v;
        ExtraParametersDialog d(h, v);
        v.dialog = &d;
        h.strip = k.selection;
        d.open();
        v.command = k.command;
        // Only "&Close" ends the dialog.
        EXPECT_EQ(d.clicked(EXTRA_COMMANDS), k.command == COMMAND_CLOSE);
        // Comparing the whole list also proves that a command makes no second recorded call.
        EXPECT_EQ(h.calls, std::vector<std::string>{k.call});
    }
    open(0);
    view.command = 0; // the menu closed without a choice
    EXPECT_FALSE(dialog.clicked(EXTRA_COMMANDS));
    EXPECT_TRUE(host.calls.empty());
}

// After an import the edits show the imported values; finishing an edit
// the user did not touch writes nothing back.
TEST_F(ExtraDialog, AnImportRefreshesTheEdits) {
    open(0);
    view.command = COMMAND_ALL_IMPORT;
    // Runs inside the fake's import_settings, so the new value is in the console by the time the
    // import returns to the dialog.
    host.during_modal = [this] { host.track[0].extra[int(StripExtra::high_freq)] = 8000; };
    dialog.clicked(EXTRA_COMMANDS);
    EXPECT_EQ(text(EXTRA_HIGH_FREQ_EDIT), "8000");
    dialog.edit_finished(EXTRA_HIGH_FREQ_EDIT);
    EXPECT_EQ(host.track[0].extra[int(StripExtra::high_freq)], 8000);
    // Changed behind the dialog's back (a song load): the old number in
    // the edit stays where it is until the user types.
    host.track[0].extra[int(StripExtra::mid_width)] = 9;
    // The edit still shows 40 here. Writing that back would undo the 9 the console now holds.
    dialog.edit_finished(EXTRA_MID_WIDTH_EDIT);
    EXPECT_EQ(host.track[0].extra[int(StripExtra::mid_width)], 9);
}

TEST_F(ExtraDialog, TrackCountChangeRefillsTheStripList) {
    open(3);
    host.tracks = 2;
    // A changed value on track 0 shows that the edits are refilled for the new selection and not
    // just the list.
    host.track[0].extra[int(StripExtra::low_freq)] = 77;
    dialog.refresh_strip_list();
    EXPECT_EQ(view.controls[EXTRA_STRIP_LIST].lines,
              (std::vector<std::string>{"Track 1", "Track 2", "Group 1", "Group 2", "Group 3", "Group 4"}));
    EXPECT_EQ(view.controls[EXTRA_STRIP_LIST].selection, 0);
    EXPECT_EQ(dialog.selection(), 0);
    EXPECT_EQ(text(EXTRA_LOW_FREQ_EDIT), "77");
    // Refilling sends change notifications too, and none of them may count as the user's typing.
    EXPECT_EQ(host.extra_writes, 0);
}

// The machine, or the dialog, goes away while a nested modal loop runs
// from the dialog: when the loop returns nothing of either is touched.
TEST(ExtraDialogLifetime, NothingIsTouchedAfterTheConsoleOrTheDialogWentAway) {
    const struct {
        const char *what;
        int control;
        int command;
        bool delete_dialog;
        bool in_view; // the modal loop is the dialog's own (menu, rename), else the host's
    } cases[] = {
        {"console gone during the Commands menu", EXTRA_COMMANDS, COMMAND_ALL_IMPORT, false, true},
        {"dialog gone during the Commands menu", EXTRA_COMMANDS, COMMAND_ALL_IMPORT, true, true},
        {"console gone during an import", EXTRA_COMMANDS, COMMAND_TRACK_IMPORT, false, false},
        {"dialog gone during an import", EXTRA_COMMANDS, COMMAND_TRACK_IMPORT, true, false},
        {"console gone during the rename dialog", EXTRA_RENAME, 0, false, true},
        {"dialog gone during the rename dialog", EXTRA_RENAME, 0, true, true},
        {"console gone during the Inputs dialog", EXTRA_MOVE, 0, false, false},
        {"dialog gone during the Inputs dialog", EXTRA_MOVE, 0, true, false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        test::FakeStripHost host(4);
        test::FakeView view;
        // Track 0 needs an input, and its line is selected below, because Move does nothing
        // without a selected line.
        host.input_list = {{0, 0, "Kick", "Kick"}};
        auto *dialog = new ExtraParametersDialog(host, view);
        view.dialog = dialog;
        dialog->open();
        view.controls[EXTRA_INPUTS].selection = 0;
        view.command = k.command;
        view.rename_text = "New";
        // Captures by reference, so deleting the dialog here also clears the outer pointer, and
        // the delete at the end of the case becomes a no-op.
        auto go_away = [&] {
            if (k.delete_dialog) {
                delete dialog; // the window closed the dialog; later touches of it are use after free
                dialog = nullptr;
                view.dialog = nullptr;
            } else {
                // Only the lifetime token expires. The host object stays, so calls made afterwards
                // would be recorded and can be checked.
                host.life.reset();
            }
        };
        (k.in_view ? view.during_modal : host.during_modal) = go_away;
        // In the cases that delete the dialog, this copy dangles once clicked() returns, so it
        // must not be used after that call.
        ExtraParametersDialog *d = dialog;
        host.calls.clear();
        d->clicked(k.control);
        // At most the modal call itself: no refresh, no redraw, no name.
        EXPECT_LE(host.calls.size(), 1u);
        for (const std::string &c : host.calls)
            EXPECT_TRUE(c.rfind("import", 0) == 0 || c.rfind("inputs", 0) == 0) << c;
        // The fake's tracks start without a name, so "New" here would mean that the rename was
        // still carried out after the loop ended.
        EXPECT_EQ(host.track[0].name, "");
        EXPECT_EQ(view.controls[EXTRA_HIGH_FREQ_EDIT].text, "5500");
        delete dialog;
    }
}

} // namespace
} // namespace corvane
