// A small skin built in the test: five images, one graphic of every kind
// the window draws, two parts (one hideable) and a track strip using them.
// Each test case changes the description or the files to put one fault in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace corvane::testing {

// Uncompressed 32-bit TGA of w x h pixels of one colour (0xAARRGGBB).
std::vector<uint8_t> solid_tga(int w, int h, uint32_t argb = 0xff406080);
// 8-bit RGBA PNG of w x h pixels of one colour.
std::vector<uint8_t> solid_png(int w, int h, uint32_t argb = 0xff406080);

struct TestSkin {
    std::string index;                                 // gfxindex.cfg
    std::map<std::string, std::vector<uint8_t>> files; // every other file

    // A complete skin that a check accepts.
    static TestSkin good();
    // Replaces the first occurrence of `from` in the description (the test
    // fails through an empty description when it is not there).
    TestSkin &edit(const std::string &from, const std::string &to);

    // Writes the skin as a ZIP file (deflated members) into `dir`; returns its path.
    std::string write_zip(const std::filesystem::path &dir, bool with_index = true) const;
};

// A fresh, empty folder below the system's temporary folder, named after
// the running test (test cases may run in parallel processes).
std::filesystem::path fresh_folder();

} // namespace corvane::testing
