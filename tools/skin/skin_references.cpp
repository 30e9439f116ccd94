/*
 * Records what the skin loader reports about the index file and answers simple questions about it.
 * ReferenceCollector appends each callback to the SkinReferences it was given, so the lists keep
 * the order of the calls. When parsing failed, it works out a reason from the raw text.
 */
#include "skin_references.h"

#include <algorithm>

namespace corvane::skintool {

bool SkinReferences::declared(const std::string &graphic) const {
    return std::find(graphics.begin(), graphics.end(), graphic) != graphics.end();
}

bool SkinReferences::has_background(const std::string &object) const {
    // Must match the owner string passed to file() exactly, for example "track background".
    const std::string owner = object + " background";
    return std::any_of(files.begin(), files.end(), [&](const FileReference &f) { return f.owner == owner; });
}

std::string unbalanced_parenthesis(const std::vector<uint8_t> &text) {
    std::vector<int> open; // lines of the "(" not closed yet
    int line = 1;
    for (uint8_t c : text) {
        if (c == '\n')
            ++line;
        else if (c == '(')
            open.push_back(line);
        else if (c == ')') {
            if (open.empty()) return "line " + std::to_string(line) + ": a \")\" without its \"(\"";
            open.pop_back();
        }
    }
    if (open.empty()) return {};
    return "line " + std::to_string(open.back()) + ": this \"(\" is never closed" +
           (open.size() > 1 ? " (" + std::to_string(open.size()) + " are open at the end)" : "");
}

void ReferenceCollector::index_read(const uint8_t *bytes, size_t length, bool parsed) {
    refs_.parsed = parsed;
    if (parsed) return;
    // The bytes are copied and scanned only after a failed parse. Balanced parentheses leave the
    // error empty, and the fallback text then takes over.
    refs_.parse_error = unbalanced_parenthesis(std::vector<uint8_t>(bytes, bytes + length));
    if (refs_.parse_error.empty()) refs_.parse_error = "the text does not start with \"(\" (no root node)";
}

void ReferenceCollector::graphic(const std::string &name) { refs_.graphics.push_back(name); }

void ReferenceCollector::file(const std::string &name, const std::string &owner) {
    refs_.files.push_back({name, owner});
}

void ReferenceCollector::parts(int32_t part_nodes) { refs_.parts_count = part_nodes; }

void ReferenceCollector::control(const std::string &object, const std::string &name, const std::string &gfx, bool has_x,
                                 bool has_y, bool gfx_declared) {
    ControlReference c;
    c.object = object;
    c.name = name;
    c.gfx = gfx;
    c.has_x = has_x;
    c.has_y = has_y;
    c.gfx_declared_before = gfx_declared;
    refs_.controls.push_back(c);
}

} // namespace corvane::skintool
