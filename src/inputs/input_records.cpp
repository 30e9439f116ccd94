#include "inputs/input_records.h"

#include <cstring>
#include <new>

namespace corvane {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(const char *a, const char *b) {
    for (;; ++a, ++b) {
        if (lower(*a) != lower(*b)) return false;
        if (*a == '\0') return true;
    }
}

uint32_t get_le32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void put_le32(uint8_t *p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// One saved record, 76 bytes: source (ignored: a handle of the process that
// saved), name, stereo, three reserved bytes, track.
void read_record(DataInput &input, InputRecord &r) {
    uint8_t bytes[input_record_bytes] = {};
    input.read(bytes, input_record_bytes);
    r.source = nullptr;
    std::memcpy(r.source_name, bytes + 4, input_name_bytes);
    r.source_name[input_name_bytes - 1] = '\0'; // whatever the bytes held
    r.stereo = bytes[68] != 0 ? 1 : 0;
    r.track = static_cast<int32_t>(get_le32(bytes + 72));
}

void write_record(DataOutput &output, const InputRecord &r) {
    uint8_t bytes[input_record_bytes] = {};
    // The handle as this process has it; readers ignore it.
    put_le32(bytes, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(r.source)));
    std::memcpy(bytes + 4, r.source_name, input_name_bytes);
    bytes[4 + input_name_bytes - 1] = '\0';
    bytes[68] = record_stereo(r) ? 1 : 0;
    put_le32(bytes + 72, static_cast<uint32_t>(record_track(r)));
    output.write(bytes, input_record_bytes);
}

} // namespace

bool reallocate_records(MultiInputState &s, int32_t places) {
    int32_t held = held_records(s);
    if (places < held || places < 0) return false;
    if (places == s.record_capacity) return true;
    InputRecord *fresh = nullptr;
    if (places > 0) {
        fresh = new (std::nothrow) InputRecord[static_cast<size_t>(places)];
        if (!fresh) return false;
        for (int32_t i = 0; i < held; ++i) fresh[i] = s.records[i];
    }
    delete[] s.records;
    s.records = fresh;
    s.record_capacity = places;
    return true;
}

int32_t find_record(const MultiInputState &s, const char *name) {
    if (!name) return -1;
    for (int32_t i = 0; i < s.record_count; ++i)
        if (same_name(s.records[i].source_name, name)) return i;
    return -1;
}

void set_source_name(InputRecord &r, const char *text) {
    size_t n = 0;
    if (text)
        while (n < input_name_bytes - 1 && text[n] != '\0') ++n;
    if (n) std::memcpy(r.source_name, text, n);
    std::memset(r.source_name + n, 0, input_name_bytes - n);
}

int32_t read_int32(DataInput &input) {
    uint8_t bytes[4] = {}; // a host may leave the buffer alone past the end
    input.read(bytes, 4);
    return static_cast<int32_t>(get_le32(bytes));
}

void write_int32(DataOutput &output, int32_t value) {
    uint8_t bytes[4];
    put_le32(bytes, static_cast<uint32_t>(value));
    output.write(bytes, 4);
}

void read_input_list(DataInput &input, MultiInputState &s) {
    if (read_int32(input) != input_list_marker) return; // four bytes consumed, no list
    int32_t n = read_int32(input);
    if (n < 1 || n > max_saved_records) return;
    // Room for n records and the next ones, a multiple of 32 places.
    int32_t places = (n / record_storage_step + 1) * record_storage_step;
    if (!reallocate_records(s, places)) {
        // Out of memory: the list is dropped but its bytes are still
        // consumed, so the derived state is read from its own position.
        InputRecord scratch;
        for (int32_t i = 0; i < n; ++i) read_record(input, scratch);
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        read_record(input, s.records[i]);
        ++s.pending;
    }
    s.record_count = 0; // the restored records wait for their add_input
}

void write_input_list(DataOutput &output, const MultiInputState *s) {
    int32_t count = s ? s->record_count : 0;
    write_int32(output, input_list_marker);
    write_int32(output, count);
    for (int32_t i = 0; i < count; ++i) write_record(output, s->records[i]);
}

} // namespace corvane
