// The Inputs dialog: its in-memory template, byte for byte, and what its
// lists show and do.
#include "probe_machine.h"

#include "inputs/inputs_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::test {
namespace {

// Expected template bytes, written field by field with the Win32 values.
struct Bytes {
    Bytes &u16(uint16_t v) {
        b.push_back(static_cast<uint8_t>(v & 0xff));
        b.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    Bytes &u32(uint32_t v) { return u16(static_cast<uint16_t>(v & 0xffff)).u16(static_cast<uint16_t>(v >> 16)); }
    Bytes &text(const std::string &s) {
        for (char c : s) u16(static_cast<uint16_t>(c));
        return u16(0);
    }
    std::vector<uint8_t> b;
};

TEST(InputsDialogTemplate, HoldsTheDialogAndItsFiveItems) {
    Bytes e;
    // Dialog: WS_POPUP|WS_VISIBLE|WS_CAPTION|DS_MODALFRAME|DS_SETFONT|DS_FIXEDSYS,
    // WS_EX_TOOLWINDOW, 5 items, at 0,0, 149 x 190, no menu, default class.
    e.u32(0x90C000C8).u32(0x00000080).u16(5).u16(0).u16(0).u16(149).u16(190).u16(0).u16(0);
    e.text("Inputs").u16(8).text("MS Shell Dlg"); // 64 bytes so far
    // "Connect": WS_CHILD|WS_VISIBLE|BS_DEFPUSHBUTTON, button class 0x80.
    e.u32(0x50000001).u32(0).u16(50).u16(172).u16(50).u16(14).u16(1).u16(0xFFFF).u16(0x0080).text("Connect").u16(0);
    // Labels: WS_CHILD|WS_VISIBLE, static class 0x82, both id 200.
    e.u32(0x50000000).u32(0).u16(7).u16(2).u16(61).u16(8).u16(200).u16(0xFFFF).u16(0x0082).text("Channel").u16(0);
    e.u32(0x50000000).u32(0).u16(80).u16(2).u16(61).u16(8).u16(200).u16(0xFFFF).u16(0x0082).text("Machine").u16(0);
    // Track list: WS_CHILD|WS_VISIBLE|WS_VSCROLL|WS_TABSTOP|LBS_NOTIFY|
    // LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE, list box class 0x83.
    e.u32(0x50210101).u32(0x200).u16(3).u16(11).u16(70).u16(158).u16(1001).u16(0xFFFF).u16(0x0083).text("").u16(0);
    e.u16(0); // the next item starts on a 4-byte boundary
    // Machine list: ...|LBS_SORT|LBS_NOSEL|LBS_NOINTEGRALHEIGHT instead of LBS_NOTIFY.
    e.u32(0x50214102).u32(0x200).u16(76).u16(11).u16(70).u16(158).u16(1002).u16(0xFFFF).u16(0x0083).text("").u16(0);
    EXPECT_EQ(build_inputs_dialog_template(), e.b);
    EXPECT_EQ(inputs_dialog_template(), e.b);
    EXPECT_EQ(&inputs_dialog_template(), &inputs_dialog_template()); // one buffer per process
}

// A probe on three tracks whose records are `inputs` (name, track); the
// record at `edited` is the one being placed.
struct DialogFixture {
    DialogFixture(const std::vector<std::pair<std::string, int>> &inputs, int edited, int tracks = 3) : m(tracks) {
        for (size_t i = 0; i < inputs.size(); ++i) {
            m.extension.add_input(inputs[i].first.c_str(), false);
            set_record_track(m.state().records[i], inputs[i].second);
        }
        m.state().edit_index = edited;
    }
    ProbeMachine m;
};

TEST(InputsDialog, TheTrackListMarksTracksThatOtherInputsFeed) {
    DialogFixture f({{"Other", 1}, {"New", 0}}, 1);
    InputsDialog d(f.m.state());
    EXPECT_EQ(d.title(), "Inputs Mixer");
    EXPECT_EQ(d.track_lines(), (std::vector<std::string>{"0", "->1", "2"}));
    EXPECT_EQ(d.selected_track(), 0);
    EXPECT_TRUE(d.machine_lines().empty());
}

TEST(InputsDialog, TheEditedInputIsNeverListedNorMarked) {
    DialogFixture f({{"Placed", 2}, {"Other", 0}}, 0);
    InputsDialog d(f.m.state());
    EXPECT_EQ(d.track_lines(), (std::vector<std::string>{"->0", "1", "2"}));
    EXPECT_EQ(d.selected_track(), 2);
    EXPECT_TRUE(d.machine_lines().empty());
    d.select(0);
    EXPECT_EQ(d.machine_lines(), std::vector<std::string>{"Other"});
}

TEST(InputsDialog, EmptyTrackNamesShowTheNumberFromOne) {
    DialogFixture f({{"Other", 1}, {"New", 0}}, 1);
    f.m.names[1] = "";
    f.m.names[2] = "";
    f.m.names[0] = "Kick";
    InputsDialog d(f.m.state());
    EXPECT_EQ(d.track_lines(), (std::vector<std::string>{"Kick", "->2", "3"}));
}

TEST(InputsDialog, SelectingATrackMovesTheInputAtOnce) {
    DialogFixture f({{"Zeta", 1}, {"New", 0}, {"Alpha", 1}, {"Elsewhere", 2}, {"Mid", 1}}, 1);
    InputsDialog d(f.m.state());
    d.select(1);
    EXPECT_EQ(record_track(f.m.state().records[1]), 1);
    // The other inputs of the track in record order, though the list box is sorted.
    EXPECT_EQ(d.machine_lines(), (std::vector<std::string>{"Zeta", "Alpha", "Mid"}));
    EXPECT_EQ(d.selected_track(), 1);
    // Lines outside the list are ignored.
    for (int line : {-1, 3, 1000}) {
        d.select(line);
        EXPECT_EQ(record_track(f.m.state().records[1]), 1) << line;
        EXPECT_EQ(d.selected_track(), 1) << line;
    }
}

TEST(InputsDialog, WithoutAnEditedRecordEveryInputCountsAsOther) {
    DialogFixture f({{"A", 1}, {"B", 0}}, 7);
    InputsDialog d(f.m.state());
    EXPECT_EQ(d.track_lines(), (std::vector<std::string>{"->0", "->1", "2"}));
    EXPECT_EQ(d.selected_track(), 0);
    EXPECT_EQ(d.machine_lines(), std::vector<std::string>{"B"});
    d.select(1);
    EXPECT_EQ(record_track(f.m.state().records[0]), 1);
    EXPECT_EQ(record_track(f.m.state().records[1]), 0);
    EXPECT_EQ(d.machine_lines(), std::vector<std::string>{"A"});
}

TEST(InputsDialog, OnlyConnectEndsIt) {
    struct Case {
        int id;
        bool ends;
    };
    // 1 "Connect" and Enter, 2 Escape, the list and label ids.
    for (Case c : {Case{1, true}, Case{2, false}, Case{1001, false}, Case{1002, false}, Case{200, false}})
        EXPECT_EQ(InputsDialog::ends_dialog(c.id), c.ends) << c.id;
}

} // namespace
} // namespace corvane::test
