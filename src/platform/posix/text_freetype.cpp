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
#include <mutex>

namespace corvane::platform {
namespace {

const char *const font_files[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};

struct FontState {
    std::mutex mutex;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    double ascent_units = 0;  // Windows ascent and descent in font units
    double descent_units = 0;
    bool tried = false;

    // Called with the mutex held.
    bool ready() {
        if (tried)
            return face != nullptr;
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
        if (!face)
            return false;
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
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

FontState &state() {
    static FontState s;
    return s;
}

struct Scale {
    double em = 0;     // pixels per em
    int32_t ascent = 0; // baseline below the cell top
    int32_t cell = 0;   // cell height
};

// Sets the face's size for `font`; false when no size results.
bool set_size(FontState &s, const TextFont &font, Scale &scale) {
    if (font.height == 0)
        return false;
    const double units = s.face->units_per_EM;
    const double cell_units = s.ascent_units + s.descent_units;
    double h = std::fabs(double(font.height));
    scale.em = font.character_height ? h : h * units / cell_units;
    if (!(scale.em >= 1.0 && scale.em <= 2048.0))
        return false;
    scale.ascent = int32_t(std::lround(s.ascent_units * scale.em / units));
    scale.cell = int32_t(std::lround(cell_units * scale.em / units));
    return FT_Set_Char_Size(s.face, 0, FT_F26Dot6(std::lround(scale.em * 64.0)), 72, 72) == 0;
}

int32_t advance_of(FT_Face face, unsigned char c) {
    if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0)
        return 0;
    return int32_t((face->glyph->advance.x + 32) >> 6);
}

} // namespace

TextSize text_measure(const TextFont &font, const char *text) {
    FontState &s = state();
    std::lock_guard<std::mutex> hold(s.mutex);
    Scale scale;
    if (!text || !s.ready() || !set_size(s, font, scale))
        return TextSize{};
    TextSize size{0, scale.cell};
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p)
        size.width += advance_of(s.face, *p);
    return size;
}

void text_draw(const TextTarget &target, const TextFont &font, int32_t x, int32_t y, uint32_t rgb,
               const char *text) {
    if (!target.pixels || target.width <= 0 || target.height <= 0 || !text)
        return;
    const int32_t left = target.clip_left > 0 ? target.clip_left : 0;
    const int32_t top = target.clip_top > 0 ? target.clip_top : 0;
    const int32_t right = target.clip_right < target.width ? target.clip_right : target.width;
    const int32_t bottom = target.clip_bottom < target.height ? target.clip_bottom : target.height;
    if (right <= left || bottom <= top)
        return;

    FontState &s = state();
    std::lock_guard<std::mutex> hold(s.mutex);
    Scale scale;
    if (!s.ready() || !set_size(s, font, scale))
        return;
    const uint32_t cr = (rgb >> 16) & 0xff, cg = (rgb >> 8) & 0xff, cb = rgb & 0xff;
    int64_t pen = x;
    const int64_t baseline = int64_t(y) + scale.ascent;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
        if (FT_Load_Char(s.face, *p, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot g = s.face->glyph;
        const FT_Bitmap &bitmap = g->bitmap;
        const int64_t gx = pen + g->bitmap_left;
        const int64_t gy = baseline - g->bitmap_top;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            for (unsigned int row = 0; row < bitmap.rows; ++row) {
                const int64_t ty = gy + row;
                if (ty < top || ty >= bottom)
                    continue;
                const unsigned char *coverage = bitmap.buffer + int64_t(row) * bitmap.pitch;
                uint32_t *line = target.pixels + size_t(ty) * size_t(target.width);
                for (unsigned int col = 0; col < bitmap.width; ++col) {
                    const int64_t tx = gx + col;
                    const uint32_t a = coverage[col];
                    if (tx < left || tx >= right || a == 0)
                        continue;
                    const uint32_t d = line[tx];
                    auto mix = [a](uint32_t text_channel, uint32_t under) {
                        return (text_channel * a + under * (255 - a) + 127) / 255;
                    };
                    line[tx] = (d & 0xff000000u) | mix(cr, (d >> 16) & 0xff) << 16 |
                               mix(cg, (d >> 8) & 0xff) << 8 | mix(cb, d & 0xff);
                }
            }
        }
        pen += (g->advance.x + 32) >> 6;
    }
}

} // namespace corvane::platform
