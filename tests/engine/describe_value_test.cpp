// Value descriptions: the text of every kind of parameter, the shared
// buffer, and agreement with the gains the engine applies.
#include "engine/describe_value.h"
#include "engine/value_laws.h"
#include "param_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace corvane {
namespace {

// Checks the text that describes a parameter's raw value. Parameters share one flat index: the
// master is 0, the groups' settings follow with their levels 13 apart (1, 14, 27, 40), and track
// parameters are written as T plus their own number. describe_parameter_value is given a buffer by
// its caller and returns a text or null, while the machine's describe_value returns texts from a
// buffer it reuses. The last test sets the same raw values on a console and compares the texts
// with the gains found after a tick.
constexpr int T = global_parameter_count; // first track parameter

TEST(DescribeValue, EveryKindOfParameter) {
    // Pan counts from the centre 64, so 60 reads L4 and 65 reads R1. EQ and Gain move half a
    // decibel per step from 64, so 100 gives (100 - 64) / 2 = 18.00 dB. Levels reach 0 dB at 10000
    // and aux sends at 24576, and half of either, 5000 or 12288, reads -15.02 dB. The master has a
    // law of its own: 15000 is 24.00 dB there but 6.02 dB on a track or group.
    struct Case {
        int parameter, value;
        const char *text;
    } cases[] = {
        // Master
        {0, 0, "-inf dB"},
        {0, 1, "-74.95 dB"},
        {0, 10000, "0.00 dB"},
        {0, 12500, "6.00 dB"},
        {0, 15000, "24.00 dB"},
        // Levels of groups and tracks
        {1, 0, "-inf dB"},
        {14, 15000, "6.02 dB"},
        {27, 10000, "0.00 dB"},
        {40, 5000, "-15.02 dB"},
        {T + track_level, 1, "-74.95 dB"},
        {T + track_level, 12500, "3.27 dB"},
        {T + track_level, 15000, "6.02 dB"},
        // Aux sends
        {2, 0, "-inf dB"},
        {global_index(4, group_aux4), 24576, "0.00 dB"},
        {T + track_aux1, 32768, "7.21 dB"},
        {T + track_aux4, 24576, "0.00 dB"},
        {T + track_aux2, 12288, "-15.02 dB"},
        // AuxMode
        {global_index(1, group_aux_mode), 0, "Post"},
        {T + track_aux_mode, 1, "Pre"},
        // Pan
        {global_index(1, group_pan), 64, ">C<"},
        {T + track_pan, 0, "L64"},
        {T + track_pan, 128, "R64"},
        {T + track_pan, 60, "L4"},
        {global_index(3, group_pan), 65, "R1"},
        // EQ steps and track Gain
        {global_index(1, group_eq_low), 0, "-32.00 dB"},
        {global_index(2, group_eq_mid), 64, "0.00 dB"},
        {global_index(4, group_eq_high), 128, "32.00 dB"},
        {T + track_eq_low, 65, "0.50 dB"},
        {T + track_eq_mid, 63, "-0.50 dB"},
        {T + track_eq_high, 100, "18.00 dB"},
        {T + track_gain, 0, "-32.00 dB"},
        {T + track_gain, 128, "32.00 dB"},
        // EqMidFreq
        {global_index(1, group_eq_mid_freq), 20, "20 Hz"},
        {T + track_eq_mid_freq, 39, "20 Hz"},
        {T + track_eq_mid_freq, 40, "40 Hz"},
        {T + track_eq_mid_freq, 16000, "16000 Hz"},
        {global_index(2, group_eq_mid_freq), 0, "20 Hz"},
        // Mix
        {global_index(1, group_mix), 0, "No"},
        {global_index(2, group_mix), 1, "Mix"},
        {global_index(3, group_mix), 2, "Thru"},
        {global_index(4, group_mix), 7, "No"},
        // Mode
        {global_index(1, group_mode), 0, "Normal"},
        {global_index(4, group_mode), 2, "Solo"},
        {T + track_mode, 1, "Mute"},
        {T + track_mode, 3, "3"},
        // RecMode
        {T + track_rec_mode, 0, "Off"},
        {T + track_rec_mode, 1, "Record"},
        {T + track_rec_mode, 2, "Play"},
        {T + track_rec_mode, 3, "PlayMix"},
        {T + track_rec_mode, 4, "4"},
        // Output
        {T + track_output, 0, "StereoOut"},
        {T + track_output, 1, "Group1"},
        {T + track_output, 2, "Group2"},
        {T + track_output, 3, "Group3"},
        {T + track_output, 4, "Group4"},
        {T + track_output, 5, "5"},
    };
    // One buffer serves all cases, so each text has to be compared before the next call may
    // overwrite it.
    char buffer[value_text_bytes];
    for (const Case &c : cases) {
        const char *text = describe_parameter_value(c.parameter, c.value, buffer);
        ASSERT_NE(text, nullptr) << c.parameter << "/" << c.value;
        EXPECT_STREQ(text, c.text) << c.parameter << "/" << c.value;
    }
}

// The text jumps at 40: 39 still reads 20 Hz, while 40 and above read as their own number.
TEST(DescribeValue, EqMidFreqBelowFortyShowsTwentyHertz) {
    char buffer[value_text_bytes];
    for (int v = 20; v < 40; ++v)
        EXPECT_STREQ(describe_parameter_value(T + track_eq_mid_freq, v, buffer), "20 Hz") << v;
    EXPECT_STREQ(describe_parameter_value(T + track_eq_mid_freq, 41, buffer), "41 Hz");
}

TEST(DescribeValue, NoDescriptionForDistortionMarkerAndUnknownIndices) {
    char buffer[value_text_bytes];
    // INT_MIN needs the range check to come before any subtraction of T, which would overflow an
    // int.
    for (int parameter : {T + track_distortion, T + track_marker, 70, 1000, -1, INT_MIN})
        EXPECT_EQ(describe_parameter_value(parameter, 1, buffer), nullptr) << parameter;
}

TEST(DescribeValue, TheHostSlotSharesOneBuffer) {
    test::Console con;
    MixerMachine &m = *con.machine;
    const char *first = m.describe_value(T + track_level, 1);
    ASSERT_STREQ(first, "-74.95 dB");
    // This call overwrites the text that first points to. A caller that wants to keep a
    // description has to copy it before asking for another.
    const char *second = m.describe_value(T + track_level, 15000);
    EXPECT_EQ(second, first);
    EXPECT_STREQ(first, "6.02 dB");
    // An AuxMode outside 0 and 1 leaves the buffer as it was.
    EXPECT_EQ(m.describe_value(T + track_aux_mode, 2), first);
    // The text still belongs to the level asked for earlier, so a non-null result does not prove
    // that the value just passed has a description.
    EXPECT_STREQ(first, "6.02 dB");
}

TEST(DescribeValue, ExtremeValuesStayInsideTheBuffer) {
    // Runs every index, global and track, with values far outside the ranges of the settings. A
    // bare INT_MIN alone takes 12 bytes with its terminator, which leaves little of the buffer for
    // a sign letter or a unit.
    for (int parameter = 0; parameter < parameter_count; ++parameter)
        for (int value : {INT_MIN, -1000000, -1, 65535, 1000000, INT_MAX}) {
            char buffer[value_text_bytes + 8];
            std::memset(buffer, 'x', sizeof buffer); // guard bytes after the 16 the text may use
            // Some calls return the buffer without writing to it, as AuxMode does for values other
            // than 0 and 1. Without this terminator, strlen below would read through the fill
            // bytes and past the end of the array.
            buffer[0] = '\0';
            const char *text = describe_parameter_value(parameter, value, buffer);
            // The result may also be null or a text kept elsewhere, and the length limit concerns
            // only what was written here.
            if (text == buffer) {
                EXPECT_LT(std::strlen(buffer), static_cast<size_t>(value_text_bytes)) << parameter << "/" << value;
            }
            // These last 8 bytes lie beyond the size the function may use, so a changed one
            // reveals a write past the limit even when the returned text itself is short.
            for (size_t i = value_text_bytes; i < sizeof buffer; ++i)
                ASSERT_EQ(buffer[i], 'x') << parameter << "/" << value;
        }
}

// The decibels shown are those of the gain the engine applies.
TEST(DescribeValue, DecibelTextsMatchTheEngineGains) {
    // Sixty steps cover the level range up to 15000. Zero is left out because its gain has no
    // finite decibel value; the table above has that text.
    for (int v = 250; v <= 15000; v += 250) {
        // A new console for each step keeps the gains of the previous value out of the comparison.
        test::ParamConsole con;
        con.set(test::track, 0, track_level, v);
        // Doubling v takes the send from 500 to 30000, which reaches both sides of its 0 dB point
        // at 24576.
        con.set(test::track, 0, track_aux3, v * 2);
        con.set(test::global, 0, global_master, v);
        // The gains are read from current, so the tick has to run first to bring the new settings
        // into the ramps.
        con.tick();
        char expected[32], buffer[value_text_bytes];
        // Both sides are rounded to two decimals, so the check is on the text a user sees and not
        // on the exact gain.
        std::snprintf(expected, sizeof expected, "%1.2f dB", 20 * std::log10(con.strip(0).level.current));
        EXPECT_STREQ(describe_parameter_value(T + track_level, v, buffer), expected) << v;
        // The sends are stored from index 0, so track_aux3 is found at aux_send[2].
        std::snprintf(expected, sizeof expected, "%1.2f dB", 20 * std::log10(con.strip(0).aux_send[2].current));
        EXPECT_STREQ(describe_parameter_value(T + track_aux3, v * 2, buffer), expected) << v;
        // The master is checked against its own ramp because its law differs: at 12500 it must
        // read 6.00 dB where the track level reads 3.27 dB.
        std::snprintf(expected, sizeof expected, "%1.2f dB", 20 * std::log10(con.m().console.master_level.current));
        EXPECT_STREQ(describe_parameter_value(0, v, buffer), expected) << v;
    }
}

} // namespace
} // namespace corvane
