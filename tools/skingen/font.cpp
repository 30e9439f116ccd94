/*
 * Turns text into pixels using a built-in table of glyph patterns. text_width measures a line,
 * text_mask sets its pixels at scale 1, and draw_text paints each set pixel as a square. The
 * centred, right-aligned and engraved variants only work out a start position and pass the text
 * on. Measuring and masking use the same glyph lookup and spacing, which is what keeps aligned
 * text in place.
 */
#include "font.h"

#include "shapes.h"

#include <cctype>
#include <cstring>

namespace corvane::skingen {
namespace {

// The first row alone gives the glyph's width, and text_mask reads that many characters from every
// row, so a shorter row would be read past its end.
struct Glyph {
    char ch;
    const char *rows[glyph_height]; // '#' set, anything else clear; all rows one width
};

// clang-format off
const Glyph glyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."}},
    {'1', {".#.", "##.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'2', {".##.", "#..#", "...#", "..#.", ".#..", "#...", "####"}},
    {'3', {"###.", "...#", "...#", ".##.", "...#", "...#", "###."}},
    {'4', {"..#.", ".##.", "#.#.", "#.#.", "####", "..#.", "..#."}},
    {'5', {"####", "#...", "###.", "...#", "...#", "#..#", ".##."}},
    {'6', {".##.", "#...", "#...", "###.", "#..#", "#..#", ".##."}},
    {'7', {"####", "...#", "..#.", "..#.", ".#..", ".#..", ".#.."}},
    {'8', {".##.", "#..#", "#..#", ".##.", "#..#", "#..#", ".##."}},
    {'9', {".##.", "#..#", "#..#", ".###", "...#", "...#", ".##."}},
    {'+', {"...", "...", ".#.", "###", ".#.", "...", "..."}},
    {'-', {"...", "...", "...", "###", "...", "...", "..."}},
    {'.', {".", ".", ".", ".", ".", ".", "#"}},
    {':', {".", ".", "#", ".", "#", ".", "."}},
    {'/', {"..#", "..#", ".#.", ".#.", ".#.", "#..", "#.."}},
    {'>', {"...", "#..", ".#.", "..#", ".#.", "#..", "..."}},
    {'<', {"...", "..#", ".#.", "#..", ".#.", "..#", "..."}},
    {'~', {".......", ".......", ".##.##.", "#..#..#", ".##.##.", ".......", "......."}},
    {'_', {"....", "....", "....", "....", "....", "....", "####"}},
    {'=', {"...", "...", "###", "...", "###", "...", "..."}},
    {',', {"..", "..", "..", "..", "..", ".#", "#."}},
    {'(', {".#", "#.", "#.", "#.", "#.", "#.", ".#"}},
    {')', {"#.", ".#", ".#", ".#", ".#", ".#", "#."}},
    {'\'', {"#", "#", ".", ".", ".", ".", "."}},
    {'"', {"#.#", "#.#", "...", "...", "...", "...", "..."}},
    {' ', {"..", "..", "..", "..", "..", "..", ".."}},
    {'?', {"####", "#..#", "#..#", "#..#", "#..#", "#..#", "####"}},  // unknown character
};
// clang-format on

const Glyph &glyph(char ch) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    char up = char(std::toupper(static_cast<unsigned char>(ch)));
    for (const Glyph &g : glyphs)
        if (g.ch == up) return g;
    // The fallback is whatever entry comes last, so new glyphs must be added before the box. A
    // question mark in the text shows as the box too.
    return glyphs[sizeof glyphs / sizeof glyphs[0] - 1];
}

int glyph_width(const Glyph &g) { return int(std::strlen(g.rows[0])); }

} // namespace

// Spacing counts between glyphs but not after the last: "AB" is 5 + 1 + 5 = 11 wide, or 22 at
// scale 2, where the gap doubles as well. Empty text has width 0.
int text_width(const std::string &text, int scale, int spacing) {
    int w = 0;
    for (size_t i = 0; i < text.size(); ++i) w += glyph_width(glyph(text[i])) + (i + 1 < text.size() ? spacing : 0);
    return w * scale;
}

// Lays the glyphs side by side in one bitmap. In "I1" both glyphs are 3 wide, so the mask has 7
// columns and the second glyph starts at column 4. Empty text gives a mask with no bits.
TextMask text_mask(const std::string &text, int spacing) {
    TextMask mask;
    mask.width = text_width(text, 1, spacing);
    // Everything starts clear, so only the '#' cells need writing and the gaps between glyphs stay
    // unset.
    mask.bits.assign(size_t(mask.width) * glyph_height, 0);
    int x = 0;
    for (char ch : text) {
        const Glyph &g = glyph(ch);
        int w = glyph_width(g);
        for (int row = 0; row < glyph_height; ++row)
            for (int col = 0; col < w; ++col)
                if (g.rows[row][col] == '#') mask.bits[size_t(row) * size_t(mask.width) + size_t(x + col)] = 1;
        // After the last glyph x ends beyond the mask by the spacing, which does no harm as
        // nothing more is written.
        x += w + spacing;
    }
    return mask;
}

// Mask column and row are multiplied by the scale, so at scale 2 the mask pixel (3, 1) becomes a 2
// x 2 square at (x + 6, y + 2).
void draw_text(Canvas &canvas, int x, int y, const std::string &text, Colour colour, int scale, int spacing) {
    TextMask mask = text_mask(text, spacing);
    for (int row = 0; row < glyph_height; ++row)
        for (int col = 0; col < mask.width; ++col)
            if (mask.set(col, row)) {
                float gx = float(x + col * scale), gy = float(y + row * scale);
                // Corners on whole coordinates with radius 0 put the edges on pixel borders, so
                // anti-aliasing does not soften the text.
                fill_round_box(canvas, {gx, gy, gx + scale, gy + scale}, 0.0f, colour);
            }
}

// The halving rounds down. A text 17 wide starts 8 pixels left of cx and has its middle column on
// cx; one 4 wide covers cx - 2 to cx + 1. The scale and spacing passed on must match those
// measured, or the text would sit off centre.
void draw_text_centred(Canvas &canvas, int cx, int y, const std::string &text, Colour colour, int scale, int spacing) {
    draw_text(canvas, cx - text_width(text, scale, spacing) / 2, y, text, colour, scale, spacing);
}

// `right` is the first column after the text: "40" is 9 wide, so with right = 20 it covers columns
// 11 to 19.
void draw_text_right(Canvas &canvas, int right, int y, const std::string &text, Colour colour, int scale, int spacing) {
    draw_text(canvas, right - text_width(text, scale, spacing), y, text, colour, scale, spacing);
}

// The dark copy must be drawn first so that the text covers it where they overlap. The offset is
// one canvas pixel at any scale.
void draw_engraved(Canvas &canvas, int cx, int y, const std::string &text, Colour colour, int scale, int spacing) {
    draw_text_centred(canvas, cx, y + 1, text, rgb(0x000000, 0.55f), scale, spacing);
    draw_text_centred(canvas, cx, y, text, colour, scale, spacing);
}

} // namespace corvane::skingen
