/*
 * Checks how a skin archive is opened and read, whether its members come from a ZIP file or from a
 * plain directory. The tests build their input in a temporary directory, pass a path to
 * open_skin_archive and then ask for members through exists and read. The dynamic casts pin which
 * kind of archive a path gives, and the read budget test runs the same steps over both kinds.
 */
#include "skin/skin_archive.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "skin/skin_fixtures.h"
#include "skin/zip_archive.h"
#include "zip_writer.h"

namespace corvane {
namespace {

using test::Bytes;
using test::TempDir;
using test::to_bytes;

TEST(SkinArchive, ZipFileAnswersByFullName) {
    TempDir dir;
    ZipWriter w;
    w.add("gfxindex.cfg", std::string("(skin)"), true);
    w.add("img/a.tga", std::string("tga bytes"), false);
    std::string path = dir.write("corvane.gfx", w.finish());

    std::unique_ptr<SkinArchive> skin = open_skin_archive(path.c_str());
    ASSERT_TRUE(skin);
    ASSERT_TRUE(dynamic_cast<ZipSkinArchive *>(skin.get()));
    EXPECT_FALSE(dynamic_cast<DirectorySkinArchive *>(skin.get()));
    EXPECT_TRUE(skin->exists("gfxindex.cfg"));
    EXPECT_TRUE(skin->exists("img/a.tga"));
    // Names match in full: the member is stored as img/a.tga, and its last part alone does not
    // find it.
    EXPECT_FALSE(skin->exists("a.tga"));
    EXPECT_EQ(skin->read("gfxindex.cfg"), to_bytes("(skin)"));
    EXPECT_FALSE(skin->read("missing"));
}

TEST(SkinArchive, DirectoryAnswersFromItsFiles) {
    TempDir dir;
    dir.write("skin/gfxindex.cfg", to_bytes("(skin)"));
    dir.write("skin/img/a.tga", to_bytes("tga"));
    dir.write("skin/empty.png", Bytes());
    std::filesystem::create_directories(dir.file("skin/folder"));

    std::unique_ptr<SkinArchive> skin = open_skin_archive(dir.file("skin").c_str());
    ASSERT_TRUE(skin);
    auto *directory = dynamic_cast<DirectorySkinArchive *>(skin.get());
    ASSERT_TRUE(directory);
    EXPECT_EQ(directory->zip(), nullptr);
    EXPECT_TRUE(skin->exists("gfxindex.cfg"));
    EXPECT_EQ(skin->read("gfxindex.cfg"), to_bytes("(skin)"));
    // The name is appended after a backslash, so a folder may be written
    // either way.
    EXPECT_EQ(skin->read("img\\a.tga"), to_bytes("tga"));
    // An empty file gives a value holding zero bytes, which differs from the empty optional of a
    // missing file.
    EXPECT_EQ(skin->read("empty.png"), Bytes());
    EXPECT_FALSE(skin->exists("missing.tga"));
    EXPECT_FALSE(skin->read("missing.tga"));
    EXPECT_FALSE(skin->exists("folder"));
    EXPECT_FALSE(skin->read("folder"));
    // A name far longer than any path field: missing, nothing overflows.
    EXPECT_FALSE(skin->read(std::string(5000, 'n')));
}

// Both kinds hand out at most their read budget: a file larger than what
// is left is none, although it exists, and the budget is not touched by it.
TEST(SkinArchive, ReadsStopAtTheReadBudget) {
    TempDir dir;
    const Bytes member(100000, 7);
    ZipWriter w;
    for (const char *name : {"a.tga", "b.tga", "c.tga"}) {
        // The ZIP members are compressed here, yet both kinds must end with the same budget, so it
        // is charged by unpacked size.
        w.add(name, member, true);
        dir.write(std::string("skin/") + name, member);
    }
    const std::string zip_path = dir.write("corvane.gfx", w.finish());
    for (const std::string &path : {zip_path, dir.file("skin")}) {
        SCOPED_TRACE(path);
        std::unique_ptr<SkinArchive> skin = open_skin_archive(path.c_str());
        ASSERT_TRUE(skin);
        EXPECT_EQ(skin->read_budget(), UINT64_MAX);
        // Two reads of 100000 bytes take 250000 down to 50000, so the third member no longer fits
        // and the budget stays at 50000.
        skin->set_read_budget(250000);
        EXPECT_EQ(skin->read("a.tga"), member);
        EXPECT_EQ(skin->read("b.tga"), member);
        EXPECT_EQ(skin->read_budget(), 50000u);
        EXPECT_FALSE(skin->read("c.tga"));
        EXPECT_TRUE(skin->exists("c.tga"));
        EXPECT_EQ(skin->read_budget(), 50000u);
    }
}

TEST(SkinArchive, PathNamingNothingGivesNoArchive) {
    TempDir dir;
    EXPECT_FALSE(open_skin_archive(dir.file("nothing.gfx").c_str()));
    EXPECT_FALSE(open_skin_archive(""));
    EXPECT_FALSE(open_skin_archive(nullptr));
}

TEST(SkinArchive, FileThatIsNoZipIsEmptyAndUntouched) {
    TempDir dir;
    const Bytes contents = to_bytes("just some text, no archive");
    std::string path = dir.write("corvane.gfx", contents);
    std::unique_ptr<SkinArchive> skin = open_skin_archive(path.c_str());
    // A file that is no ZIP still opens, as an archive without members, unlike a path naming
    // nothing, which gives null.
    ASSERT_TRUE(skin);
    EXPECT_FALSE(skin->exists("gfxindex.cfg"));
    EXPECT_FALSE(skin->read("gfxindex.cfg"));
    // The archive is closed before the size is checked, so anything written on closing would show
    // up as well.
    skin.reset();
    EXPECT_EQ(std::filesystem::file_size(path), contents.size());
}

} // namespace
} // namespace corvane
