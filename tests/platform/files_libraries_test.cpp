// Files and libraries through the platform layer: what a path holds,
// opening, copying and removing with the system's backslash paths, and
// loading a library and resolving its entries.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace corvane::platform {
namespace {

// Checks file and library calls against real objects: a temporary folder for each fixture test,
// and an auxbus library on disk. The fixture makes an empty folder before the test body and
// deletes it afterwards, so files a test expects to be absent really are. The helpers write and
// read through file_open, so they exercise the platform layer as well. The library test needs no
// folder and uses a plain TEST.
class Files : public ::testing::Test {
protected:
    void SetUp() override {
        std::error_code ec;
        folder_ = std::filesystem::temp_directory_path() /
                  ("corvane-platform-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Must come first: create_directories returns false for a folder that already exists, so
        // leftovers of an aborted run would fail the assertion below.
        std::filesystem::remove_all(folder_, ec);
        ASSERT_TRUE(std::filesystem::create_directories(folder_));
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    // A path in the system's form: the folder, a backslash, the name.
    std::string path(const char *name) const { return folder_.string() + "\\" + name; }

    std::filesystem::path folder_;
};

bool write(const std::string &p, const char *text) {
    std::FILE *f = file_open(p.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fputs(text, f) >= 0;
    // The close comes first in the condition so that the file is closed even when fputs failed;
    // buffered data may only fail to reach the disk here.
    return std::fclose(f) == 0 && ok;
}

std::string read(const std::string &p) {
    std::FILE *f = file_open(p.c_str(), "rb");
    // A marker instead of an empty string, so that a failed open differs from an empty file.
    if (!f) return "(missing)";
    std::string s;
    char buffer[64];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) s.append(buffer, got);
    std::fclose(f);
    return s;
}

TEST_F(Files, PathKindCopyAndRemove) {
    ASSERT_TRUE(write(path("take.start"), "first\r\nsecond"));
    EXPECT_EQ(path_kind(path("take.start").c_str()), PathKind::file);
    EXPECT_EQ(path_kind(folder_.string().c_str()), PathKind::directory);
    EXPECT_EQ(path_kind(path("absent").c_str()), PathKind::none);
    EXPECT_EQ(path_kind(path("*").c_str()), PathKind::none); // a pattern is no path
    EXPECT_EQ(path_kind(""), PathKind::none);

    // One byte longer than the 13 of the source: a copy that overwrote without truncating would
    // leave a trailing "r".
    ASSERT_TRUE(write(path("copy.start"), "old and longer"));
    EXPECT_TRUE(copy_file(path("take.start").c_str(), path("copy.start").c_str())); // replaces
    EXPECT_EQ(read(path("copy.start")), "first\r\nsecond");                         // binary mode: bytes as written
    EXPECT_FALSE(copy_file(path("absent").c_str(), path("other").c_str()));
    // The failed copy must not leave an empty destination behind.
    EXPECT_EQ(path_kind(path("other").c_str()), PathKind::none);

    EXPECT_TRUE(remove_file(path("copy.start").c_str()));
    EXPECT_EQ(path_kind(path("copy.start").c_str()), PathKind::none);
    EXPECT_FALSE(remove_file(path("copy.start").c_str()));
    EXPECT_EQ(file_open(path("absent").c_str(), "rb"), nullptr);
}

TEST(Libraries, LoadResolveAndFree) {
    std::string library_path = std::string(CORVANE_AUXBUS_FOLDER) + "\\auxbus.dll";
    void *library = library_load(library_path.c_str());
    ASSERT_NE(library, nullptr) << library_path;
    EXPECT_NE(library_symbol(library, "AB_Send"), nullptr);
    EXPECT_EQ(library_symbol(library, "AB_NoSuchEntry"), nullptr);
    EXPECT_EQ(library_symbol(nullptr, "AB_Send"), nullptr);
    library_free(library);

    EXPECT_EQ(library_load((std::string(CORVANE_AUXBUS_FOLDER) + "\\absent.dll").c_str()), nullptr);
    EXPECT_EQ(library_load(""), nullptr);
}

} // namespace
} // namespace corvane::platform
