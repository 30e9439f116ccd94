// Little-endian field-by-field encoding of song data, over the host's data
// streams. Structs are never copied to or from song data: the native build
// is 64-bit and lays them out differently.
//
// Threads: the caller's (save and init run on the host's user-interface
// thread).
#pragma once

#include "host/abi/abi.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace corvane {

// Collects the encoded bytes; the caller hands them to the host at the end.
class SongWriter {
public:
    // A console's state is a few kilobytes; the room for it is made once.
    SongWriter() { bytes_.reserve(4096); }
    void u8(uint8_t v) { bytes_.push_back(v); }
    void u16(uint16_t v) {
        const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
        raw(b, sizeof b);
    }
    void i32(int32_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        const uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                              static_cast<uint8_t>(u >> 24)};
        raw(b, sizeof b);
    }
    void f32(float v) {
        uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        i32(static_cast<int32_t>(u));
    }
    void raw(const void *data, size_t n) {
        const uint8_t *p = static_cast<const uint8_t *>(data);
        bytes_.insert(bytes_.end(), p, p + n);
    }
    const std::vector<uint8_t> &bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// Reads through the host's data input. The host's read reports nothing; past
// the end of the data it may deliver anything, so every buffer is cleared
// first (a host that writes nothing then reads as zeros) and every value is
// checked by the caller before use.
class SongReader {
public:
    explicit SongReader(DataInput &input) : input_(input) {}
    void raw(void *out, size_t n) {
        std::memset(out, 0, n);
        if (n) input_.read(out, static_cast<int>(n));
    }
    uint8_t u8() {
        uint8_t b = 0;
        raw(&b, 1);
        return b;
    }
    uint16_t u16() {
        uint8_t b[2];
        raw(b, 2);
        return static_cast<uint16_t>(b[0] | (b[1] << 8));
    }
    int32_t i32() {
        uint8_t b[4];
        raw(b, 4);
        uint32_t u = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                     (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
        return static_cast<int32_t>(u);
    }
    float f32() {
        uint32_t u = static_cast<uint32_t>(i32());
        float v;
        std::memcpy(&v, &u, sizeof v);
        return v;
    }
    // Consumes n bytes (bounded by the caller).
    void skip(size_t n) {
        uint8_t scratch[256];
        while (n) {
            size_t k = n < sizeof scratch ? n : sizeof scratch;
            raw(scratch, k);
            n -= k;
        }
    }

private:
    DataInput &input_;
};

} // namespace corvane
