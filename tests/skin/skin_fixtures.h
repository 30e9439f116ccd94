// Builders for skin tests: TGA and PNG files made in memory, a temporary
// folder that removes itself, and a recorder of the loader's messages.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace corvane::test {

using Bytes = std::vector<uint8_t>;

inline uint32_t bgra(uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    return uint32_t(b) | (uint32_t(g) << 8) | (uint32_t(r) << 16) | (uint32_t(a) << 24);
}

// An 18-byte TGA header: type, colour-map entry bits, size, depth,
// descriptor (bit 5 = top-down, which the decoder ignores).
Bytes tga_header(int type, int map_bits, int width, int height, int bits, int descriptor = 0);
// A true-colour TGA of `bits` 24 or 32 from image rows given top first; the
// file stores them bottom-up. Pixels are 0xAARRGGBB.
Bytes make_tga(int width, int height, const std::vector<uint32_t> &top_first, int bits = 32);
// A w x h 24-bit TGA of one colour.
Bytes solid_tga(int width, int height, uint32_t colour = 0xFF336699);

struct PngSpec {
    int width = 1;
    int height = 1;
    int colour_type = 2; // PNG colour type: 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    int bit_depth = 8;
    bool interlaced = false;
    std::vector<uint8_t> palette;      // RGB triples
    std::vector<uint8_t> transparency; // tRNS: palette alphas, or a 16-bit grey/RGB key
    // Samples per row, left to right, at bit_depth (16-bit samples as two
    // bytes, big-endian; packed depths one sample per byte here).
    std::vector<std::vector<uint16_t>> rows;
};
// Encodes with libpng.
Bytes make_png(const PngSpec &spec);

// A fresh folder under the system's temporary folder, removed with its
// contents at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    // Full path of `name` inside the folder (native separators).
    std::string file(const std::string &name) const;
    // Writes `bytes` to `name` (creating sub-folders), returns the full path.
    std::string write(const std::string &name, const Bytes &bytes) const;

private:
    std::string path_;
};

Bytes to_bytes(const std::string &text);

// Collects (text, caption) of the loader's messages.
struct MessageLog {
    std::vector<std::pair<std::string, std::string>> messages;
    static void sink(void *context, const char *text, const char *caption);
};

} // namespace corvane::test
