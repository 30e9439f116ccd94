// Configuration reader on arbitrary bytes: parse the root and walk every
// node, attribute and number conversion the callers use.
#include <cstddef>
#include <cstdint>
#include <string>

#include "settings/config_text.h"

namespace {

// Depth-first over the tree, each node and attribute once, down to one level
// below the deepest the readers of the system go (skin and settings files
// use the root's children and grandchildren): a child is parsed afresh by
// scanning its whole text, so the work stays within a few passes over the
// input. `budget` bounds the nodes visited.
void walk(const corvane::ConfigNode &node, int depth, int &budget) {
    if (--budget < 0) return;
    (void)corvane::name(node);
    std::string last_name;
    for (int32_t i = 0; i < node.attribute_count; ++i) {
        std::optional<corvane::ConfigAttribute> a = corvane::attribute(node, i);
        if (!a) continue;
        (void)corvane::parse_decimal(a->value);
        (void)corvane::parse_prefixed(a->value);
        last_name = std::move(a->name);
    }
    // Lookups as the readers make them: a fixed key and one that is there.
    (void)corvane::get(node, "name");
    (void)corvane::get(node, last_name);
    (void)corvane::attribute(node, -1);
    (void)corvane::attribute(node, node.attribute_count);
    (void)corvane::child(node, -1);
    (void)corvane::child(node, node.child_count);
    if (depth >= 3) return;
    for (int32_t i = 0; i < node.child_count && budget > 0; ++i) {
        std::optional<corvane::ConfigNode> c = corvane::child(node, i);
        if (c) walk(*c, depth + 1, budget);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    corvane::ConfigText text = corvane::make_config_text(data, size);
    std::optional<corvane::ConfigNode> root = corvane::parse_root(text);
    if (root) {
        int budget = 2000;
        walk(*root, 0, budget);
    }
    return 0;
}
