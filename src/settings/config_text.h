// Reader of the parenthesised configuration text ("gfxindex.cfg" of a skin,
// "*.mix" settings files).
//
//   (root key=value key="quoted value" (child a=1) (child a=2))
//
// The reader is a lazy view over one NUL-terminated copy of the text: a node
// records only where its direct children and its attributes begin; a child
// is parsed, and an attribute cut out, when it is asked for. The first item
// of a node, its name token, is attribute 0 with an empty value.
//
// Nothing here shows a message or keeps an error state: a failure is an
// empty optional or an empty string. Every operation is a pure function of
// its arguments; any thread may call them, on texts it does not share while
// writing. A ConfigText must outlive every node made from it (nodes point
// into its bytes); moving a ConfigText keeps its bytes in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// Owns the bytes every node views: a copy of the input plus one NUL byte.
class ConfigText {
public:
    ConfigText() : data_(1, '\0') {}
    ConfigText(const ConfigText &) = delete;
    ConfigText &operator=(const ConfigText &) = delete;
    ConfigText(ConfigText &&) = default;
    ConfigText &operator=(ConfigText &&) = default;

    const char *data() const { return data_.data(); }
    // Input length plus one (the terminating NUL).
    int32_t size() const { return int32_t(data_.size()); }

private:
    friend ConfigText make_config_text(const void *bytes, size_t length);
    std::vector<char> data_;
};

// One parsed node: where its children and attributes begin, as offsets from
// its opening parenthesis. Holds no strings and no child nodes.
struct ConfigNode {
    int32_t child_count = 0;
    int32_t attribute_count = 0; // the name token included
    std::vector<int32_t> child_offsets;
    std::vector<int32_t> attribute_offsets;
    const char *start = nullptr; // the node's "(" inside its ConfigText
};

// One extracted attribute, both parts copied out of the text.
struct ConfigAttribute {
    std::string name;
    std::string value;
};

// Copies `length` bytes (need not be NUL-terminated; bytes are kept as they
// are). A text too long for 32-bit offsets (2 GiB or more) is made empty.
ConfigText make_config_text(const void *bytes, size_t length);

// The root node, or none: unbalanced parentheses anywhere in the text
// (quoted values included), no "(" as the first non-blank byte, or the end
// of the text reached inside the root.
std::optional<ConfigNode> parse_root(const ConfigText &text);

// The i-th direct child, parsed afresh at every call; none when i is out of
// range or the child is damaged.
std::optional<ConfigNode> child(const ConfigNode &node, int32_t i);

// The i-th attribute (0 is the name token); none when i is out of range.
std::optional<ConfigAttribute> attribute(const ConfigNode &node, int32_t i);

// The name of attribute 0, or "" when the node has no attributes.
std::string name(const ConfigNode &node);

// The value of the first attribute whose name equals `key` byte for byte,
// attribute 0 included; "" when none matches. Callers treat "" as absent.
std::string get(const ConfigNode &node, const std::string &key);

// Number conversions of attribute values. Both skip leading whitespace
// (space, TAB, LF, VT, FF, CR), take an optional sign and then digits up to
// the first non-digit; no digits gives 0. Results beyond the int32 range
// saturate at INT32_MIN / INT32_MAX.
//  parse_decimal:  base 10 only ("0x10" is 0, "010" is 10).
//  parse_prefixed: "0x"/"0X" introduces hexadecimal, a leading "0" octal
//                  ("0x10" is 16, "010" is 8).
int32_t parse_decimal(const std::string &text);
int32_t parse_prefixed(const std::string &text);

} // namespace corvane
