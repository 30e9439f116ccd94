// What "gfxindex.cfg" names, as the loader read it: the image files with
// the graphic, part panel or strip that uses each, and the controls with
// the graphic they ask for and whether that graphic was declared before
// them. A ReferenceCollector, the loader's observer, fills it during the
// load; the checker uses it to say where a problem is.
#pragma once

#include "skin/skin_load_observer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::skintool {

struct FileReference {
    std::string file;
    std::string owner; // "graphic knob_eq", "track background", "parts background"
};

struct ControlReference {
    std::string object; // "track", "globaltrack", "mastertrack"
    std::string name;   // control name as written ("name" for the name label)
    std::string gfx;
    bool has_x = false, has_y = false;
    bool gfx_declared_before = false;
};

struct SkinReferences {
    bool parsed = false;
    std::string parse_error; // when not parsed: "line 12: this \"(\" is never closed", ...
    std::vector<FileReference> files;
    std::vector<ControlReference> controls;
    std::vector<std::string> graphics; // declared graphic names, in order
    int parts_count = 0;               // part nodes read

    bool declared(const std::string &graphic) const;
    // The object ("track", ...) names a background file.
    bool has_background(const std::string &object) const;
};

// The loader's observer that keeps what it reads in `references`.
class ReferenceCollector final : public SkinLoadObserver {
public:
    explicit ReferenceCollector(SkinReferences &references) : refs_(references) {}
    void index_read(const uint8_t *bytes, size_t length, bool parsed) override;
    void graphic(const std::string &name) override;
    void file(const std::string &name, const std::string &owner) override;
    void parts(int32_t part_nodes) override;
    void control(const std::string &object, const std::string &name, const std::string &gfx, bool has_x, bool has_y,
                 bool gfx_declared) override;

private:
    SkinReferences &refs_;
};

// Why a configuration text does not parse, with the line: the first ")"
// without its "(", else the last "(" left open; parentheses count inside
// quoted values too, as the reader counts them. Empty when they balance.
std::string unbalanced_parenthesis(const std::vector<uint8_t> &text);

} // namespace corvane::skintool
