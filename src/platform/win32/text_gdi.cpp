// Text under Windows: GDI fonts and DrawText. The pixels under the text's
// cell are copied into a small top-down 32-bit DIB section, GDI writes the
// text there (transparent background) and the cell goes back to the
// buffer, cut to the clip: the caller's buffer need not be a GDI bitmap.
#include "platform/text.h"
#include "platform/win32/windows_include.h"

#include <cstring>

namespace corvane::platform {
namespace {

// Measures and draws single runs of text through one shared GDI device context. Both public
// functions take the lock through Hold, make sure the context exists, fetch a cached font and
// select it for the duration of the call. Drawing also goes through a scratch bitmap that stays
// selected in the context and grows on demand. The context, fonts and bitmap are shared by all
// callers, so they may be touched only while the lock is held.
struct CachedFont {
    char face[LF_FACESIZE] = {};
    int32_t height = 0;
    HFONT font = nullptr;
};

constexpr int font_cache_size = 8;

struct GdiText {
    CRITICAL_SECTION lock;
    HDC dc = nullptr;
    CachedFont fonts[font_cache_size];
    int next_font = 0;
    HBITMAP bitmap = nullptr;
    HGDIOBJ first_bitmap = nullptr;
    uint32_t *bits = nullptr;
    int32_t bitmap_width = 0, bitmap_height = 0;

    GdiText() { InitializeCriticalSection(&lock); }
    ~GdiText() {
        // GDI does not delete a bitmap that is still selected into a context, so the context's own
        // first bitmap goes back in before ours is deleted.
        if (dc && first_bitmap) SelectObject(dc, first_bitmap);
        if (bitmap) DeleteObject(bitmap);
        for (CachedFont &f : fonts)
            if (f.font) DeleteObject(f.font);
        if (dc) DeleteDC(dc);
        DeleteCriticalSection(&lock);
    }

    // Lock held from here on.
    bool ready() {
        if (!dc) dc = CreateCompatibleDC(nullptr);
        return dc != nullptr;
    }

    // Normal weight, no italic, underline or strike-out, default character
    // set and quality.
    HFONT font_for(const TextFont &f) {
        // CreateFontA reads a negative height as character height and a positive one as cell
        // height, so 12 becomes -12 when character_height is set. The signed value is also the
        // cache key, which keeps the two kinds apart.
        const int32_t height = f.character_height ? -f.height : f.height;
        for (CachedFont &c : fonts)
            if (c.font && c.height == height && std::strncmp(c.face, f.face, LF_FACESIZE) == 0) return c.font;
        CachedFont &slot = fonts[next_font];
        // Slots are replaced in turn, 0 to 7 and then 0 again, regardless of how recently a font
        // was used. The evicted font can be deleted because callers deselect their font before
        // they release the lock.
        next_font = (next_font + 1) % font_cache_size;
        if (slot.font) DeleteObject(slot.font);
        slot = CachedFont{};
        std::strncpy(slot.face, f.face ? f.face : "", LF_FACESIZE - 1);
        slot.height = height;
        // If creation fails the slot keeps a null font, which the lookup above skips, so the next
        // request tries again.
        slot.font = CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, slot.face);
        return slot.font;
    }

    bool bitmap_of(int32_t width, int32_t height) {
        if (bits && width <= bitmap_width && height <= bitmap_height) return true;
        // Neither side ever shrinks: with 200 x 20 in place, a request for 100 x 30 makes 200 x
        // 30. This keeps alternating sizes from reallocating each time.
        if (width < bitmap_width) width = bitmap_width;
        if (height < bitmap_height) height = bitmap_height;
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height; // rows top to bottom
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void *raw = nullptr;
        HBITMAP made = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
        if (!made || !raw) return false;
        HGDIOBJ previous = SelectObject(dc, made);
        // Only the first swap yields the context's original bitmap; later ones return our own
        // previous bitmap, which is deleted next, now that it is deselected.
        if (!first_bitmap) first_bitmap = previous;
        if (bitmap) DeleteObject(bitmap);
        bitmap = made;
        bits = static_cast<uint32_t *>(raw);
        bitmap_width = width;
        bitmap_height = height;
        return true;
    }
};

GdiText &gdi() {
    static GdiText g;
    return g;
}

// Scoped ownership of the lock, so that every early return in the callers releases it.
struct Hold {
    explicit Hold(GdiText &g) : g_(g) { EnterCriticalSection(&g_.lock); }
    ~Hold() { LeaveCriticalSection(&g_.lock); }
    GdiText &g_;
};

// Measures with whatever font is selected in dc, so select the font first.
SIZE extent(HDC dc, const char *text) {
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &size);
    return size;
}

} // namespace

TextSize text_measure(const TextFont &font, const char *text) {
    GdiText &g = gdi();
    Hold hold(g);
    if (!text || !g.ready()) return TextSize{};
    HFONT f = g.font_for(font);
    if (!f) return TextSize{};
    HGDIOBJ before = SelectObject(g.dc, f);
    SIZE size = extent(g.dc, text);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(g.dc, &metrics);
    SelectObject(g.dc, before);
    // The height comes from the font, not the text, so an empty string still reports a line height
    // with zero width.
    return TextSize{int32_t(size.cx), int32_t(metrics.tmHeight)};
}

void text_draw(const TextTarget &target, const TextFont &font, int32_t x, int32_t y, uint32_t rgb, const char *text) {
    if (!target.pixels || target.width <= 0 || target.height <= 0 || !text || !*text) return;
    GdiText &g = gdi();
    Hold hold(g);
    if (!g.ready()) return;
    HFONT f = g.font_for(font);
    if (!f) return;
    HGDIOBJ before = SelectObject(g.dc, f);
    SIZE size = extent(g.dc, text);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(g.dc, &metrics);
    // The cell, widened by the overhang of italic or kerned glyphs, cut to
    // the clip and the buffer.
    int64_t left = x, top = y, right = int64_t(x) + size.cx + metrics.tmMaxCharWidth,
            bottom = int64_t(y) + metrics.tmHeight;
    // The clip rectangle may reach outside the buffer; intersecting it with the buffer keeps the
    // row copies below within the pixels.
    const int64_t clip_left = target.clip_left > 0 ? target.clip_left : 0;
    const int64_t clip_top = target.clip_top > 0 ? target.clip_top : 0;
    const int64_t clip_right = target.clip_right < target.width ? target.clip_right : target.width;
    const int64_t clip_bottom = target.clip_bottom < target.height ? target.clip_bottom : target.height;
    if (left < clip_left) left = clip_left;
    if (top < clip_top) top = clip_top;
    if (right > clip_right) right = clip_right;
    if (bottom > clip_bottom) bottom = clip_bottom;
    // With x = -5, an extent of 40 and a widest character of 20, left is cut to 0 and right is 55,
    // so w is 55. Text wholly outside the clip gives zero or less and nothing is drawn.
    const int32_t w = int32_t(right - left), h = int32_t(bottom - top);
    if (w > 0 && h > 0 && g.bitmap_of(w, h)) {
        // Loads the existing background so that glyph edges blend with it. Rows in the bitmap are
        // bitmap_width apart, not w, because the bitmap may be wider than this cell.
        for (int32_t row = 0; row < h; ++row)
            std::memcpy(g.bits + size_t(row) * size_t(g.bitmap_width),
                        target.pixels + size_t(top + row) * size_t(target.width) + size_t(left), size_t(w) * 4);
        SetBkMode(g.dc, TRANSPARENT);
        // The input has red in bits 16 to 23, whereas a COLORREF has it in the low byte, so
        // 0xff8000 is taken apart into 255, 128, 0.
        SetTextColor(g.dc, RGB((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff));
        SetTextAlign(g.dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
        RECT box = {0, 0, w, h};
        // The origin is relative to the cut cell and turns negative when the left or top was
        // clipped: x = -5 with left = 0 draws from -5, so the visible part lands in the right
        // place.
        ExtTextOutA(g.dc, int(x - left), int(y - top), ETO_CLIPPED, &box, text, UINT(std::strlen(text)), nullptr);
        // GDI may batch drawing calls; without the flush the copy below could read the bits before
        // the text is in them.
        GdiFlush();
        for (int32_t row = 0; row < h; ++row)
            std::memcpy(target.pixels + size_t(top + row) * size_t(target.width) + size_t(left),
                        g.bits + size_t(row) * size_t(g.bitmap_width), size_t(w) * 4);
    }
    // Deselects the cached font, also when nothing was drawn, so that font_for can delete it
    // later.
    SelectObject(g.dc, before);
}

} // namespace corvane::platform
