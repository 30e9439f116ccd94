// What "gfxindex.cfg" names, read the way the loader reads it: the image
// files with the graphic, part panel or strip that uses each, and the
// controls with the graphic they ask for and whether that graphic was
// declared before them. The checker uses it to say where a problem is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::skintool {

struct FileReference {
    std::string file;
    std::string owner;  // "graphic knob_eq", "track background", "parts background"
};

struct ControlReference {
    std::string object;  // "track", "globaltrack", "mastertrack"
    std::string name;    // control name as written ("name" for the name label)
    std::string gfx;
    bool has_x = false, has_y = false;
    bool gfx_declared_before = false;
};

struct SkinReferences {
    bool parsed = false;
    std::string parse_error;  // when not parsed: "line 12: this \"(\" is never closed", ...
    std::vector<FileReference> files;
    std::vector<ControlReference> controls;
    std::vector<std::string> graphics;     // declared graphic names, in order
    std::vector<std::string> backgrounds;  // object types that name a background
    int parts_count = 0;                   // part nodes read

    bool declared(const std::string &graphic) const;
    bool has_background(const std::string &object) const;
};

SkinReferences read_references(const std::vector<uint8_t> &index);

// Why a configuration text does not parse, with the line: the first ")"
// without its "(", else the last "(" left open; parentheses count inside
// quoted values too, as the reader counts them. Empty when they balance.
std::string unbalanced_parenthesis(const std::vector<uint8_t> &text);

} // namespace corvane::skintool
