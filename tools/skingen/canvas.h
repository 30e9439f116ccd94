// Drawing surface of the skin generator.
//
// A Canvas is a float RGBA picture (premultiplied alpha, 0..1) that shapes
// are painted into with anti-aliased edges. A shape is described by its
// signed distance in pixels (negative inside) and painted with a colour
// function, so gradients and lighting come from the same call. Pixels are
// sampled at their centres (x + 0.5, y + 0.5); the coverage of an edge pixel
// is its distance to the edge clamped to one pixel, which gives smooth edges
// at any size without supersampling.
//
// Single-threaded: the generator runs once at build time.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace corvane::skingen {

// Straight (not premultiplied) colour, every channel 0..1.
struct Colour {
    float r = 0, g = 0, b = 0, a = 0;
};

// 0xRRGGBB with an alpha of 0..1.
Colour rgb(uint32_t hex, float alpha = 1.0f);
// t = 0 gives a, t = 1 gives b (channel by channel, alpha included).
Colour mix(Colour a, Colour b, float t);
// Same colour, alpha multiplied by `factor`.
Colour fade(Colour c, float factor);
// Brightness scaled (factor > 1 lightens, towards white when it saturates).
Colour shade(Colour c, float factor);

struct Box {
    float x0, y0, x1, y1;
};

class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height, Colour fill = {});

    int width() const { return width_; }
    int height() const { return height_; }

    // Paints `c` over pixel (x, y) with the given coverage (0..1). Pixels
    // outside the canvas are ignored.
    void blend(int x, int y, Colour c, float coverage);
    // Replaces a pixel (straight colour in, stored premultiplied).
    void set(int x, int y, Colour c);
    // Straight colour of a pixel (transparent outside).
    Colour get(int x, int y) const;

    // Paints a shape: `distance(px, py)` is the signed distance (pixels,
    // negative inside) at a pixel centre, `paint(px, py)` the colour there.
    // Only pixels within `bounds` (grown by one pixel) are visited.
    template <class Distance, class Paint> void fill(Box bounds, Distance distance, Paint paint) {
        int x0 = std::max(0, int(std::floor(bounds.x0)) - 1);
        int y0 = std::max(0, int(std::floor(bounds.y0)) - 1);
        int x1 = std::min(width_, int(std::ceil(bounds.x1)) + 1);
        int y1 = std::min(height_, int(std::ceil(bounds.y1)) + 1);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                float coverage = std::clamp(0.5f - float(distance(px, py)), 0.0f, 1.0f);
                if (coverage > 0.0f) blend(x, y, paint(px, py), coverage);
            }
        }
    }

    // Composites `source` over this canvas with its top-left corner at (x, y).
    void draw(const Canvas &source, int x, int y, float opacity = 1.0f);
    // A copy of the rectangle (x, y, w, h); parts outside are transparent.
    Canvas crop(int x, int y, int w, int h) const;

    // 8-bit straight-alpha pixels, rows top first: bytes R, G, B, A.
    std::vector<uint8_t> rgba8() const;

private:
    int width_ = 0, height_ = 0;
    std::vector<float> px_; // premultiplied r, g, b, a per pixel
};

} // namespace corvane::skingen
