/*
 * Implements the colour helpers and the pixel store of the canvas. Colours are straight at the
 * interface and premultiplied in px_: blend and set multiply on the way in, get divides on the way
 * out. Drawing, cropping and export all go through these three, so they share the bounds checks
 * and the conversion.
 */
#include "canvas.h"

namespace corvane::skingen {

Colour rgb(uint32_t hex, float alpha) {
    return {((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f, alpha};
}

Colour mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Colour fade(Colour c, float factor) {
    c.a *= factor;
    return c;
}

Colour shade(Colour c, float factor) {
    auto one = [factor](float v) {
        float s = v * factor;
        return s <= 1.0f ? s : std::min(1.0f, 1.0f - (1.0f - v) / factor);
    };
    return {one(c.r), one(c.g), one(c.b), c.a};
}

Canvas::Canvas(int width, int height, Colour fill)
    : width_(width), height_(height), px_(size_t(width) * size_t(height) * 4) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) set(x, y, fill);
}

// Source-over compositing. Opaque white at coverage 0.5 on an empty pixel stores 0.5 in all four
// values, which get reads back as white with alpha 0.5.
void Canvas::blend(int x, int y, Colour c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    float *p = &px_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

void Canvas::set(int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    float *p = &px_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    p[0] = c.r * c.a;
    p[1] = c.g * c.a;
    p[2] = c.b * c.a;
    p[3] = c.a;
}

Colour Canvas::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const float *p = &px_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    // An empty pixel has no colour to recover, and dividing by its alpha would be a division by
    // zero.
    if (p[3] <= 0.0f) return {};
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

void Canvas::draw(const Canvas &source, int x, int y, float opacity) {
    for (int sy = 0; sy < source.height_; ++sy)
        for (int sx = 0; sx < source.width_; ++sx) blend(x + sx, y + sy, source.get(sx, sy), opacity);
}

Canvas Canvas::crop(int x, int y, int w, int h) const {
    Canvas out(w, h);
    for (int cy = 0; cy < h; ++cy)
        for (int cx = 0; cx < w; ++cx) out.set(cx, cy, get(x + cx, y + cy));
    return out;
}

std::vector<uint8_t> Canvas::rgba8() const {
    std::vector<uint8_t> out(size_t(width_) * size_t(height_) * 4);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            Colour c = get(x, y);
            uint8_t *o = &out[(size_t(y) * size_t(width_) + size_t(x)) * 4];
            // Rounds to nearest, so 0.5 becomes 128; the clamp keeps the cast within a byte.
            auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
            o[0] = byte(c.r);
            o[1] = byte(c.g);
            o[2] = byte(c.b);
            o[3] = byte(c.a);
        }
    }
    return out;
}

} // namespace corvane::skingen
