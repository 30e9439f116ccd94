// The generator's own pixel font for the markings baked into the skin.
//
// Glyphs are 7 pixels high and 1 to 7 pixels wide (letters 5, digits 4),
// drawn at a whole-number scale so that they stay crisp. Upper-case
// letters, digits, a few signs (+ - . : / < > _ = , ( ) ' "), and '~' as
// the infinity sign of fader scales. Lower-case letters are drawn as upper case; unknown characters
// as a small box.
#pragma once

#include "canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::skingen {

constexpr int glyph_height = 7;

// The set pixels of a line of text at scale 1: `width` x glyph_height
// values, 1 where a pixel is set, rows top first.
struct TextMask {
    int width = 0;
    std::vector<uint8_t> bits;
    bool set(int x, int y) const { return bits[size_t(y) * size_t(width) + size_t(x)] != 0; }
};
TextMask text_mask(const std::string &text, int spacing = 1);

// Width in pixels of `text` at `scale` with `spacing` pixels between glyphs
// (before scaling).
int text_width(const std::string &text, int scale = 1, int spacing = 1);

// Draws `text` with its top-left corner at (x, y).
void draw_text(Canvas &canvas, int x, int y, const std::string &text, Colour colour, int scale = 1, int spacing = 1);

// Horizontal placement helpers: text centred on `cx`, or ending at `right`.
void draw_text_centred(Canvas &canvas, int cx, int y, const std::string &text, Colour colour, int scale = 1,
                       int spacing = 1);
void draw_text_right(Canvas &canvas, int right, int y, const std::string &text, Colour colour, int scale = 1,
                     int spacing = 1);

// Engraved text: a dark copy one pixel lower, then the text.
void draw_engraved(Canvas &canvas, int cx, int y, const std::string &text, Colour colour, int scale = 1,
                   int spacing = 1);

} // namespace corvane::skingen
