/*
 * Reads the first four bytes and the tail of a file, finds the ZIP end record in that tail and
 * compares the positions stored there with the real file size. The first contradiction becomes the
 * returned sentence. An empty string covers both a consistent archive and a file that could not be
 * examined.
 */
#include "archive_damage.h"

#include "platform/platform.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace corvane::skintool {
namespace {

constexpr size_t end_record_size = 22;
constexpr size_t largest_comment = 65535;

uint32_t le16(const uint8_t *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le32(const uint8_t *p) { return le16(p) | le16(p + 2) << 16; }

} // namespace

std::string zip_damage(const std::string &path) {
    if (platform::path_kind(path.c_str()) != platform::PathKind::file) return {};
    std::FILE *f = platform::file_open(path.c_str(), "rb");
    if (!f) return {};
    std::vector<uint8_t> head(4), tail;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    const size_t file_size = size > 0 ? size_t(size) : 0;
    // The end record is 22 bytes plus a comment of at most 65535, so the last 65557 bytes are
    // enough to find it; a shorter file is read whole.
    const size_t tail_size =
        file_size < end_record_size + largest_comment ? file_size : end_record_size + largest_comment;
    tail.resize(tail_size);
    bool read = std::fseek(f, 0, SEEK_SET) == 0 && std::fread(head.data(), 1, 4, f) == 4 &&
                std::fseek(f, long(file_size - tail_size), SEEK_SET) == 0 &&
                std::fread(tail.data(), 1, tail_size, f) == tail_size;
    std::fclose(f);
    if (!read || std::memcmp(head.data(), "PK\x03\x04", 4) != 0)
        return {}; // not a ZIP file (or an empty one): the checker says so
    // The end record, searched backwards through the largest comment.
    for (size_t at = tail_size >= end_record_size ? tail_size - end_record_size + 1 : 0; at-- > 0;) {
        // The scan starts 22 bytes before the end, so the fixed fields read from r lie inside the
        // buffer; a tail of under 22 bytes skips the loop.
        const uint8_t *r = tail.data() + at;
        if (std::memcmp(r, "PK\x05\x06", 4) != 0) continue;
        const uint64_t record_at = file_size - tail_size + at;
        // Held in 64 bits, since the sum of two 32-bit fields could wrap and slip past the test
        // below.
        const uint64_t directory_size = le32(r + 12), directory_at = le32(r + 16);
        if (record_at + end_record_size + le16(r + 20) > file_size)
            return "the archive is truncated: its end record's comment ends past the file";
        if (directory_at + directory_size > record_at)
            return directory_at + directory_size > file_size
                       ? "the archive is truncated: its central directory ends past the file"
                       : "the archive is damaged: its central directory overlaps its end record";
        if (le16(r + 4) != 0 || le16(r + 6) != 0) return "the archive spans several disks, which skins cannot";
        return {};
    }
    return "the archive is truncated: its end record is missing, so its central directory is lost "
           "(members are found from their local headers as far as the file goes)";
}

} // namespace corvane::skintool
