// Configuration reader on arbitrary bytes: parse the root and walk every
// node, attribute and number conversion the callers use.
#include <cstddef>
#include <cstdint>

#include "settings/config_text.h"

namespace {

// Depth-first over the tree; `budget` bounds the work on deeply nested input
// (each child is parsed afresh, as callers do).
void walk(const corvane::ConfigNode &node, int depth, int &budget) {
    if (--budget < 0) return;
    (void)corvane::name(node);
    for (int32_t i = -1; i <= node.attribute_count; ++i) {
        std::optional<corvane::ConfigAttribute> a = corvane::attribute(node, i);
        if (!a) continue;
        (void)corvane::get(node, a->name);
        (void)corvane::parse_decimal(a->value);
        (void)corvane::parse_prefixed(a->value);
    }
    (void)corvane::get(node, "name");
    if (depth >= 8) return;
    for (int32_t i = -1; i <= node.child_count && budget > 0; ++i) {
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
