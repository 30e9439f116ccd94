// ZIP listing and member reading. All header fields are read byte by byte,
// little-endian. Offsets are int64 so that sums of 32-bit header fields
// cannot wrap; the file itself is below 2 GiB, so every offset that is
// actually sought fits the C library's long on both builds.
#include "skin/zip_archive.h"

#include <climits>
#include <cstring>
#include <zlib.h>

#include "platform/platform.h"

namespace corvane {
namespace {

constexpr uint32_t end_signature = 0x06054B50;
constexpr uint32_t central_signature = 0x02014B50;
constexpr uint32_t local_signature = 0x04034B50;
constexpr int64_t end_record_size = 22;
constexpr int64_t largest_comment = 65535;
constexpr size_t window_size = 1024;
constexpr int64_t window_step = int64_t(window_size) - end_record_size; // 1,002
constexpr size_t chunk_size = 1024;
constexpr size_t read_window_size = 32 * 1024;
// Deflate's largest expansion: 258 bytes per 2 bits of a stored code, about
// 1,032 output bytes per input byte.
constexpr uint64_t deflate_ratio = 1032;

uint16_t le16(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t *p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool is_folder_name(const std::string &name) { return !name.empty() && (name.back() == '/' || name.back() == '\\'); }

// A stored member whose two sizes disagree is refused: its length is not
// known.
bool stored_sizes_usable(const ZipEntry &entry) { return entry.compressed_size == entry.uncompressed_size; }

// No deflate stream of that many bytes can give that many.
bool deflated_sizes_usable(const ZipEntry &entry) {
    return entry.compressed_size > 0 &&
           uint64_t(entry.uncompressed_size) <= uint64_t(entry.compressed_size) * deflate_ratio + 64;
}

} // namespace

ZipArchive::ZipArchive(const char *path) : path_(path ? path : "") {
    if (open_file()) list();
}

ZipArchive::ZipArchive(std::FILE *file, std::string path) : path_(std::move(path)), file_(file) {
    if (file_ && measure_file()) list();
}

void ZipArchive::list() {
    int64_t end_offset = 0;
    if (!find_end_record(&end_offset) || !walk_central_directory(end_offset)) scan_local_headers();
}

ZipArchive::~ZipArchive() {
    if (file_) std::fclose(file_);
}

bool ZipArchive::open_file() {
    file_ = platform::file_open(path_.c_str(), "rb");
    return file_ && measure_file();
}

bool ZipArchive::measure_file() {
    // read_at keeps its own window of the file; a stdio buffer below it
    // would only add a copy and a system call per seek.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    if (std::fseek(file_, 0, SEEK_END) != 0) return false;
    long size = std::ftell(file_);
    if (size < 0) return false;
    // Files of 2 GiB or more are not skins; the same limit in both builds
    // (the 32-bit build's long cannot tell larger sizes anyway).
    file_size_ = size;
    return file_size_ <= int64_t(INT32_MAX);
}

// Exactly `bytes` bytes at `offset`, false when they are not all in the
// file. Served from a 32 KiB window of the file where possible: headers,
// names and the chunks of small members next to each other then cost one
// system read together (skins are hundreds of small members).
bool ZipArchive::read_at(int64_t offset, void *out, size_t bytes) {
    if (!file_ || offset < 0 || uint64_t(bytes) > uint64_t(file_size_) || offset > file_size_ - int64_t(bytes))
        return false;
    uint8_t *to = static_cast<uint8_t *>(out);
    while (bytes > 0) {
        if (offset >= window_start_ && offset < window_start_ + int64_t(window_length_)) {
            size_t from = size_t(offset - window_start_);
            size_t n = window_length_ - from < bytes ? window_length_ - from : bytes;
            std::memcpy(to, window_.data() + from, n);
            to += n;
            offset += int64_t(n);
            bytes -= n;
            continue;
        }
        if (std::fseek(file_, long(offset), SEEK_SET) != 0) return false;
        if (bytes >= read_window_size) return std::fread(to, 1, bytes, file_) == bytes;
        window_.resize(read_window_size);
        window_start_ = offset;
        window_length_ = std::fread(window_.data(), 1, window_.size(), file_);
        if (window_length_ == 0) return false;
    }
    return true;
}

// Backward search in windows of 1,024 bytes, each 1,002 bytes before the
// previous one, so consecutive windows overlap by the 22 bytes of a record.
// Offset 0 of a window is left to the next window; the first byte of the
// file is never tested.
bool ZipArchive::find_end_record(int64_t *end_offset) {
    int64_t lower = file_size_ - (end_record_size + largest_comment);
    if (lower < 0) lower = 0;
    int64_t position = file_size_;
    uint8_t window[window_size];
    while (position > lower) {
        position = position > window_step ? position - window_step : 0;
        size_t got =
            size_t(file_size_ - position < int64_t(window_size) ? file_size_ - position : int64_t(window_size));
        if (got < size_t(end_record_size)) continue;
        if (!read_at(position, window, got)) return false;
        for (size_t offset = got - size_t(end_record_size); offset >= 1; --offset) {
            if (le32(window + offset) == end_signature) {
                *end_offset = position + int64_t(offset);
                return true;
            }
        }
    }
    return false;
}

// Walks the central directory. False asks for the local-header fallback:
// the comment or the directory cannot be reached, or the walk met something
// that is not a central header before any member was listed.
bool ZipArchive::walk_central_directory(int64_t end_offset) {
    uint8_t record[end_record_size];
    if (!read_at(end_offset, record, sizeof record)) return false;
    int64_t at = le32(record + 16); // the central directory
    int64_t comment_length = le16(record + 20);
    if (end_offset + end_record_size + comment_length > file_size_) return false;
    if (at > file_size_) return false;

    for (;;) {
        uint8_t signature[4];
        if (!read_at(at, signature, 4) || le32(signature) != central_signature) return !entries_.empty();
        uint8_t h[42];
        if (!read_at(at + 4, h, sizeof h)) return true;
        ZipEntry e;
        e.version_made_by = le16(h + 0);
        e.version_needed = le16(h + 2);
        e.flags = le16(h + 4);
        e.method = le16(h + 6);
        e.time = le16(h + 8);
        e.date = le16(h + 10);
        e.crc32 = le32(h + 12);
        e.compressed_size = le32(h + 16);
        e.uncompressed_size = le32(h + 20);
        e.name_length = le16(h + 24);
        e.extra_length = le16(h + 26);
        e.comment_length = le16(h + 28);
        e.disk_start = le16(h + 30);
        e.internal_attributes = le16(h + 32);
        e.external_attributes = le32(h + 34);
        e.local_header_offset = le32(h + 38);
        if (e.name_length > max_name_length) return true;
        e.name.resize(e.name_length);
        if (e.name_length > 0 && !read_at(at + 46, &e.name[0], e.name_length)) return true;
        int64_t next = at + 46 + e.name_length + e.extra_length + e.comment_length;
        if (!is_folder_name(e.name)) {
            if (entries_.size() >= max_entries && !find(e.name)) return true;
            add_entry(std::move(e));
        }
        // Stepping past the end of the file is like a short read there.
        if (next > file_size_) return !entries_.empty();
        at = next;
    }
}

void ZipArchive::scan_local_headers() {
    from_local_headers_ = true;
    int64_t offset = 0;
    for (;;) {
        uint8_t signature[4];
        if (!read_at(offset, signature, 4) || le32(signature) != local_signature) return;
        uint8_t h[26];
        if (!read_at(offset + 4, h, sizeof h)) return;
        ZipEntry e;
        e.version_needed = le16(h + 0);
        e.flags = le16(h + 2);
        e.method = le16(h + 4);
        e.time = le16(h + 6);
        e.date = le16(h + 8);
        e.crc32 = le32(h + 10);
        e.compressed_size = le32(h + 14);
        e.uncompressed_size = le32(h + 18);
        uint16_t name_length = le16(h + 22);
        uint16_t extra_length = le16(h + 24);
        if (name_length > max_name_length) return;
        e.local_header_offset = uint32_t(offset);
        int64_t next = offset + 30 + name_length + extra_length + int64_t(e.compressed_size);
        e.name.resize(name_length);
        if (name_length > 0 && !read_at(offset + 30, &e.name[0], name_length)) return;
        if (!is_folder_name(e.name)) {
            if (entries_.size() >= max_entries && !find(e.name)) return;
            add_entry(std::move(e));
        }
        // A member followed by a data descriptor has sizes 0 here: the next
        // "header" is its data, which ends the walk at the signature test.
        offset = next;
    }
}

void ZipArchive::add_entry(ZipEntry entry) {
    auto found = index_.find(entry.name);
    if (found != index_.end()) {
        entries_[found->second] = std::move(entry);
        return;
    }
    index_.emplace(entry.name, entries_.size());
    entries_.push_back(std::move(entry));
}

const ZipEntry *ZipArchive::find(const std::string &name) const {
    auto found = index_.find(name);
    return found == index_.end() ? nullptr : &entries_[found->second];
}

std::optional<std::vector<uint8_t>> ZipArchive::read(const std::string &name, uint64_t *budget) {
    const ZipEntry *found = find(name);
    if (!found || !file_) return std::nullopt;
    const ZipEntry entry = *found;
    if (entry.method != 0 && entry.method != 8) return std::nullopt;
    if (entry.uncompressed_size > max_member_size) return std::nullopt;

    int64_t header = entry.local_header_offset;
    uint8_t signature[4];
    uint8_t h[26];
    if (!read_at(header, signature, 4) || le32(signature) != local_signature || !read_at(header + 4, h, sizeof h))
        return std::nullopt;
    int64_t data_offset = header + 30 + le16(h + 22) + le16(h + 24);
    // The compressed bytes must lie inside the file.
    if (data_offset + int64_t(entry.compressed_size) > file_size_) return std::nullopt;
    if (entry.method == 0 ? !stored_sizes_usable(entry) : !deflated_sizes_usable(entry)) return std::nullopt;
    if (budget) {
        if (entry.uncompressed_size > *budget) return std::nullopt;
        *budget -= entry.uncompressed_size;
    }

    std::vector<uint8_t> out;
    bool ok = entry.method == 0 ? read_stored(entry, data_offset, out) : read_deflated(entry, data_offset, out);
    if (!ok) return std::nullopt;
    return out;
}

bool ZipArchive::read_stored(const ZipEntry &entry, int64_t data_offset, std::vector<uint8_t> &out) {
    out.resize(entry.uncompressed_size);
    return out.empty() || read_at(data_offset, out.data(), out.size());
}

// Raw inflate straight into the final buffer, fed from the file in chunks of
// at most 1,024 bytes: partial flush for every chunk but the last, finish for
// the last. Good when the stream ended, or when it ran out of output room
// with the buffer exactly full.
bool ZipArchive::read_deflated(const ZipEntry &entry, int64_t data_offset, std::vector<uint8_t> &out) {
    out.resize(entry.uncompressed_size);

    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    uint8_t empty = 0; // zlib wants an output pointer even for no room
    stream.next_out = out.empty() ? &empty : out.data();
    stream.avail_out = uInt(out.size());

    uint8_t chunk[chunk_size];
    int64_t at = data_offset;
    uint32_t remaining = entry.compressed_size;
    int result = Z_DATA_ERROR;
    bool short_read = false;
    while (remaining > 0) {
        uint32_t bytes = remaining < chunk_size ? remaining : uint32_t(chunk_size);
        if (!read_at(at, chunk, bytes)) {
            short_read = true;
            break;
        }
        at += bytes;
        remaining -= bytes;
        stream.next_in = chunk;
        stream.avail_in = bytes;
        result = inflate(&stream, remaining > 0 ? Z_PARTIAL_FLUSH : Z_FINISH);
    }
    bool full = stream.avail_out == 0;
    inflateEnd(&stream);
    if (short_read) return false;
    return result == Z_STREAM_END || (result == Z_BUF_ERROR && full);
}

} // namespace corvane
