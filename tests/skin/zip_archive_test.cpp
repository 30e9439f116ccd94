#include "skin/zip_archive.h"

#include <gtest/gtest.h>

#include "skin/skin_fixtures.h"
#include "zip_writer.h"

namespace corvane {
namespace {

using test::Bytes;
using test::TempDir;
using test::to_bytes;

// Bytes that deflate to more than a few 1,024-byte chunks.
Bytes noisy(size_t size, uint32_t seed) {
    Bytes out(size);
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        out[i] = uint8_t((seed >> 16) % 7 == 0 ? seed >> 8 : 'a' + i % 13);
    }
    return out;
}

std::vector<std::string> names_of(const ZipArchive &zip) {
    std::vector<std::string> names;
    for (const ZipEntry &e : zip.entries()) names.push_back(e.name);
    return names;
}

class ZipArchiveTest : public ::testing::Test {
protected:
    std::string write(const Bytes &archive) { return dir.write("skin.gfx", archive); }
    TempDir dir;
};

TEST_F(ZipArchiveTest, ReadsStoredAndDeflatedMembersByFullName) {
    Bytes big = noisy(50000, 7);
    ZipWriter w;
    w.add("gfxindex.cfg", std::string("(skin)"), false);
    w.add_folder("img/");
    w.add("img/knob.tga", big, true);
    w.add("img\\", std::string(), false); // a folder written with a backslash
    w.add("Empty.txt", std::string(), true);
    ZipArchive zip(write(w.finish()).c_str());

    EXPECT_FALSE(zip.listed_from_local_headers());
    EXPECT_EQ(names_of(zip), (std::vector<std::string>{"gfxindex.cfg", "img/knob.tga", "Empty.txt"}));
    EXPECT_EQ(zip.read("gfxindex.cfg"), to_bytes("(skin)"));
    ASSERT_GT(zip.find("img/knob.tga")->compressed_size, 4 * 1024u);
    EXPECT_EQ(zip.read("img/knob.tga"), big);
    EXPECT_EQ(zip.read("Empty.txt"), Bytes());
    // Full names only, byte for byte; folders are not members.
    EXPECT_FALSE(zip.read("knob.tga"));
    EXPECT_FALSE(zip.read("GFXINDEX.CFG"));
    EXPECT_FALSE(zip.find("img/"));
    EXPECT_FALSE(zip.read("img/"));
    EXPECT_FALSE(zip.read("img\\"));
}

// An archive handed in as an open stream reads like one opened by path; a
// null stream is an archive without entries.
TEST_F(ZipArchiveTest, ReadsFromAnOpenStream) {
    Bytes big = noisy(50000, 3);
    ZipWriter w;
    w.add("gfxindex.cfg", std::string("(skin)"), false);
    w.add("img/knob.tga", big, true);
    Bytes archive = w.finish("a comment");
    std::FILE *stream = std::tmpfile();
    ASSERT_TRUE(stream);
    ASSERT_EQ(std::fwrite(archive.data(), 1, archive.size(), stream), archive.size());
    std::rewind(stream);
    ZipArchive zip(stream, "stream");
    EXPECT_EQ(zip.path(), "stream");
    EXPECT_EQ(names_of(zip), (std::vector<std::string>{"gfxindex.cfg", "img/knob.tga"}));
    EXPECT_EQ(zip.read("img/knob.tga"), big);
    EXPECT_TRUE(ZipArchive(nullptr, "none").entries().empty());
}

// The end record is found wherever it sits relative to the 1,024-byte
// windows, up to the largest comment.
TEST_F(ZipArchiveTest, FindsEndRecordBehindAnyCommentLength) {
    for (size_t comment : {size_t(0), size_t(1), size_t(979), size_t(980), size_t(981), size_t(1001), size_t(1002),
                           size_t(1003), size_t(2004), size_t(2005), size_t(65535)}) {
        SCOPED_TRACE(comment);
        ZipWriter w;
        w.add("a", std::string("first"), false);
        w.add("b", std::string("second member"), true);
        ZipArchive zip(write(w.finish(std::string(comment, 'c'))).c_str());
        EXPECT_FALSE(zip.listed_from_local_headers());
        EXPECT_EQ(zip.read("b"), to_bytes("second member"));
    }
}

// The same on an archive of several hundred kilobytes, where no search
// window is cut short at the start of the file: the windows step back 1,002
// bytes from the end. Comment lengths put the end record at the lowest and
// the highest offset tested in the first three windows, and at offset 0 of
// a window (not tested there, found by the next window's overlap), up to
// the largest comment.
TEST_F(ZipArchiveTest, FindsEndRecordAtEveryWindowBoundaryOfALargeArchive) {
    const Bytes payload = noisy(300000, 11);
    ZipWriter w;
    w.add("big.tga", payload, false);
    w.add("b", std::string("second member"), true);
    for (size_t comment : {size_t(0), size_t(979), size_t(980), size_t(981), size_t(1001), size_t(1002), size_t(1003),
                           size_t(1981), size_t(1982), size_t(1983), size_t(2003), size_t(2004), size_t(2005),
                           size_t(65000), size_t(65534), size_t(65535)}) {
        SCOPED_TRACE(comment);
        Bytes archive = w.finish(std::string(comment, 'c'));
        ASSERT_GT(archive.size(), size_t(65557 + 200000));
        ZipArchive zip(write(archive).c_str());
        EXPECT_FALSE(zip.listed_from_local_headers());
        EXPECT_EQ(zip.read("b"), to_bytes("second member"));
        EXPECT_EQ(zip.read("big.tga"), payload);
    }
}

TEST_F(ZipArchiveTest, EndRecordBeyondLargestCommentIsNotFound) {
    ZipWriter w;
    w.add("a", std::string("x"), false);
    ZipFinishOptions no_end;
    no_end.write_end_record = false;
    Bytes archive = w.finish("", no_end);
    size_t members = w.position();
    // Central directory, then an end record, then more bytes than the
    // largest comment and a search window together: too far to be searched.
    Bytes end = ZipWriter().finish("");
    end[16] = uint8_t(members);
    end.resize(end.size() + 65535 + 2048, 0);
    archive.insert(archive.end(), end.begin(), end.end());
    ZipArchive zip(write(archive).c_str());
    // Found instead by the local headers.
    EXPECT_TRUE(zip.listed_from_local_headers());
    EXPECT_EQ(zip.read("a"), to_bytes("x"));
}

// Three local headers (a file, a folder, a file in the folder), with or
// without their central headers.
ZipWriter three_members(bool in_central) {
    ZipWriter w;
    for (ZipEntrySpec e :
         {ZipWriter::make_entry("one.txt", to_bytes("1"), false), ZipWriter::make_entry("sub/", {}, false),
          ZipWriter::make_entry("sub/two.txt", to_bytes("two two two"), true)}) {
        e.in_central = in_central;
        w.add_entry(e);
    }
    return w;
}

// Damaged directories fall back to walking the local headers from offset 0.
TEST_F(ZipArchiveTest, DamagedDirectoryFallsBackToLocalHeaders) {
    struct Case {
        const char *what;
        Bytes (*build)();
    };
    const Case cases[] = {
        {"no end record",
         [] {
             ZipFinishOptions o;
             o.write_end_record = false;
             return three_members(true).finish("", o);
         }},
        {"directory offset beyond the file",
         [] {
             ZipFinishOptions o;
             o.central_offset = 0x7FFFFF00;
             return three_members(true).finish("", o);
         }},
        {"directory offset at no central header",
         [] {
             ZipFinishOptions o;
             o.central_offset = 10; // inside the first member
             return three_members(true).finish("", o);
         }},
        {"comment length beyond the end of the file",
         [] {
             ZipFinishOptions o;
             o.comment_length = 500;
             return three_members(true).finish("", o);
         }},
        {"garbage where the directory starts",
         [] {
             ZipWriter w = three_members(false);
             w.add_central_raw(to_bytes("PK\x01\x03garbage"));
             return w.finish();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZipArchive zip(write(c.build()).c_str());
        EXPECT_TRUE(zip.listed_from_local_headers());
        EXPECT_EQ(names_of(zip), (std::vector<std::string>{"one.txt", "sub/two.txt"}));
        EXPECT_EQ(zip.read("sub/two.txt"), to_bytes("two two two"));
        EXPECT_FALSE(zip.read("sub/"));
    }
}

// A walk that stops for a name too long keeps what it listed and does not
// fall back, although the local headers would show more.
TEST_F(ZipArchiveTest, DirectoryEndingEarlyKeepsWhatItFound) {
    ZipWriter w;
    w.add("kept", std::string("k"), false);
    ZipEntrySpec long_name = ZipWriter::make_entry(std::string(1025, 'n'), to_bytes("x"), false);
    w.add_entry(long_name);
    w.add("after", std::string("a"), false);
    ZipArchive zip(write(w.finish()).c_str());
    EXPECT_FALSE(zip.listed_from_local_headers());
    EXPECT_EQ(names_of(zip), std::vector<std::string>{"kept"});

    // With nothing listed before the stop, the listing is still not redone.
    ZipWriter first_long;
    first_long.add_entry(long_name);
    first_long.add("after", std::string("a"), false);
    ZipArchive empty(write(first_long.finish()).c_str());
    EXPECT_FALSE(empty.listed_from_local_headers());
    EXPECT_TRUE(empty.entries().empty());
}

TEST_F(ZipArchiveTest, RepeatedNameKeepsLastHeaderInFirstPlace) {
    ZipWriter w;
    w.add("a", std::string("old"), false);
    w.add("b", std::string("bee"), false);
    w.add("a", std::string("newer data"), true);
    w.add("A", std::string("capital"), false);
    ZipArchive zip(write(w.finish()).c_str());
    EXPECT_EQ(names_of(zip), (std::vector<std::string>{"a", "b", "A"}));
    EXPECT_EQ(zip.find("a")->method, 8);
    EXPECT_EQ(zip.read("a"), to_bytes("newer data"));
    EXPECT_EQ(zip.read("A"), to_bytes("capital"));

    // The same rule when the local headers are walked.
    ZipFinishOptions no_end;
    no_end.write_end_record = false;
    ZipArchive scanned(write(w.finish("", no_end)).c_str());
    EXPECT_TRUE(scanned.listed_from_local_headers());
    EXPECT_EQ(names_of(scanned), (std::vector<std::string>{"a", "b", "A"}));
    EXPECT_EQ(scanned.read("a"), to_bytes("newer data"));
}

// Members that exist but cannot be read, each in its own small archive.
TEST_F(ZipArchiveTest, UnreadableMembersGiveNone) {
    const Bytes data = to_bytes("member data member data member data");
    struct Case {
        const char *what;
        void (*change)(ZipEntrySpec &);
    };
    const Case cases[] = {
        {"method 12", [](ZipEntrySpec &e) { e.method = 12; }},
        {"deflated, compressed size 0",
         [](ZipEntrySpec &e) {
             e.compressed_size = 0;
             e.local_compressed_size = 0;
         }},
        {"deflated stream damaged", [](ZipEntrySpec &e) { e.payload.assign(e.payload.size(), 0xFF); }},
        {"deflated data cut short", [](ZipEntrySpec &e) { e.payload.resize(e.payload.size() / 2); }},
        {"compressed size past the end of the file", [](ZipEntrySpec &e) { e.compressed_size = 0x7FFFFFF0; }},
        {"uncompressed size 4 GB", [](ZipEntrySpec &e) { e.uncompressed_size = 0xFFFFFFFF; }},
        {"uncompressed size past deflate's ratio",
         [](ZipEntrySpec &e) { e.uncompressed_size = e.compressed_size * 1100; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZipWriter w;
        w.add("pad", std::string("padding before the member"), false);
        ZipEntrySpec e = ZipWriter::make_entry("m", data, true);
        c.change(e);
        w.add_entry(e);
        ZipArchive zip(write(w.finish()).c_str());
        ASSERT_TRUE(zip.find("m"));
        EXPECT_FALSE(zip.read("m"));
        EXPECT_EQ(zip.read("pad"), to_bytes("padding before the member"));
    }
}

TEST_F(ZipArchiveTest, SpoiltLocalHeaderGivesNone) {
    ZipWriter w;
    w.add("pad", std::string("padding"), false);
    uint32_t local = w.position();
    w.add("m", std::string("member"), true);
    Bytes archive = w.finish();
    archive[local] = 'X';
    ZipArchive zip(write(archive).c_str());
    ASSERT_TRUE(zip.find("m"));
    EXPECT_FALSE(zip.read("m"));
    EXPECT_EQ(zip.read("pad"), to_bytes("padding"));
}

TEST_F(ZipArchiveTest, StoredMemberWithDisagreeingSizesIsRefused) {
    for (uint32_t compressed : {10u, 40u}) {
        ZipWriter w;
        ZipEntrySpec e = ZipWriter::make_entry("s", to_bytes("twenty bytes of text"), false);
        e.compressed_size = compressed;
        w.add_entry(e);
        w.add_raw(Bytes(64, 'z'));
        ZipArchive zip(write(w.finish()).c_str());
        ASSERT_TRUE(zip.find("s"));
        EXPECT_FALSE(zip.read("s"));
    }
}

// The two success rules of inflating: the stream ended, or it filled the
// buffer exactly. A declared size below the real one gives the first bytes.
TEST_F(ZipArchiveTest, InflateSucceedsAtStreamEndOrExactlyFullBuffer) {
    Bytes data = noisy(6000, 3);
    ZipWriter w;
    ZipEntrySpec shorter = ZipWriter::make_entry("short", data, true);
    shorter.uncompressed_size = 100;
    w.add_entry(shorter);
    ZipEntrySpec longer = ZipWriter::make_entry("long", data, true);
    longer.uncompressed_size = 6100;
    w.add_entry(longer);
    ZipArchive zip(write(w.finish()).c_str());
    EXPECT_EQ(zip.read("short"), Bytes(data.begin(), data.begin() + 100));
    std::optional<Bytes> padded = zip.read("long");
    ASSERT_TRUE(padded);
    ASSERT_EQ(padded->size(), 6100u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), padded->begin()));
}

TEST_F(ZipArchiveTest, LocalHeaderLengthsMayDifferFromCentral) {
    ZipWriter w;
    ZipEntrySpec e = ZipWriter::make_entry("x.png", to_bytes("payload"), true);
    e.local_extra = Bytes(300, 0xEE);
    e.central_extra = Bytes(4, 0x11);
    e.comment = "member comment";
    w.add_entry(e);
    w.add("y", std::string("why"), false);
    ZipArchive zip(write(w.finish()).c_str());
    EXPECT_EQ(zip.read("x.png"), to_bytes("payload"));
    EXPECT_EQ(zip.read("y"), to_bytes("why"));
}

// Walking local headers: a member followed by a data descriptor (sizes 0 in
// its local header) ends the walk after itself.
TEST_F(ZipArchiveTest, LocalWalkStopsAtDataDescriptorMember) {
    ZipWriter w;
    w.add("first", std::string("1st"), false);
    ZipEntrySpec described = ZipWriter::make_entry("described", to_bytes("data"), true);
    described.flags = 8;
    described.local_compressed_size = 0;
    described.local_uncompressed_size = 0;
    w.add_entry(described);
    w.add("unreached", std::string("u"), false);
    ZipFinishOptions no_end;
    no_end.write_end_record = false;
    ZipArchive zip(write(w.finish("", no_end)).c_str());
    EXPECT_EQ(names_of(zip), (std::vector<std::string>{"first", "described"}));
    EXPECT_EQ(zip.read("first"), to_bytes("1st"));
    EXPECT_FALSE(zip.read("described"));
}

TEST_F(ZipArchiveTest, NonZipFilesHaveNoMembers) {
    for (const Bytes &bytes :
         {Bytes(), to_bytes("PK"), to_bytes("not a zip at all"), Bytes(5000, 'P'), ZipWriter().finish("")}) {
        ZipArchive zip(write(bytes).c_str());
        EXPECT_TRUE(zip.entries().empty());
        EXPECT_FALSE(zip.read("gfxindex.cfg"));
    }
    ZipArchive missing(dir.file("missing.zip").c_str());
    EXPECT_TRUE(missing.entries().empty());
    EXPECT_FALSE(missing.read(""));
}

// A truncated archive: the end record gone, the last member cut.
TEST_F(ZipArchiveTest, TruncatedArchiveKeepsWholeMembers) {
    ZipWriter w;
    w.add("whole", std::string("complete"), false);
    w.add("cut", noisy(3000, 9), true);
    Bytes archive = w.finish();
    archive.resize(w.position() - 100);
    ZipArchive zip(write(archive).c_str());
    EXPECT_EQ(zip.read("whole"), to_bytes("complete"));
    EXPECT_TRUE(zip.find("cut"));
    EXPECT_FALSE(zip.read("cut"));
}

} // namespace
} // namespace corvane
