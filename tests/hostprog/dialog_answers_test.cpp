// How the Windows host answers the machine's dialogs: each Inputs dialog
// takes the next planned track; any other dialog, or one that cannot be
// answered, ends the run with a message once the host's patience is out.
#include "dialog_answers.h"

#include <gtest/gtest.h>

namespace corvane::hostprog {
namespace {

// Builds the dialog as the host would see it at one moment; open_ms is how long it has already
// been open, so a test can set any age without waiting.
OpenDialog dialog(const std::string &title, bool track_list, int lines, unsigned open_ms) {
    OpenDialog d;
    d.title = title;
    d.has_track_list = track_list;
    d.track_lines = lines;
    d.open_ms = open_ms;
    return d;
}

TEST(DialogAnswers, InputsDialogsTakeThePlannedTracksInOrder) {
    DialogAnswers answers;
    answers.expect(2);
    answers.expect(0);
    // Age 0 shows that a planned answer is given at once, and the first track planned is the first
    // taken: 2, then 0.
    DialogDecision first = answers.decide(dialog("Inputs corvane", true, 4, 0));
    EXPECT_EQ(first.kind, DialogDecision::select_and_connect);
    EXPECT_EQ(first.line, 2);
    DialogDecision second = answers.decide(dialog("Inputs corvane", true, 4, 0));
    EXPECT_EQ(second.kind, DialogDecision::select_and_connect);
    EXPECT_EQ(second.line, 0);
    EXPECT_EQ(answers.waiting(), 0u);
}

TEST(DialogAnswers, WhatCannotBeAnsweredEndsTheRunWithItsTitle) {
    struct Case {
        const char *what;
        OpenDialog dialog;
        int planned; // -1: nothing planned
        DialogDecision::Kind kind;
        const char *message;
    };
    // Exactly the limit, not past it, so the rows using it also pin that patience has run out at
    // that very millisecond.
    const unsigned late = DialogAnswers::patience_ms;
    // Track 7 against 4 lines gives up even at age 0, since waiting cannot lengthen the list. The
    // last row has a plan and the right title but still waits: the track list decides, not the
    // title.
    const Case cases[] = {
        {"a message box, just opened", dialog("About corvane", false, 0, 100), -1, DialogDecision::wait, ""},
        {"a message box, still open", dialog("About corvane", false, 0, late), -1, DialogDecision::give_up,
         "\"About corvane\" is still open after 10 s"},
        {"an Inputs dialog nobody planned", dialog("Inputs corvane", true, 4, late), -1, DialogDecision::give_up,
         "did not lead to"},
        {"a track the list does not have", dialog("Inputs corvane", true, 4, 0), 7, DialogDecision::give_up,
         "lists 4 tracks, the answer is track 7"},
        {"a dialog titled Inputs without the list", dialog("Inputs corvane", false, 0, 0), 1, DialogDecision::wait, ""},
    };
    for (const Case &c : cases) {
        // A fresh object per case, so a plan left untaken cannot answer the next one.
        DialogAnswers answers;
        // Track 0 is a valid plan, hence >= 0.
        if (c.planned >= 0) answers.expect(c.planned);
        DialogDecision d = answers.decide(c.dialog);
        EXPECT_EQ(d.kind, c.kind) << c.what;
        // Matches a part of the message, so rows quote only the telling words.
        EXPECT_NE(d.message.find(c.message), std::string::npos) << c.what << ": " << d.message;
    }
}

} // namespace
} // namespace corvane::hostprog
