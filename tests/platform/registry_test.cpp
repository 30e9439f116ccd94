// Registry values of the current user's hive: numbers and texts round-trip,
// the byte limit of a text read, missing values and values of another type.
// Natively this is the stand-in registry; under wine the real one.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::platform {
namespace {

const char *const key = "Software\\corvane tests\\registry";

TEST(Registry, NumbersAndTextsRoundTrip) {
    ASSERT_TRUE(registry_create_key(key));
    ASSERT_TRUE(registry_write_number(key, "Tracks", 0xfffffffeu));
    ASSERT_TRUE(registry_write_text(key, "Folder", "C:\\Buzz"));
    uint32_t n = 0;
    EXPECT_EQ(registry_read_number(key, "Tracks", &n), RegistryRead::ok);
    EXPECT_EQ(n, 0xfffffffeu);
    EXPECT_EQ(registry_read_number(key, "tracks", &n), RegistryRead::ok); // names ignore case
    char text[16];
    ASSERT_TRUE(registry_read_text(key, "Folder", text, sizeof text));
    EXPECT_STREQ(text, "C:\\Buzz");
    ASSERT_TRUE(registry_write_number(key, "Tracks", 12)); // overwritten, not added
    EXPECT_EQ(registry_read_number(key, "Tracks", &n), RegistryRead::ok);
    EXPECT_EQ(n, 12u);
    // Writing creates missing keys.
    ASSERT_TRUE(registry_write_text("Software\\corvane tests\\new key\\below", "Name", ""));
    EXPECT_TRUE(registry_read_text("Software\\corvane tests\\new key\\below", "Name", text, sizeof text));
    EXPECT_STREQ(text, "");
}

TEST(Registry, TextLimitCountsTheTerminatingZero) {
    ASSERT_TRUE(registry_write_text(key, "Path", "abcd"));
    struct Case {
        size_t bytes;
        bool fits;
    } cases[] = {{5, true}, {64, true}, {4, false}, {1, false}};
    for (const Case &c : cases) {
        char out[64];
        std::fill(out, out + sizeof out, 'x');
        EXPECT_EQ(registry_read_text(key, "Path", out, c.bytes), c.fits) << c.bytes;
        EXPECT_STREQ(out, c.fits ? "abcd" : "") << c.bytes; // too long leaves an empty text
    }
}

TEST(Registry, MissingValuesAndOtherTypes) {
    ASSERT_TRUE(registry_write_number(key, "Number", 7));
    ASSERT_TRUE(registry_write_text(key, "Text", "7"));
    uint32_t n = 99;
    EXPECT_EQ(registry_read_number(key, "Absent", &n), RegistryRead::missing);
    EXPECT_EQ(registry_read_number("Software\\corvane tests\\no such key", "Number", &n), RegistryRead::missing);
    EXPECT_EQ(registry_read_number(key, "Text", &n), RegistryRead::wrong_type);
    EXPECT_EQ(n, 99u); // untouched unless ok
    char text[8] = "x";
    EXPECT_FALSE(registry_read_text(key, "Number", text, sizeof text));
    EXPECT_STREQ(text, "");
    EXPECT_FALSE(registry_read_text(key, "Absent", text, sizeof text));
}

} // namespace
} // namespace corvane::platform
