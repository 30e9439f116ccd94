/*
 * Moves song data between files, memory and the machine, and rewrites it for a measuring copy.
 * MemoryReader counts the bytes it lacked and MemoryWriter the writes it refused, so the caller
 * can check afterwards. after_input_list validates the head of the data, and both saved_inputs and
 * measuring_song_data take their offsets from it.
 */
#include "song_data.h"

#include "platform/platform.h"

#include <algorithm>
#include <cstring>

namespace corvane::hostprog {

void MemoryReader::read(void *buffer, int bytes) {
    if (bytes <= 0 || !buffer) return;
    size_t want = static_cast<size_t>(bytes);
    // position_ never passes the end. With 10 bytes held and position_ at 8, a read of 4 copies 2,
    // zeroes 2, adds 2 to overrun_ and leaves position_ at 10.
    size_t have = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
    size_t take = want < have ? want : have;
    if (take) std::memcpy(buffer, bytes_.data() + position_, take);
    if (take < want) {
        std::memset(static_cast<uint8_t *>(buffer) + take, 0, want - take);
        overrun_ += want - take;
    }
    position_ += take;
}

void MemoryWriter::write(const void *buffer, int bytes) {
    if (bytes < 0 || (!buffer && bytes > 0)) {
        ++refused_;
        return;
    }
    const uint8_t *p = static_cast<const uint8_t *>(buffer);
    bytes_.insert(bytes_.end(), p, p + bytes);
}

namespace {

constexpr int32_t input_list_marker = 1000;
constexpr size_t record_bytes = 76, name_bytes = 64;

int32_t le32_at(const std::vector<uint8_t> &d, size_t at) {
    return static_cast<int32_t>(static_cast<uint32_t>(d[at]) | static_cast<uint32_t>(d[at + 1]) << 8 |
                                static_cast<uint32_t>(d[at + 2]) << 16 | static_cast<uint32_t>(d[at + 3]) << 24);
}

void put32(std::vector<uint8_t> *out, int32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// The first byte after the input list, or 0 when there is none.
size_t after_input_list(const std::vector<uint8_t> &d) {
    // The size is tested first because le32_at checks no bounds and d.size() - 8 would wrap for
    // shorter data.
    if (d.size() < 8 || le32_at(d, 0) != input_list_marker) return 0;
    const int32_t count = le32_at(d, 4);
    // The product is taken in 64 bits so that a large count cannot wrap and pass. Two records end
    // at 8 + 2 * 76 = 160.
    if (count < 0 || static_cast<uint64_t>(count) * record_bytes > d.size() - 8) return 0;
    return 8 + static_cast<size_t>(count) * record_bytes;
}

} // namespace

std::vector<SavedInput> saved_inputs(const std::vector<uint8_t> &d) {
    std::vector<SavedInput> out;
    const size_t end = after_input_list(d);
    for (size_t at = 8; end && at + record_bytes <= end; at += record_bytes) {
        SavedInput in;
        const char *name = reinterpret_cast<const char *>(&d[at + 4]);
        in.name.assign(name, strnlen(name, name_bytes));
        in.stereo = d[at + 68] != 0;
        in.track = le32_at(d, at + 72);
        out.push_back(in);
    }
    return out;
}

bool measuring_song_data(const std::vector<uint8_t> &saved, const std::vector<SavedInput> &records,
                         std::vector<uint8_t> *out) {
    size_t at = after_input_list(saved);
    // A list with nothing after it is refused too, so saved[at] can be read below. Later refusals
    // leave out partly filled; use it only on true.
    if (at == 0 || at >= saved.size()) return false;
    out->clear();
    put32(out, input_list_marker);
    put32(out, static_cast<int32_t>(records.size()));
    for (const SavedInput &r : records) {
        std::vector<uint8_t> record(record_bytes, 0);
        // At most 63 bytes go into the zeroed record, so the name keeps its zero byte.
        std::memcpy(&record[4], r.name.data(), std::min(r.name.size(), name_bytes - 1));
        record[68] = r.stereo ? 1 : 0;
        for (int i = 0; i < 4; ++i) record[72 + i] = static_cast<uint8_t>(static_cast<uint32_t>(r.track) >> (8 * i));
        out->insert(out->end(), record.begin(), record.end());
    }
    // The wave directory: a flag byte, then (flag 1) its length and the path
    // with its zero byte.
    if (saved[at] == 1) {
        if (at + 3 > saved.size()) return false;
        // The length is two bytes, low byte first: 44 and 1 give 300, and at moves on by 3 + 300 +
        // 1 = 304.
        const size_t length = static_cast<size_t>(saved[at + 1] | saved[at + 2] << 8);
        at += 3 + length + 1;
    } else {
        at += 1;
    }
    out->push_back(0);
    // The eight aux-bus channel ids: none connected.
    if (at + 32 > saved.size()) return false;
    for (int i = 0; i < 8; ++i) put32(out, -1);
    at += 32;
    out->insert(out->end(), saved.begin() + static_cast<long>(at), saved.end());
    return true;
}

bool load_file(const std::string &path, std::vector<uint8_t> *out, std::string *error) {
    std::FILE *f = platform::file_open(path.c_str(), "rb");
    if (!f) {
        *error = "cannot open song data \"" + path + "\"";
        return false;
    }
    out->clear();
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->insert(out->end(), buffer, buffer + got);
    // fread gives 0 both at the end and on an error; ferror tells them apart.
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) *error = "reading \"" + path + "\" failed";
    return ok;
}

bool save_file(const std::string &path, const std::vector<uint8_t> &bytes, std::string *error) {
    std::FILE *f = platform::file_open(path.c_str(), "wb");
    if (!f) {
        *error = "cannot create \"" + path + "\"";
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose writes out what is still buffered, so a full disk may show only here.
    if (std::fclose(f) != 0) ok = false;
    if (!ok) *error = "writing \"" + path + "\" failed";
    return ok;
}

} // namespace corvane::hostprog
