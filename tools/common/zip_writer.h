// A small ZIP writer for tools and tests.
//
// Builds a whole archive in memory: stored and deflated members (raw
// deflate through zlib), folder entries and an archive comment. The default
// skin generator writes "corvane.gfx" with the three calls add / finish /
// write_file. Tests of the skin reader use the low-level knobs: an entry
// description whose every header field can be set (any method number,
// sizes that disagree with the data, local and central values apart),
// members left out of the central directory, raw bytes anywhere in the
// member area or the directory, and a forced directory offset.
//
// Not thread-safe; one writer per archive. No ZIP64: sizes and offsets are
// 32-bit, counts 16-bit (the writer wraps them, it does not check).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// One member exactly as it is written. Fill it with ZipWriter::make_entry
// and change what a test needs.
struct ZipEntrySpec {
    std::string name;             // stored name bytes, '/' for folders
    uint16_t method = 0;          // 0 stored, 8 deflated, anything else as given
    std::vector<uint8_t> payload; // bytes after the local header (already compressed)
    uint32_t crc32 = 0;           // CRC-32 of the uncompressed data
    uint32_t compressed_size = 0; // written in both headers...
    uint32_t uncompressed_size = 0;
    std::optional<uint32_t> local_compressed_size; // ...unless overridden here
    std::optional<uint32_t> local_uncompressed_size;
    uint16_t flags = 0;
    uint16_t version_needed = 20;
    uint16_t time = 0, date = 0x21;     // 1980-01-01
    std::vector<uint8_t> local_extra;   // local header's extra field
    std::vector<uint8_t> central_extra; // central header's extra field
    std::string comment;                // member comment (central header)
    uint32_t external_attributes = 0;
    bool in_central = true; // false: only a local header is written
};

struct ZipFinishOptions {
    bool write_central = true;              // false: no central headers at all
    bool write_end_record = true;           // false: no end record
    std::optional<uint32_t> central_offset; // end record's directory offset, forced
    std::optional<uint16_t> comment_length; // end record's comment length, forced
};

class ZipWriter {
public:
    // Adds a file member: deflated (raw deflate, best compression) or stored.
    void add(const std::string &name, const std::vector<uint8_t> &data, bool deflate);
    void add(const std::string &name, const std::string &text, bool deflate);
    // Adds a folder entry (name should end in '/' or '\\'), no data.
    void add_folder(const std::string &name);

    // The entry add() would write, to be changed before add_entry().
    static ZipEntrySpec make_entry(const std::string &name, const std::vector<uint8_t> &data, bool deflate);
    void add_entry(const ZipEntrySpec &entry);
    // Raw bytes at the current position of the member area.
    void add_raw(const std::vector<uint8_t> &bytes);
    // Raw bytes at the current end of the central directory.
    void add_central_raw(const std::vector<uint8_t> &bytes);

    // The finished archive: members, central directory, end record with the
    // comment. The writer can be finished again (it keeps its members).
    std::vector<uint8_t> finish(const std::string &comment = "") const;
    std::vector<uint8_t> finish(const std::string &comment, const ZipFinishOptions &options) const;
    // finish() written to `path` (native path). False on any write failure.
    bool write_file(const std::string &path, const std::string &comment = "") const;

    // Offset of the next member's local header.
    uint32_t position() const { return uint32_t(members_.size()); }

    // Raw deflate (no zlib header, window bits 15) of `data`, best compression.
    static std::vector<uint8_t> deflate_raw(const std::vector<uint8_t> &data);
    static uint32_t crc32_of(const std::vector<uint8_t> &data);

private:
    std::vector<uint8_t> members_; // local headers and data, in order
    std::vector<uint8_t> central_; // central headers, in order
    uint16_t central_count_ = 0;
};

} // namespace corvane
