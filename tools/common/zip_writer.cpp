// ZIP writer: local headers and data go to one buffer as they are added, the
// central headers to another; finish() joins them and appends the end record.
#include "zip_writer.h"

#include <cstdio>
#include <zlib.h>

namespace corvane {
namespace {

// Writes the low 16 bits, low byte first, as ZIP fields need whatever the machine's own byte
// order; higher bits are dropped.
void put16(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// The low half goes first: 0x04034B50 comes out as the bytes 50 4B 03 04, the "PK" mark that opens
// a local header.
void put32(std::vector<uint8_t> &out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void put_bytes(std::vector<uint8_t> &out, const void *data, size_t size) {
    const uint8_t *p = static_cast<const uint8_t *>(data);
    out.insert(out.end(), p, p + size);
}

} // namespace

std::vector<uint8_t> ZipWriter::deflate_raw(const std::vector<uint8_t> &data) {
    z_stream s{};
    // Negative window bits ask zlib for raw deflate. A ZIP member carries its own CRC-32, and a
    // zlib header or trailer around the data would make it unreadable.
    if (deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // Sized for the worst case, so one Z_FINISH call can take all the input and no output loop is
    // needed. Even empty input deflates to a few bytes, so an empty result means failure.
    std::vector<uint8_t> out(deflateBound(&s, uLong(data.size())) + 16);
    s.next_in = const_cast<Bytef *>(data.data());
    s.avail_in = uInt(data.size());
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    int result = deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    if (result != Z_STREAM_END) return {};
    return out;
}

uint32_t ZipWriter::crc32_of(const std::vector<uint8_t> &data) {
    return uint32_t(::crc32(::crc32(0L, Z_NULL, 0), data.data(), uInt(data.size())));
}

ZipEntrySpec ZipWriter::make_entry(const std::string &name, const std::vector<uint8_t> &data, bool deflate) {
    ZipEntrySpec e;
    e.name = name;
    e.method = deflate ? 8 : 0;
    e.payload = deflate ? deflate_raw(data) : data;
    // Taken over the data before compression, since a reader checks it after inflating.
    e.crc32 = crc32_of(data);
    e.compressed_size = uint32_t(e.payload.size());
    e.uncompressed_size = uint32_t(data.size());
    e.version_needed = deflate ? 20 : 10;
    return e;
}

void ZipWriter::add(const std::string &name, const std::vector<uint8_t> &data, bool deflate) {
    add_entry(make_entry(name, data, deflate));
}

void ZipWriter::add(const std::string &name, const std::string &text, bool deflate) {
    add(name, std::vector<uint8_t>(text.begin(), text.end()), deflate);
}

void ZipWriter::add_folder(const std::string &name) {
    ZipEntrySpec e = make_entry(name, {}, false);
    e.external_attributes = 0x10; // MS-DOS directory attribute
    add_entry(e);
}

void ZipWriter::add_entry(const ZipEntrySpec &e) {
    // Taken before anything is appended, because the central header must point at the first byte
    // of this local header. A stored "a.txt" of 3 bytes without extra field takes 30 + 5 + 3 = 38
    // bytes, so a member added right after it gets offset 38.
    uint32_t offset = uint32_t(members_.size());
    std::vector<uint8_t> &m = members_;
    put32(m, 0x04034B50);
    put16(m, e.version_needed);
    put16(m, e.flags);
    put16(m, e.method);
    put16(m, e.time);
    put16(m, e.date);
    put32(m, e.crc32);
    put32(m, e.local_compressed_size.value_or(e.compressed_size));
    put32(m, e.local_uncompressed_size.value_or(e.uncompressed_size));
    put16(m, uint32_t(e.name.size()));
    put16(m, uint32_t(e.local_extra.size()));
    put_bytes(m, e.name.data(), e.name.size());
    put_bytes(m, e.local_extra.data(), e.local_extra.size());
    put_bytes(m, e.payload.data(), e.payload.size());
    // The local header and data stay in the archive, but no central header is written and the
    // count does not rise, so a reader that goes by the directory does not see the member.
    if (!e.in_central) return;

    std::vector<uint8_t> &c = central_;
    put32(c, 0x02014B50);
    put16(c, 20); // version made by: MS-DOS, 2.0
    put16(c, e.version_needed);
    put16(c, e.flags);
    put16(c, e.method);
    put16(c, e.time);
    put16(c, e.date);
    put32(c, e.crc32);
    put32(c, e.compressed_size);
    put32(c, e.uncompressed_size);
    put16(c, uint32_t(e.name.size()));
    put16(c, uint32_t(e.central_extra.size()));
    put16(c, uint32_t(e.comment.size()));
    put16(c, 0); // starting disk
    put16(c, 0); // internal attributes
    put32(c, e.external_attributes);
    put32(c, offset);
    put_bytes(c, e.name.data(), e.name.size());
    put_bytes(c, e.central_extra.data(), e.central_extra.size());
    put_bytes(c, e.comment.data(), e.comment.size());
    ++central_count_;
}

// Later members still get correct offsets, because add_entry() takes them from the size of the
// member area, these bytes included.
void ZipWriter::add_raw(const std::vector<uint8_t> &bytes) {
    members_.insert(members_.end(), bytes.begin(), bytes.end());
}

// These bytes count towards the directory size in the end record but not towards its entry count,
// which add_entry() alone raises.
void ZipWriter::add_central_raw(const std::vector<uint8_t> &bytes) {
    central_.insert(central_.end(), bytes.begin(), bytes.end());
}

std::vector<uint8_t> ZipWriter::finish(const std::string &comment) const { return finish(comment, ZipFinishOptions{}); }

std::vector<uint8_t> ZipWriter::finish(const std::string &comment, const ZipFinishOptions &options) const {
    std::vector<uint8_t> out = members_;
    // The directory starts right after the last member byte, so the offset is taken before the
    // central headers are appended.
    uint32_t central_offset = uint32_t(out.size());
    uint32_t central_size = 0;
    if (options.write_central) {
        out.insert(out.end(), central_.begin(), central_.end());
        central_size = uint32_t(central_.size());
    }
    if (options.write_end_record) {
        // Without the directory the end record states zero entries and zero size, though its
        // offset still points to the end of the members unless one is forced.
        uint16_t count = options.write_central ? central_count_ : 0;
        put32(out, 0x06054B50);
        put16(out, 0);     // this disk
        put16(out, 0);     // disk of the directory
        put16(out, count); // entries on this disk
        put16(out, count); // entries in total
        put32(out, central_size);
        put32(out, options.central_offset.value_or(central_offset));
        // A forced length changes this field alone; the whole comment is written after it either
        // way.
        put16(out, options.comment_length.value_or(uint16_t(comment.size())));
        put_bytes(out, comment.data(), comment.size());
    }
    return out;
}

bool ZipWriter::write_file(const std::string &path, const std::string &comment) const {
    std::vector<uint8_t> bytes = finish(comment);
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose() stands first so that the file is closed even after a short write, and so that an
    // error while flushing the last buffered bytes also gives false.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

} // namespace corvane
