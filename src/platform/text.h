// Text output into a plain 32-bit pixel buffer: measuring and writing one
// line of text in a font named by its face and height. The mixer window
// writes its strip names and value tooltips through this.
//
// Windows: GDI (CreateFont with the face and height, DrawText into a small
// DIB section that carries the buffer's pixels). Natively: FreeType with
// the DejaVu Sans face of the fonts-dejavu-core package for every face
// name; without that file measuring gives 0 x 0 and nothing is drawn.
//
// A height is either the font's cell height (ascent plus descent, as a
// positive LOGFONT height) or its character height (the em size, as a
// negative LOGFONT height).
//
// Threads: any thread; calls are serialised inside.
#pragma once

#include <cstdint>

namespace corvane::platform {

struct TextFont {
    const char *face = "";
    int32_t height = 0;
    bool character_height = false; // false: cell height
};

struct TextSize {
    int32_t width = 0;
    int32_t height = 0;
};

// Where text goes: pixels 0xAARRGGBB, rows `width` apart, and the clip
// (right and bottom exclusive) inside which pixels may change.
struct TextTarget {
    uint32_t *pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t clip_left = 0, clip_top = 0, clip_right = 0, clip_bottom = 0;
};

// Size of one line of `text` in `font` (the line height is the font's cell
// height).
TextSize text_measure(const TextFont &font, const char *text);

// Writes one line of `text` with a transparent background in `rgb`
// (0xRRGGBB) with its cell's top-left corner at (x, y); pixels change only
// inside the target's clip and its buffer.
void text_draw(const TextTarget &target, const TextFont &font, int32_t x, int32_t y, uint32_t rgb, const char *text);

} // namespace corvane::platform
