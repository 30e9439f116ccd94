// Signed-distance shapes for the skin generator's Canvas.
//
// Each sd_* function gives the distance in pixels from a point to the
// shape's edge, negative inside. The painters below combine one of them
// with a colour or a colour function (a gradient) and paint it with
// anti-aliased edges. Angles are in degrees, clockwise from 12 o'clock,
// the way a knob's travel is described.
#pragma once

#include "canvas.h"

#include <array>
#include <cmath>

namespace corvane::skingen {

constexpr float pi = 3.14159265358979f;

inline float radians(float degrees) { return degrees * pi / 180.0f; }

// Point on a circle at `degrees` clockwise from 12 o'clock.
inline void polar(float cx, float cy, float r, float degrees, float &x, float &y) {
    x = cx + r * std::sin(radians(degrees));
    y = cy - r * std::cos(radians(degrees));
}

inline float sd_circle(float px, float py, float cx, float cy, float r) { return std::hypot(px - cx, py - cy) - r; }

// Rectangle with rounded corners (radius 0 gives sharp corners).
inline float sd_round_box(float px, float py, Box b, float radius) {
    float cx = (b.x0 + b.x1) * 0.5f, cy = (b.y0 + b.y1) * 0.5f;
    float hx = (b.x1 - b.x0) * 0.5f - radius, hy = (b.y1 - b.y0) * 0.5f - radius;
    float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Distance to the segment (x0, y0)-(x1, y1), minus half the width: a line
// with round caps.
inline float sd_line(float px, float py, float x0, float y0, float x1, float y1, float width) {
    float dx = x1 - x0, dy = y1 - y0;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)) - width * 0.5f;
}

// A ring arc of radius r and the given width from angle a0 to a1 (a0 <= a1,
// both within -180..180), with round caps.
inline float sd_arc(float px, float py, float cx, float cy, float r, float width, float a0, float a1) {
    float angle = std::atan2(px - cx, cy - py) * 180.0f / pi;
    if (angle >= a0 && angle <= a1) return std::fabs(std::hypot(px - cx, py - cy) - r) - width * 0.5f;
    float ex, ey, fx, fy;
    polar(cx, cy, r, a0, ex, ey);
    polar(cx, cy, r, a1, fx, fy);
    return std::min(std::hypot(px - ex, py - ey), std::hypot(px - fx, py - fy)) - width * 0.5f;
}

// Convex polygon with vertices in clockwise order (screen coordinates).
template <size_t N> float sd_convex(float px, float py, const std::array<float, 2 * N> &v) {
    float inside = -1e9f;
    for (size_t i = 0; i < N; ++i) {
        float x0 = v[2 * i], y0 = v[2 * i + 1];
        float x1 = v[2 * ((i + 1) % N)], y1 = v[2 * ((i + 1) % N) + 1];
        float nx = y1 - y0, ny = x0 - x1; // outward normal for clockwise order
        float len = std::hypot(nx, ny);
        inside = std::max(inside, ((px - x0) * nx + (py - y0) * ny) / len);
    }
    return inside;
}

// ---- painters ----------------------------------------------------------------

struct Solid {
    Colour c;
    Colour operator()(float, float) const { return c; }
};

// Vertical gradient from `top` at y0 to `bottom` at y1.
struct VerticalGradient {
    float y0, y1;
    Colour top, bottom;
    Colour operator()(float, float y) const { return mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f)); }
};

template <class Paint> void fill_circle(Canvas &c, float cx, float cy, float r, Paint paint) {
    c.fill(
        {cx - r, cy - r, cx + r, cy + r}, [=](float x, float y) { return sd_circle(x, y, cx, cy, r); }, paint);
}
inline void fill_circle(Canvas &c, float cx, float cy, float r, Colour colour) {
    fill_circle(c, cx, cy, r, Solid{colour});
}

// A circle outline of the given line width, centred on radius r.
inline void ring(Canvas &c, float cx, float cy, float r, float width, Colour colour) {
    float e = r + width;
    c.fill(
        {cx - e, cy - e, cx + e, cy + e},
        [=](float x, float y) { return std::fabs(sd_circle(x, y, cx, cy, r)) - width * 0.5f; }, Solid{colour});
}

inline void arc(Canvas &c, float cx, float cy, float r, float width, float a0, float a1, Colour colour) {
    float e = r + width;
    c.fill(
        {cx - e, cy - e, cx + e, cy + e}, [=](float x, float y) { return sd_arc(x, y, cx, cy, r, width, a0, a1); },
        Solid{colour});
}

template <class Paint> void fill_round_box(Canvas &c, Box b, float radius, Paint paint) {
    c.fill(
        b, [=](float x, float y) { return sd_round_box(x, y, b, radius); }, paint);
}
inline void fill_round_box(Canvas &c, Box b, float radius, Colour colour) {
    fill_round_box(c, b, radius, Solid{colour});
}

// Outline of a rounded box, `width` wide, lying just inside the box.
inline void stroke_round_box(Canvas &c, Box b, float radius, float width, Colour colour) {
    c.fill(
        b,
        [=](float x, float y) {
            float d = sd_round_box(x, y, b, radius);
            return std::max(d, -d - width);
        },
        Solid{colour});
}

inline void line(Canvas &c, float x0, float y0, float x1, float y1, float width, Colour colour) {
    float e = width;
    c.fill(
        {std::min(x0, x1) - e, std::min(y0, y1) - e, std::max(x0, x1) + e, std::max(y0, y1) + e},
        [=](float x, float y) { return sd_line(x, y, x0, y0, x1, y1, width); }, Solid{colour});
}

// Filled triangle; vertices in any order.
void triangle(Canvas &c, float x0, float y0, float x1, float y1, float x2, float y2, Colour colour);

} // namespace corvane::skingen
