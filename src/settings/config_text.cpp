// Configuration text reader. Every scan stops at the first NUL byte; the
// copy made by make_config_text always ends in one, so no scan can leave
// the text.
#include "settings/config_text.h"

#include <climits>
#include <cstring>

namespace corvane {
namespace {

bool is_space(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// The NUL counts as an end, which is what stops skip_token at the end of the text. A quotation
// mark does not, so one in the middle of a name or bare value is an ordinary character.
bool ends_token(char c) { return c == '\0' || is_space(c) || c == '(' || c == ')' || c == '='; }

const char *skip_space(const char *p) {
    while (is_space(*p)) ++p;
    return p;
}

const char *skip_token(const char *p) {
    while (!ends_token(*p)) ++p;
    return p;
}

// Steps over a value at p (just after "=" and its whitespace). Null when the
// value runs into the end of the text. With `out`, the value is copied there.
const char *skip_value(const char *p, std::string *out) {
    // Between quotes, blanks, parentheses and "=" belong to the value, and the quotes themselves
    // are dropped. There is no escape character, so a value cannot contain a quotation mark.
    if (*p == '"') {
        const char *begin = p + 1;
        const char *end = begin;
        while (*end != '"' && *end != '\0') ++end;
        if (*end == '\0') return nullptr;
        if (out) out->assign(begin, end);
        return end + 1;
    }
    const char *end = skip_token(p);
    // A bare value that touches the NUL leaves no room for the node's closing parenthesis, so the
    // node is damaged.
    if (*end == '\0') return nullptr;
    if (out) out->assign(p, end);
    return end;
}

// Steps over an attribute starting at p; null when it runs into the end.
const char *skip_attribute(const char *p, ConfigAttribute *out) {
    const char *name_end = skip_token(p);
    if (out) out->name.assign(p, name_end);
    p = skip_space(name_end);
    // A token without "=" is an attribute with an empty value, as a node's name token is. The
    // pointer returned is already past the blanks that follow.
    if (*p != '=') return p;
    p = skip_space(p + 1);
    return skip_value(p, out ? &out->value : nullptr);
}

// Makes one pass from the opening to the matching closing parenthesis, noting where the direct
// items begin. In "(a x=1 (b))" the attributes are at offsets 1 and 3 and the child is at 7.
std::optional<ConfigNode> parse_node_at(const char *at) {
    const char *start = skip_space(at);
    if (*start != '(') return std::nullopt;
    ConfigNode node;
    node.start = start;
    const char *p = start + 1;
    for (;;) {
        p = skip_space(p);
        if (*p == '(') {
            node.child_offsets.push_back(int32_t(p - start));
            ++node.child_count;
            // A child is only stepped over by counting parentheses, so damage inside it shows when
            // child() parses it. Quotes are not considered here, just as in balanced().
            int depth = 1;
            ++p;
            while (depth > 0) {
                if (*p == '\0') return std::nullopt;
                if (*p == '(')
                    ++depth;
                else if (*p == ')')
                    --depth;
                ++p;
            }
        } else if (*p == ')') {
            return node;
        } else if (*p == '\0') {
            return std::nullopt;
        } else {
            // Every pass moves p forward, so the loop ends: a stray "=" is taken as an attribute
            // with an empty name, and the value after it is skipped too.
            node.attribute_offsets.push_back(int32_t(p - start));
            ++node.attribute_count;
            p = skip_attribute(p, nullptr);
            if (!p) return std::nullopt;
        }
    }
}

// An early surplus ")" fails at once, so ")(" is refused although its counts agree.
bool balanced(const char *p) {
    long depth = 0;
    for (; *p; ++p) {
        if (*p == '(')
            ++depth;
        else if (*p == ')' && --depth < 0)
            return false;
    }
    return depth == 0;
}

bool is_number_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // 99 is above every base used here, so the digit loop in convert stops at any other character,
    // the NUL included.
    return 99;
}

// Digits of `base` from p; the magnitude saturates just past the int32 range.
int32_t convert(const char *p, int base) {
    while (is_number_space(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (base == 0) {
        // The prefix counts only when a hexadecimal digit follows. "0x" alone falls to the octal
        // branch, reads the 0 and stops at the "x", giving 0.
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digit_value(p[2]) < 16) {
            base = 16;
            p += 2;
        } else if (p[0] == '0') {
            base = 8;
        } else {
            base = 10;
        }
    }
    // The cap is 2147483648, one past INT32_MAX, so that "-2147483648" still converts exactly.
    // Holding the magnitude there at each digit also keeps the 64-bit product from overflowing on
    // long digit strings.
    const int64_t cap = int64_t(INT32_MAX) + 1;
    int64_t magnitude = 0;
    for (int d; (d = digit_value(*p)) < base; ++p) {
        magnitude = magnitude * base + d;
        if (magnitude > cap) magnitude = cap;
    }
    int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return int32_t(value);
}

} // namespace

ConfigText make_config_text(const void *bytes, size_t length) {
    ConfigText text;
    // Refusing this length keeps size() and every node offset within int32. The text returned
    // instead holds just its NUL, for which parse_root gives none.
    if (length >= size_t(INT32_MAX) || (length > 0 && !bytes)) return text;
    text.data_.resize(length + 1);
    if (length > 0) std::memcpy(text.data_.data(), bytes, length);
    text.data_[length] = '\0';
    return text;
}

std::optional<ConfigNode> parse_root(const ConfigText &text) {
    const char *data = text.data();
    if (*data == '\0') return std::nullopt;
    if (!balanced(data)) return std::nullopt;
    return parse_node_at(data);
}

std::optional<ConfigNode> child(const ConfigNode &node, int32_t i) {
    if (!node.start || i < 0 || i >= node.child_count) return std::nullopt;
    // Offsets count from this node's own parenthesis, not from the start of the text.
    return parse_node_at(node.start + node.child_offsets[size_t(i)]);
}

std::optional<ConfigAttribute> attribute(const ConfigNode &node, int32_t i) {
    if (!node.start || i < 0 || i >= node.attribute_count) return std::nullopt;
    ConfigAttribute result;
    const char *p = skip_space(node.start + node.attribute_offsets[size_t(i)]);
    if (!skip_attribute(p, &result)) return std::nullopt;
    return result;
}

std::string name(const ConfigNode &node) {
    std::optional<ConfigAttribute> first = attribute(node, 0);
    return first ? first->name : std::string();
}

// Names are compared in place; only the matching attribute is copied out.
std::string get(const ConfigNode &node, const std::string &key) {
    if (!node.start) return std::string();
    for (int32_t i = 0; i < node.attribute_count; ++i) {
        const char *p = skip_space(node.start + node.attribute_offsets[size_t(i)]);
        const char *name_end = skip_token(p);
        // The lengths are compared first, so a key that is only the beginning of a name does not
        // match.
        if (size_t(name_end - p) != key.size() || std::memcmp(p, key.data(), key.size()) != 0) continue;
        ConfigAttribute a;
        if (skip_attribute(p, &a)) return a.value;
    }
    return std::string();
}

int32_t parse_decimal(const std::string &text) { return convert(text.c_str(), 10); }
int32_t parse_prefixed(const std::string &text) { return convert(text.c_str(), 0); }

} // namespace corvane
