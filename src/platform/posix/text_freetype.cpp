// Text natively: FreeType renders DejaVu Sans (whatever face is asked for:
// the skins name Windows faces such as "Tahoma") and the coverage of each
// glyph pixel mixes the text colour into the buffer. Sizes follow the
// Windows rules: a cell height is the font's Windows ascent plus descent, a
// character height its em size. Texts are bytes of the Windows-1252 code
// page, read here as Latin-1.
#include "platform/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace corvane::platform {
namespace {

const char *const font_files[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};

// A rendered glyph: coverage rows, where they sit from the pen and the
// baseline, and the advance. Hinting and rasterising a glyph costs far more
// than drawing it, and a window writes the same few names again and again.
struct Glyph {
    std::vector<unsigned char> coverage; // rows * width
    int32_t width = 0, rows = 0, left = 0, top = 0, advance = 0;
};

// Glyphs kept per size; a process draws a handful of sizes.
constexpr size_t most_cached_glyphs = 4096;

struct FontState {
    std::mutex mutex;
    std::map<std::pair<long, unsigned char>, Glyph> glyphs; // (26.6 em size, character)
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    double ascent_units = 0; // Windows ascent and descent in font units
    double descent_units = 0;
    bool tried = false;

    // Called with the mutex held.
    bool ready() {
        if (tried) return face != nullptr;
        tried = true;
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            return false;
        }
        for (const char *path : font_files)
            if (FT_New_Face(library, path, 0, &face) == 0)
                break;
            else
                face = nullptr;
        if (!face) return false;
        const TT_OS2 *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
            ascent_units = os2->usWinAscent;
            descent_units = os2->usWinDescent;
        } else {
            ascent_units = face->ascender;
            descent_units = -face->descender;
        }
        return true;
    }

    ~FontState() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

FontState &state() {
    static FontState s;
    return s;
}

struct Scale {
    double em = 0;      // pixels per em
    long em_26_6 = 0;   // the same in 26.6 fixed point, the size FreeType is set to
    int32_t ascent = 0; // baseline below the cell top
    int32_t cell = 0;   // cell height
};

// Sets the face's size for `font`; false when no size results.
bool set_size(FontState &s, const TextFont &font, Scale &scale) {
    if (font.height == 0) return false;
    const double units = s.face->units_per_EM;
    const double cell_units = s.ascent_units + s.descent_units;
    double h = std::fabs(double(font.height));
    scale.em = font.character_height ? h : h * units / cell_units;
    if (!(scale.em >= 1.0 && scale.em <= 2048.0)) return false;
    scale.ascent = int32_t(std::lround(s.ascent_units * scale.em / units));
    scale.cell = int32_t(std::lround(cell_units * scale.em / units));
    scale.em_26_6 = std::lround(scale.em * 64.0);
    return FT_Set_Char_Size(s.face, 0, FT_F26Dot6(scale.em_26_6), 72, 72) == 0;
}

// The glyph of a character at the face's current size (rendered once).
const Glyph &glyph_of(FontState &s, const Scale &scale, unsigned char c) {
    const auto key = std::make_pair(scale.em_26_6, c);
    auto found = s.glyphs.find(key);
    if (found != s.glyphs.end()) return found->second;
    if (s.glyphs.size() >= most_cached_glyphs) s.glyphs.clear();
    Glyph &g = s.glyphs[key];
    if (FT_Load_Char(s.face, c, FT_LOAD_RENDER) != 0) return g;
    const FT_GlyphSlot slot = s.face->glyph;
    const FT_Bitmap &bitmap = slot->bitmap;
    g.advance = int32_t((slot->advance.x + 32) >> 6);
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return g;
    g.width = int32_t(bitmap.width);
    g.rows = int32_t(bitmap.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.coverage.resize(size_t(g.width) * size_t(g.rows));
    for (int32_t row = 0; row < g.rows; ++row)
        for (int32_t col = 0; col < g.width; ++col)
            g.coverage[size_t(row) * size_t(g.width) + size_t(col)] = bitmap.buffer[int64_t(row) * bitmap.pitch + col];
    return g;
}

} // namespace

TextSize text_measure(const TextFont &font, const char *text) {
    FontState &s = state();
    std::lock_guard<std::mutex> hold(s.mutex);
    Scale scale;
    if (!text || !s.ready() || !set_size(s, font, scale)) return TextSize{};
    TextSize size{0, scale.cell};
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p)
        size.width += glyph_of(s, scale, *p).advance;
    return size;
}

void text_draw(const TextTarget &target, const TextFont &font, int32_t x, int32_t y, uint32_t rgb, const char *text) {
    if (!target.pixels || target.width <= 0 || target.height <= 0 || !text) return;
    const int32_t left = target.clip_left > 0 ? target.clip_left : 0;
    const int32_t top = target.clip_top > 0 ? target.clip_top : 0;
    const int32_t right = target.clip_right < target.width ? target.clip_right : target.width;
    const int32_t bottom = target.clip_bottom < target.height ? target.clip_bottom : target.height;
    if (right <= left || bottom <= top) return;

    FontState &s = state();
    std::lock_guard<std::mutex> hold(s.mutex);
    Scale scale;
    if (!s.ready() || !set_size(s, font, scale)) return;
    const uint32_t cr = (rgb >> 16) & 0xff, cg = (rgb >> 8) & 0xff, cb = rgb & 0xff;
    int64_t pen = x;
    const int64_t baseline = int64_t(y) + scale.ascent;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
        const Glyph &g = glyph_of(s, scale, *p);
        const int64_t gx = pen + g.left;
        const int64_t gy = baseline - g.top;
        for (int32_t row = 0; row < g.rows; ++row) {
            const int64_t ty = gy + row;
            if (ty < top || ty >= bottom) continue;
            const unsigned char *coverage = g.coverage.data() + size_t(row) * size_t(g.width);
            uint32_t *line = target.pixels + size_t(ty) * size_t(target.width);
            for (int32_t col = 0; col < g.width; ++col) {
                const int64_t tx = gx + col;
                const uint32_t a = coverage[col];
                if (tx < left || tx >= right || a == 0) continue;
                const uint32_t d = line[tx];
                auto mix = [a](uint32_t text_channel, uint32_t under) {
                    return (text_channel * a + under * (255 - a) + 127) / 255;
                };
                line[tx] = (d & 0xff000000u) | mix(cr, (d >> 16) & 0xff) << 16 | mix(cg, (d >> 8) & 0xff) << 8 |
                           mix(cb, d & 0xff);
            }
        }
        pen += g.advance;
    }
}

} // namespace corvane::platform
