// Painting around the strips: the parts panel with its hide buttons, the
// left and dock borders, the scrollbar row and the value tooltip. With the
// window lock held.
#include "window/mixer_window.h"

#include "platform/text.h"
#include "window/drag_arithmetic.h"
#include "window/render_internal.h"

namespace corvane {

// Lays the fixed furniture over and beside the strips in the back buffer, working from the skin's
// graphics and the layout in `parts`. Each skin image is cut into one band per visible part, read
// at `source_y` and placed at `client_y`, so hiding a part closes the gap. The borders lie on top
// of the strips, so code that repaints pixels beneath them calls draw_overlays afterwards. The
// tooltip keeps its box in `tooltip_box` between calls, which lets a refresh paint it again in the
// same place.
void MixerWindow::draw_parts_panel(const DrawClip &clip) {
    const int32_t from = clip.left > 0 ? clip.left : 0;
    for (int32_t k = 0; k < skin.part_count; ++k) {
        const PartLayout &p = parts[k];
        if (p.hidden) continue;
        blit(back_buffer, from, p.client_y, skin.parts_width - from, p.client_height, skin.parts_background, from,
             p.source_y, BlitMode::copy, clip);
    }
    // Buttons are blended, so they come after the panel background. A hidden part keeps its
    // button, with frame 1 instead of 0, at its own `button_y`.
    for (int32_t k = 0; k < skin.part_count; ++k) {
        if (!skin.parts[k].hide) continue;
        const SkinGraphic *g = graphic_at(skin, skin.parts[k].graphic);
        if (!g || !hide_button_drawable(*g)) continue;
        const SkinImage &frame = g->frames[parts[k].hidden ? 1 : 0];
        blit(back_buffer, skin.parts[k].x, parts[k].button_y, frame.width, frame.height, frame, 0, 0, BlitMode::blend,
             clip);
    }
    draw_overlays(clip_rect(clip));
}

// Puts the borders back over whatever was just painted inside `rect`. It asks for no invalidation
// (`cut` has the flag set), so the caller must cover these pixels with its own.
void MixerWindow::draw_overlays(const Rect &rect) {
    // The borders belong to the strip area: a dock border pushed left of the
    // parts panel by wide docked strips stays off the panel.
    const Rect area = intersect(rect, Rect{skin.parts_width, 0, client_width, client_height});
    if (area.empty()) return;
    const DrawClip cut = draw_clip(area, true);
    auto border = [&](const SkinGraphic *g, int32_t x) {
        if (!g || !graphic_drawable(*g)) return;
        for (int32_t k = 0; k < skin.part_count; ++k) {
            const PartLayout &p = parts[k];
            if (p.hidden) continue;
            blit(back_buffer, x, p.client_y, g->width, p.client_height, g->frames[0], 0, p.source_y, BlitMode::key,
                 cut);
        }
    };
    // The left border shows only while strips are scrolled away under the panel; the dock border
    // ends exactly where the scrolling area does.
    if (scroll != 0) border(graphic_at(skin, skin.leftborder_graphic), skin.parts_width);
    if (scroll_right < client_width) {
        const SkinGraphic *dock = graphic_at(skin, skin.dockborder_graphic);
        if (dock) border(dock, scroll_right - dock->width);
    }
}

void MixerWindow::draw_scrollbar(const DrawClip &clip) {
    if (!scrollbar_shown.load(std::memory_order_relaxed)) return;
    const SkinGraphic *g = graphic_at(skin, skin.scrollbar_graphic);
    if (!g || !graphic_drawable(*g)) return;
    const int32_t row = content_height.load(std::memory_order_relaxed);
    fill_rect(back_buffer, Rect{0, client_height - scrollbar_row_height, client_width, client_height},
              uint32_t(skin.bgcolor), clip);

    // The thumb drag (interaction.cpp) measures with the same geometry.
    const ScrollbarGeometry geometry = scrollbar_geometry(scrollbar_left, scrollbar_right, scroll_right, scroll_max);
    const int32_t left = geometry.left, right = geometry.right;
    const int64_t w = int64_t(right) - left;
    const int64_t thumb = geometry.thumb;
    thumb_length = geometry.thumb;

    const SkinImage &arrow_left = g->frames[0], &arrow_right = g->frames[1], &tile = g->frames[2], &knob = g->frames[3];
    // The last tile is cut to what remains: a row 250 wide with tiles of 100 gets pieces of 100,
    // 100 and 50. The arrows then overwrite both ends, so they must follow.
    for (int64_t x = left; x < left + w; x += tile.width) {
        const int64_t piece = left + w - x < tile.width ? left + w - x : tile.width;
        blit(back_buffer, int32_t(x), row, int32_t(piece), scrollbar_row_height, tile, 0, 0, BlitMode::copy, clip);
    }
    blit(back_buffer, left, row, 16, 16, arrow_left, 0, 0, BlitMode::copy, clip);
    blit(back_buffer, right - 16, row, 16, 16, arrow_right, 0, 0, BlitMode::copy, clip);

    const int64_t tx = thumb_left(geometry, scroll, scroll_max);
    blit(back_buffer, int32_t(tx), row, 4, 16, knob, 0, 0, BlitMode::copy, clip);
    int64_t x = tx + 4;
    // The thumb is a 4-pixel cap, a middle repeated from column 3 of the knob image, and a 4-pixel
    // cap from column 13. A thumb of 30 has 22 in the middle: 8, 8 and 6. Below 8 the loop is
    // skipped and the two caps still take 8 pixels.
    for (int64_t rest = thumb - 8; rest > 0;) {
        const int64_t piece = rest < 8 ? rest : 8;
        blit(back_buffer, int32_t(x), row, int32_t(piece), 16, knob, 3, 0, BlitMode::copy, clip);
        x += piece;
        rest -= piece;
    }
    blit(back_buffer, int32_t(x), row, 4, 16, knob, 13, 0, BlitMode::copy, clip);
}

void MixerWindow::draw_tooltip(const char *text) {
    const platform::TextFont font{"Tahoma", 9, true};
    const platform::TextSize size = platform::text_measure(font, text);
    Rect &box = tooltip_box;
    // The box grows to fit the text but never shrinks here: after a text needing 43 pixels, one
    // needing 33 still gets 43, so no remains of the wider box are left beside it.
    int32_t w = box.width() > size.width + 3 ? box.width() : size.width + 3;
    int32_t h = box.height() > size.height + 2 ? box.height() : size.height + 2;
    int32_t left = box.left, top = box.top;
    if (left + w > client_width) left = client_width - w;
    if (top + h > client_height) top = client_height - h;
    // Tested after the right and bottom edges, so a box larger than the client starts at 0 and
    // loses its far end instead.
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    box = Rect{left, top, left + w, top + h};

    const DrawClip all = draw_clip(Rect{0, 0, client_width, client_height}, true);
    const uint32_t fill = colour_reference_pixel(skin.ttcolor0);
    const uint32_t ink = colour_reference_pixel(skin.ttcolor1);
    // Filling the whole box with ink and then the inside, one pixel smaller on each side, leaves a
    // one-pixel border.
    fill_rect(back_buffer, box, ink, all);
    fill_rect(back_buffer, Rect{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, fill, all);
    const Rect area = intersect(box, Rect{0, 0, back_buffer.width, back_buffer.height});
    if (!area.empty() && text) {
        const platform::TextTarget target{back_buffer.pixels, back_buffer.width, back_buffer.height, area.left,
                                          area.top,           area.right,        area.bottom};
        platform::text_draw(target, font, box.left + 2, box.top + 1, ink, text);
    }
    if (shell_ && !box.empty()) shell_->invalidate(intersect(box, Rect{0, 0, client_width, client_height}));
}

} // namespace corvane
