// The description record and the 70 parameter descriptors against the
// console's published table.
#include "host/description.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace corvane {
namespace {

// `name` and `description` are not read by expect_descriptor, which takes both as separate
// arguments. That lets the group rows leave the description null and get their prefixed names at
// run time.
struct Expected {
    int kind;
    const char *name;
    const char *description;
    int minimum, maximum, no_value, flags, default_value;
};

// In the value blocks a parameter of kind 3 fills two bytes, one of kind 2 or 1 a single byte;
// ValueBlockLayout checks the resulting offsets.
constexpr int W = 3, B = 2, S = 1;

// The group template, checked for each of the four prefixes.
const Expected group_rows[] = {
    {W, "Level", nullptr, 0, 15000, 65535, 2, 10000},
    {W, "Aux1", nullptr, 0, 32768, 65535, 2, 0},
    {W, "Aux2", nullptr, 0, 32768, 65535, 2, 0},
    {W, "Aux3", nullptr, 0, 32768, 65535, 2, 0},
    {W, "Aux4", nullptr, 0, 32768, 65535, 2, 0},
    {B, "AuxMode", nullptr, 0, 1, 255, 2, 0},
    {B, "Pan", nullptr, 0, 128, 255, 2, 64},
    {B, "EqLo", nullptr, 0, 128, 255, 2, 64},
    {B, "EqMid", nullptr, 0, 128, 255, 2, 64},
    {W, "EqMidFreq", nullptr, 20, 16000, 65535, 2, 2400},
    {B, "EqHi", nullptr, 0, 128, 255, 2, 64},
    {S, "Mix", nullptr, 0, 2, 255, 2, 1},
    {B, "Mode", nullptr, 0, 2, 255, 2, 0},
};

// The first twelve rows repeat the group template without "Mix", so from "Mode" on a track index
// is one lower than the group's. The last five exist only for tracks.
const Expected track_rows[] = {
    {W, "Level", "Level", 0, 15000, 65535, 2, 10000},
    {W, "Aux1", "Aux1", 0, 32768, 65535, 2, 0},
    {W, "Aux2", "Aux2", 0, 32768, 65535, 2, 0},
    {W, "Aux3", "Aux3", 0, 32768, 65535, 2, 0},
    {W, "Aux4", "Aux4", 0, 32768, 65535, 2, 0},
    {B, "AuxMode", "AuxMode", 0, 1, 255, 2, 0},
    {B, "Pan", "Pan", 0, 128, 255, 2, 64},
    {B, "EqLo", "EqLo", 0, 128, 255, 2, 64},
    {B, "EqMid", "EqMid", 0, 128, 255, 2, 64},
    {W, "EqMidFreq", "EqMidFreq", 20, 16000, 65535, 2, 2400},
    {B, "EqHi", "EqHi", 0, 128, 255, 2, 64},
    {B, "Mode", "Mode", 0, 2, 255, 2, 0},
    {B, "RecMode", "Record/Play", 0, 3, 255, 2, 0},
    {B, "Output", "Output", 0, 4, 255, 2, 0},
    {B, "Gain", "Gain", 0, 128, 255, 2, 64},
    {B, "Distortion", "Distortion", 0, 128, 255, 2, 0},
    {S, "Marker", "Marker", 0, 1, 255, 0, 0},
};

// A failed ASSERT leaves only this helper, so the caller goes on to the next descriptor. The name
// in each message tells which of the 70 entries was wrong.
void expect_descriptor(const ParameterDescriptor *p, const Expected &e, const std::string &name,
                       const std::string &description) {
    ASSERT_NE(p, nullptr) << name;
    EXPECT_EQ(p->kind, e.kind) << name;
    EXPECT_STREQ(p->name, name.c_str());
    EXPECT_STREQ(p->description, description.c_str()) << name;
    EXPECT_EQ(p->minimum, e.minimum) << name;
    EXPECT_EQ(p->maximum, e.maximum) << name;
    EXPECT_EQ(p->no_value, e.no_value) << name;
    EXPECT_EQ(p->flags, e.flags) << name;
    EXPECT_EQ(p->default_value, e.default_value) << name;
}

TEST(Description, RecordFields) {
    const MachineDescription &d = machine_description();
    EXPECT_EQ(d.type, 2);
    EXPECT_EQ(d.version, 23);
    EXPECT_EQ(d.flags, 16);
    EXPECT_GE(d.min_tracks, 2);
    EXPECT_LE(d.min_tracks, 64);
    EXPECT_EQ(d.max_tracks, 64);
    // One master plus four groups of 13 gives 53; with the 17 track parameters that makes the 70
    // entries of the table.
    EXPECT_EQ(d.global_parameter_count, 53);
    EXPECT_EQ(d.track_parameter_count, 17);
    EXPECT_EQ(d.attribute_count, 0);
    EXPECT_EQ(d.attributes, nullptr);
    EXPECT_STREQ(d.name, "corvane");
    EXPECT_STREQ(d.short_name, "mixer");
    EXPECT_EQ(d.library_interface, nullptr);
    // An entry's place in this string is the index the host passes to command(): "About..." is 1,
    // "GUI..." 10 and "Import GUI skin..." 11. Inserting or reordering entries therefore shifts
    // what the commands do.
    EXPECT_STREQ(d.commands,
                 "Set wave directory...\nAbout...\nConnect aux 1 left...\nConnect aux 1 right...\n"
                 "Connect aux 2 left...\nConnect aux 2 right...\nConnect aux 3 left...\nConnect aux 3 right...\n"
                 "Connect aux 4 left...\nConnect aux 4 right...\nGUI...\nImport GUI skin...");
}

TEST(Description, AllSeventyDescriptorsInTableOrder) {
    const ParameterDescriptor *const *table = machine_description().parameters;
    expect_descriptor(table[0], {W, nullptr, nullptr, 0, 15000, 65535, 2, 10000}, "Master", "Master Level");
    for (int g = 1; g <= 4; ++g)
        for (int k = 0; k < 13; ++k) {
            // The prefix is added to the template's name, so group 2 with row 6 becomes "G2-Pan",
            // and the same string is expected as description.
            std::string name = "G" + std::to_string(g) + "-" + group_rows[k].name;
            expect_descriptor(table[global_index(g, k)], group_rows[k], name, name);
        }
    for (int j = 0; j < 17; ++j)
        expect_descriptor(table[53 + j], track_rows[j], track_rows[j].name, track_rows[j].description);
    // 70 is the first index past the table and -1 the last before it; both must answer null rather
    // than a neighbouring entry.
    EXPECT_EQ(parameter_spec(70), nullptr);
    EXPECT_EQ(parameter_spec(-1), nullptr);
}

// Flags of 0 mark the event here; the other parameters carry 2.
TEST(Description, OnlyMarkerIsAnEventAndWordMaximaStayBelowNoValue) {
    int events = 0;
    for (int i = 0; i < parameter_count; ++i) {
        const ParameterSpec &p = *parameter_spec(i);
        if (p.flags == 0) {
            ++events;
            EXPECT_STREQ(p.name, "Marker");
        }
        // With 65535 as the "no value" mark of words, a maximum of 32768 keeps real values apart
        // from it.
        if (p.kind == W) {
            EXPECT_LE(p.maximum, 32768) << p.name;
        }
    }
    EXPECT_EQ(events, 1);
    EXPECT_EQ(std::string(parameter_spec(global_index(1, group_mode))->name), "G1-Mode");
    // The last global index: 1 + 3 * 13 + 12 = 52, so the track parameters can begin at 53.
    EXPECT_EQ(global_index(4, group_mode), 52);
}

TEST(Description, ValueBlockLayout) {
    // Global block: Master word at 0, group n at 2 + 19 (n - 1).
    EXPECT_EQ(global_value_offset(0), 0);
    // The words at 0 to 8 and at 14 take two bytes, the rest one, which makes 19 bytes without
    // padding. Group 2 thus starts at the odd offset 21, and its words are unaligned.
    const int group_offsets[13] = {0, 2, 4, 6, 8, 10, 11, 12, 13, 14, 16, 17, 18};
    for (int g = 1; g <= 4; ++g)
        for (int k = 0; k < 13; ++k)
            EXPECT_EQ(global_value_offset(global_index(g, k)), 2 + 19 * (g - 1) + group_offsets[k]);
    // Index 52 is a single byte at 2 + 57 + 18 = 77, so the block ends right behind it at 78
    // bytes.
    EXPECT_EQ(global_value_offset(52) + 1, global_block_bytes);
    const int track_offsets[17] = {0, 2, 4, 6, 8, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22};
    for (int j = 0; j < 17; ++j) EXPECT_EQ(track_value_offset(j), track_offsets[j]);
    // The marker is the last byte, at 22, so a track's block is 23 bytes.
    EXPECT_EQ(track_value_offset(track_marker) + 1, track_block_bytes);
}

TEST(Description, PackedWordsAreLittleEndianAndUnaligned) {
    uint8_t block[4] = {0, 0, 0, 0};
    // 0x3a98 is 15000; written at offset 1, its low byte 0x98 goes first and 0x3a follows.
    write_packed_value(block, 1, *parameter_spec(0), 0x3a98);
    EXPECT_EQ(block[1], 0x98);
    EXPECT_EQ(block[2], 0x3a);
    EXPECT_EQ(read_packed_value(block, 1, *parameter_spec(0)), 15000);
    // A byte parameter keeps only the low eight bits: 300 is 0x12c and leaves 0x2c, or 44. Offset
    // 3 is the array's last byte, so a two-byte write here would run past it.
    write_packed_value(block, 3, *track_parameter_spec(track_pan), 300);
    EXPECT_EQ(block[3], 300 & 0xff);
}

} // namespace
} // namespace corvane
