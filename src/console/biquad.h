// One second-order filter section for a stereo signal, Direct Form I with
// single-precision state. Coefficients are designed in double precision and
// stored as floats, already divided by a0.
#pragma once

namespace corvane {

struct Biquad {
    float coef[5] = {0, 0, 0, 0, 0};    // -a1, -a2, b0, b1, b2
    float state_left[4] = {0, 0, 0, 0}; // x1, x2, y1, y2
    float state_right[4] = {0, 0, 0, 0};
};

} // namespace corvane
