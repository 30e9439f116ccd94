/*
 * Paints a triangle through sd_convex over its bounding box, after putting the vertices in
 * clockwise order.
 */
#include "shapes.h"

namespace corvane::skingen {

void triangle(Canvas &c, float x0, float y0, float x1, float y1, float x2, float y2, Colour colour) {
    // sd_convex wants the screen-clockwise order: positive signed area.
    if ((x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0) < 0) {
        // Swapping two vertices reverses the winding; otherwise the normals in sd_convex would
        // point inward.
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    std::array<float, 6> v{x0, y0, x1, y1, x2, y2};
    Box b{std::min({x0, x1, x2}), std::min({y0, y1, y2}), std::max({x0, x1, x2}), std::max({y0, y1, y2})};
    c.fill(
        b, [&](float x, float y) { return sd_convex<3>(x, y, v); }, Solid{colour});
}

} // namespace corvane::skingen
