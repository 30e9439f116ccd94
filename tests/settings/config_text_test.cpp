/*
 * Checks the reader of parenthesised settings text and its two number parsers. The input bytes are
 * first put into a ConfigText, parse_root then gives the outermost node or nothing, and name, get,
 * attribute and child read from a node. Children are parsed only when asked for, so a damaged
 * child does not spoil its parent. Many small texts run through one table, while nesting, damage
 * and unterminated input have tests of their own. The number parsers are checked side by side on
 * the same strings.
 */
#include "settings/config_text.h"

#include <gtest/gtest.h>

#include <climits>

namespace corvane {
namespace {

// Passes the length explicitly, so a NUL inside the string reaches the reader instead of cutting
// the text short here.
ConfigText text_of(const std::string &s) { return make_config_text(s.data(), s.size()); }

// One row: a text and what the reader must make of it. Checks with a
// negative count or an empty key are skipped.
struct EdgeCase {
    const char *what;
    std::string text;
    bool has_root;
    std::string root_name;
    // The node's name counts as attribute 0, so "(n b = 1)" has two: n and b.
    int attributes;
    int children;
    std::string key;            // get(root, key) ...
    std::string value;          // ... gives this
    // -1 skips the attribute check, and the two fields below are then not looked at.
    int attribute_index;        // attribute(root, i) ...
    std::string attribute_name; // ... has this name
    std::string attribute_value;
    std::string child_name; // name of child 0
};

const EdgeCase edge_cases[] = {
    {"spaces inside, CR LF before", "\r\n(  a  )", true, "a", 1, 0, "", "", -1, "", "", ""},
    {"spaces around =", "(n b = 1)", true, "n", 2, 0, "b", "1", -1, "", "", ""},
    {"quoted value with spaces and balanced parentheses", "(n v=\"x (y) z\" w=2)", true, "n", 3, 0, "v", "x (y) z", 2,
     "w", "2", ""},
    {"two adjacent quotes, next attribute read normally", "(n v=\"\" w=2)", true, "n", 3, 0, "w", "2", 1, "v", "", ""},
    {"quoted single ) fails the balance check", "(n v=\")\")", false, "", -1, -1, "", "", -1, "", "", ""},
    {"root's ) inside quotes: end reached inside the node", "(n v=\"x)\"", false, "", -1, -1, "", "", -1, "", "", ""},
    {"a second node after the root is ignored", "(a)(b)", true, "a", 1, 0, "", "", -1, "", "", ""},
    {"first non-blank byte is not (", "  x (a)", false, "", -1, -1, "", "", -1, "", "", ""},
    {"empty text", "", false, "", -1, -1, "", "", -1, "", "", ""},
    {"key equal to the node's name finds the name token", "(a a=5)", true, "a", 2, 0, "a", "", 1, "a", "5", ""},
    {"first of two equal keys wins", "(n b=1 b=2)", true, "n", 3, 0, "b", "1", 2, "b", "2", ""},
    {"=5 as an item is an attribute with an empty name", "(n b=1 =5)", true, "n", 3, 0, "b", "1", 2, "", "5", ""},
    {"a name before = takes the value across spaces", "(n k =5)", true, "n", 2, 0, "k", "5", -1, "", "", ""},
    {"b=(c): empty value, then a child", "(n b=(c))", true, "n", 2, 1, "b", "", 1, "b", "", "c"},
    {"keys are case-sensitive", "(n b=1)", true, "n", 2, 0, "B", "", -1, "", "", ""},
    {"vertical tab is a token character", "(a\vb)", true, "a\vb", 1, 0, "", "", -1, "", "", ""},
    {"unquoted value running into the end", "(n b=1", false, "", -1, -1, "", "", -1, "", "", ""},
    {"quote without its closing quote", "(n b=\"1)", false, "", -1, -1, "", "", -1, "", "", ""},
    {"more ) than ( after the root", "(a))(", false, "", -1, -1, "", "", -1, "", "", ""},
    {"value ) gives an empty value", "(n b=)", true, "n", 2, 0, "b", "", 1, "b", "", ""},
    {"a quote inside a token is ordinary", "(n a\"b=c\"d)", true, "n", 2, 0, "a\"b", "c\"d", -1, "", "", ""},
    {"text ends at an embedded NUL", std::string("(a)\0)", 5), true, "a", 1, 0, "", "", -1, "", "", ""},
};

TEST(ConfigText, EdgeCases) {
    for (const EdgeCase &c : edge_cases) {
        SCOPED_TRACE(c.what);
        ConfigText text = text_of(c.text);
        // The stored text is one byte longer than its input: the empty text has size 1, and the
        // five bytes with an embedded NUL give 6, although parsing stops at that NUL.
        EXPECT_EQ(text.size(), int32_t(c.text.size() + 1));
        std::optional<ConfigNode> root = parse_root(text);
        // A mismatch ends the whole test, so rows after the first wrong one are not run.
        ASSERT_EQ(root.has_value(), c.has_root);
        if (!root) continue;
        EXPECT_EQ(name(*root), c.root_name);
        if (c.attributes >= 0) {
            EXPECT_EQ(root->attribute_count, c.attributes);
        }
        if (c.children >= 0) {
            EXPECT_EQ(root->child_count, c.children);
        }
        // A row with a key and an empty value still runs: get gives "" both for a key that is
        // missing and for one without a value, as the "B" and "b=(c)" rows show.
        if (!c.key.empty() || !c.value.empty()) {
            EXPECT_EQ(get(*root, c.key), c.value);
        }
        if (c.attribute_index >= 0) {
            // Reaches what get cannot. In "(n b=1 b=2)" get finds the first b, while index 2 gives
            // the second with the value 2.
            std::optional<ConfigAttribute> a = attribute(*root, c.attribute_index);
            ASSERT_TRUE(a);
            EXPECT_EQ(a->name, c.attribute_name);
            EXPECT_EQ(a->value, c.attribute_value);
        }
        if (!c.child_name.empty()) {
            std::optional<ConfigNode> first = child(*root, 0);
            ASSERT_TRUE(first);
            EXPECT_EQ(name(*first), c.child_name);
        }
    }
}

TEST(ConfigText, WalksNestedChildrenLazily) {
    ConfigText text = text_of("(skin bg=0x10\n"
                              "\t(gfx name=knob (img src=\"k 0.png\") (img src=k1.png))\n"
                              "\t(object type=track (control name=tlevel x=3 y=4)))");
    // The nodes point into text's own buffer, as the check on start shows, so text has to outlive
    // them.
    std::optional<ConfigNode> root = parse_root(text);
    ASSERT_TRUE(root);
    // Only direct children count: gfx and object, not the img and control nodes inside them.
    ASSERT_EQ(root->child_count, 2);
    // Offsets are relative to the node's own "(".
    EXPECT_EQ(root->start, text.data());
    EXPECT_EQ(root->start[root->child_offsets[0]], '(');

    std::optional<ConfigNode> gfx = child(*root, 0);
    ASSERT_TRUE(gfx);
    EXPECT_EQ(name(*gfx), "gfx");
    EXPECT_EQ(get(*gfx, "name"), "knob");
    ASSERT_EQ(gfx->child_count, 2);
    // child returns an optional; dereferencing it directly relies on the count asserted just
    // before and on both children being well formed.
    EXPECT_EQ(get(*child(*gfx, 0), "src"), "k 0.png");
    EXPECT_EQ(get(*child(*gfx, 1), "src"), "k1.png");

    std::optional<ConfigNode> object = child(*root, 1);
    ASSERT_TRUE(object);
    std::optional<ConfigNode> control = child(*object, 0);
    ASSERT_TRUE(control);
    EXPECT_EQ(get(*control, "name"), "tlevel");
    EXPECT_EQ(get(*control, "y"), "4");

    // An index equal to the count, or a negative one, gives an empty optional, for children and
    // attributes alike.
    EXPECT_FALSE(child(*root, 2));
    EXPECT_FALSE(child(*root, -1));
    EXPECT_FALSE(attribute(*root, root->attribute_count));
    EXPECT_FALSE(attribute(*root, -1));
    EXPECT_EQ(get(*root, "missing"), "");
}

TEST(ConfigText, DamagedChildIsNoneButSiblingsStay) {
    // The root steps over the first child by counting parentheses; the
    // child itself reads its unterminated quote to the end of the text.
    ConfigText text = text_of("(r (c v=\"x) (d))");
    std::optional<ConfigNode> root = parse_root(text);
    ASSERT_TRUE(root);
    // child_count includes children that were stepped over but not parsed, so child can return
    // nothing even for an index below the count.
    ASSERT_EQ(root->child_count, 2);
    EXPECT_FALSE(child(*root, 0));
    ASSERT_TRUE(child(*root, 1));
    EXPECT_EQ(name(*child(*root, 1)), "d");
}

TEST(ConfigText, NodeWithoutAttributesHasEmptyName) {
    ConfigText text = text_of("((a))");
    std::optional<ConfigNode> root = parse_root(text);
    ASSERT_TRUE(root);
    // The first item is a child rather than a token, so nothing takes the place of the name, and
    // the child is still reachable.
    EXPECT_EQ(root->attribute_count, 0);
    EXPECT_EQ(name(*root), "");
    EXPECT_EQ(name(*child(*root, 0)), "a");
}

TEST(ConfigText, InputNeedNotBeTerminated) {
    const char bytes[] = {'(', 'a', ' ', 'k', '=', 'v', ')', 'x', 'y'};
    // Only the first 7 of the 9 bytes, "(a k=v)", are passed; x and y lie outside the given
    // length, and no terminator follows them.
    ConfigText text = make_config_text(bytes, 7);
    std::optional<ConfigNode> root = parse_root(text);
    ASSERT_TRUE(root);
    EXPECT_EQ(get(*root, "k"), "v");
    EXPECT_FALSE(parse_root(make_config_text(nullptr, 0)));
}

// One string with its result from each parser. decimal reads base 10 only, while prefixed also
// takes 0x as hexadecimal and a leading 0 as octal.
struct NumberCase {
    const char *text;
    int32_t decimal;
    int32_t prefixed;
};

TEST(ConfigText, NumberConversions) {
    const NumberCase cases[] = {
        {"42", 42, 42},
        {"  \t\n\v\f\r42", 42, 42},
        {"-7", -7, -7},
        {"+7", 7, 7},
        {"0x10", 0, 16},
        {"0X1f", 0, 31},
        {"-0x10", 0, -16},
        {"010", 10, 8},
        {"09", 9, 0},
        {"0x", 0, 0},
        {"0xg", 0, 0},
        {"12abc", 12, 12},
        {"abc", 0, 0},
        {"", 0, 0},
        {"- 5", 0, 0},
        {"2147483647", INT32_MAX, INT32_MAX},
        {"2147483648", INT32_MAX, INT32_MAX},
        {"-2147483648", INT32_MIN, INT32_MIN},
        {"-99999999999999999999", INT32_MIN, INT32_MIN},
        {"0xFFFFFFFF", 0, INT32_MAX},
        {"0xFF0000", 0, 0xFF0000},
    };
    // Both parsers stop at the first character that is not a digit of their base and give 0 if
    // there was none: "09" is 9 in decimal but 0 as octal. Values out of range stick at the limit,
    // so 0xFFFFFFFF gives INT32_MAX, not -1.
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_decimal(c.text), c.decimal);
        EXPECT_EQ(parse_prefixed(c.text), c.prefixed);
    }
}

} // namespace
} // namespace corvane
