// Read-only ZIP reader for skin archives.
//
// Opening lists the members: the end record is searched backwards from the
// end of the file (through the largest possible archive comment), then the
// central directory is walked; when there is no usable directory the local
// headers are walked from offset 0 instead. Stored (method 0) and deflated
// (method 8, raw deflate through zlib) members can be read. ZIP64,
// encryption, spanning and data descriptors are not supported; CRC-32 is not
// checked. Folder entries (names ending in '/' or '\') are never listed.
//
// Limits against damaged or hostile files: the archive file must be smaller
// than 2 GiB, at most 65,535 distinct members are listed, a member is read
// only when its uncompressed size is at most 64 MiB, its compressed bytes lie
// inside the file and a deflated member's sizes are within deflate's largest
// ratio. Such members give none from read(), like a failed inflate.
//
// The file stays open from construction to destruction; reads go through
// one 32 KiB window of it, so the many small members of a skin cost few
// system calls. Deflated data is fed to zlib in 1,024-byte chunks and
// inflated straight into the member's buffer.
//
// Threads: a ZipArchive is used by one thread at a time (reads seek in the
// one open file); the skin loader opens it on the thread creating a machine.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace corvane {

// One member: its name and the fields of its central directory header (or
// of its local header when the directory was not usable).
struct ZipEntry {
    std::string name; // the stored name bytes
    uint16_t version_made_by = 0;
    uint16_t version_needed = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint16_t time = 0;
    uint16_t date = 0;
    uint32_t crc32 = 0;
    uint32_t compressed_size = 0;
    uint32_t uncompressed_size = 0;
    uint16_t name_length = 0;
    uint16_t extra_length = 0;
    uint16_t comment_length = 0;
    uint16_t disk_start = 0;
    uint16_t internal_attributes = 0;
    uint32_t external_attributes = 0;
    uint32_t local_header_offset = 0;
};

class ZipArchive {
public:
    static constexpr uint32_t max_member_size = 64u << 20; // bytes, uncompressed
    static constexpr size_t max_entries = 65535;
    static constexpr uint32_t max_name_length = 1024;

    // Opens `path` (system path, through platform::file_open) and lists its
    // members. A file that cannot be opened or holds no ZIP structure gives
    // an archive without entries. Nothing on disk is created or changed.
    explicit ZipArchive(const char *path);
    // The same over a stream already open for reading (a stream over memory:
    // tests, fuzzing); the archive owns it and closes it. Null: no entries.
    ZipArchive(std::FILE *file, std::string path);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // Members in the order they were found; a name that occurred more than
    // once holds the last header seen for it, in the first one's place.
    const std::vector<ZipEntry> &entries() const { return entries_; }
    const std::string &path() const { return path_; }
    // True when listing had to fall back to walking the local headers.
    bool listed_from_local_headers() const { return from_local_headers_; }

    // The member named exactly `name` (byte for byte), or null.
    const ZipEntry *find(const std::string &name) const;
    // The member's whole uncompressed contents, or none (missing member,
    // damaged local header, unsupported method, failed inflate, limits).
    // With a budget, a member whose uncompressed size is above *budget gives
    // none without being inflated; any other member that gets as far as
    // inflating or copying takes its size from *budget, whether or not it
    // then reads well.
    std::optional<std::vector<uint8_t>> read(const std::string &name, uint64_t *budget = nullptr);

private:
    bool open_file();
    bool measure_file();
    void list();
    bool find_end_record(int64_t *end_offset);
    bool walk_central_directory(int64_t end_offset);
    void scan_local_headers();
    void add_entry(ZipEntry entry);
    bool read_at(int64_t offset, void *out, size_t bytes);
    bool read_stored(const ZipEntry &entry, int64_t data_offset, std::vector<uint8_t> &out);
    bool read_deflated(const ZipEntry &entry, int64_t data_offset, std::vector<uint8_t> &out);

    std::string path_;
    std::FILE *file_ = nullptr;
    int64_t file_size_ = 0;
    std::vector<uint8_t> window_; // bytes window_start_ .. + window_length_ of the file
    int64_t window_start_ = 0;
    size_t window_length_ = 0;
    std::vector<ZipEntry> entries_;
    std::unordered_map<std::string, size_t> index_; // name -> position in entries_
    bool from_local_headers_ = false;
};

} // namespace corvane
