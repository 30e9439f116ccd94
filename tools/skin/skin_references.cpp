#include "skin_references.h"

#include "settings/config_text.h"

#include <algorithm>

namespace corvane::skintool {
namespace {

void read_gfx(const ConfigNode &node, SkinReferences &refs)
{
    std::string name = get(node, "name");
    if (name.empty())
        return;  // the loader skips the node and its images
    for (int32_t i = 0; i < node.child_count; ++i) {
        std::optional<ConfigNode> img = child(node, i);
        if (!img || corvane::name(*img) != "img")
            continue;
        std::string src = get(*img, "src");
        if (!src.empty())
            refs.files.push_back({src, "graphic " + name});
    }
    refs.graphics.push_back(name);
}

void read_parts(const ConfigNode &node, SkinReferences &refs)
{
    std::string background = get(node, "background");
    if (!background.empty())
        refs.files.push_back({background, "parts background"});
    if (get(node, "width").empty())
        return;
    refs.parts_count = 0;
    for (int32_t i = 0; i < node.child_count; ++i) {
        std::optional<ConfigNode> part = child(node, i);
        if (part && corvane::name(*part) == "part")
            ++refs.parts_count;
    }
}

void read_object(const ConfigNode &node, SkinReferences &refs)
{
    std::string type = get(node, "type");
    if (type != "track" && type != "globaltrack" && type != "mastertrack")
        return;
    std::string background = get(node, "background");
    if (!background.empty()) {
        refs.files.push_back({background, type + " background"});
        refs.backgrounds.push_back(type);
    }
    for (int32_t i = 0; i < node.child_count; ++i) {
        std::optional<ConfigNode> control = child(node, i);
        if (!control || corvane::name(*control) != "control")
            continue;
        ControlReference c;
        c.object = type;
        c.name = get(*control, "name");
        if (c.name == "name" && type == "mastertrack")
            continue;  // the master strip has no name label; the loader ignores it
        c.gfx = get(*control, "gfx");
        c.has_x = !get(*control, "x").empty();
        c.has_y = !get(*control, "y").empty();
        c.gfx_declared_before = refs.declared(c.gfx);
        refs.controls.push_back(c);
    }
}

} // namespace

bool SkinReferences::declared(const std::string &graphic) const
{
    return std::find(graphics.begin(), graphics.end(), graphic) != graphics.end();
}

bool SkinReferences::has_background(const std::string &object) const
{
    return std::find(backgrounds.begin(), backgrounds.end(), object) != backgrounds.end();
}

std::string unbalanced_parenthesis(const std::vector<uint8_t> &text)
{
    std::vector<int> open;  // lines of the "(" not closed yet
    int line = 1;
    for (uint8_t c : text) {
        if (c == '\n')
            ++line;
        else if (c == '(')
            open.push_back(line);
        else if (c == ')') {
            if (open.empty())
                return "line " + std::to_string(line) + ": a \")\" without its \"(\"";
            open.pop_back();
        }
    }
    if (open.empty())
        return {};
    return "line " + std::to_string(open.back()) + ": this \"(\" is never closed" +
           (open.size() > 1 ? " (" + std::to_string(open.size()) + " are open at the end)" : "");
}

SkinReferences read_references(const std::vector<uint8_t> &index)
{
    SkinReferences refs;
    ConfigText text = make_config_text(index.data(), index.size());
    std::optional<ConfigNode> root = parse_root(text);
    if (!root) {
        refs.parse_error = unbalanced_parenthesis(index);
        if (refs.parse_error.empty())
            refs.parse_error = "the text does not start with \"(\" (no root node)";
        return refs;
    }
    refs.parsed = true;
    for (int32_t i = 0; i < root->child_count; ++i) {
        std::optional<ConfigNode> node = child(*root, i);
        if (!node)
            continue;
        std::string kind = name(*node);
        if (kind == "gfx")
            read_gfx(*node, refs);
        else if (kind == "parts")
            read_parts(*node, refs);
        else if (kind == "object")
            read_object(*node, refs);
    }
    return refs;
}

} // namespace corvane::skintool
