// The single-precision arctangent of the distortion stage.
//
// Evaluated in double precision (a range reduction to |u| <= tan(pi/8) and a
// polynomial with a relative error below 4e-15) and rounded once to float,
// so the result is the correctly rounded arctangent in all but a vanishing
// share of arguments, and always within one unit in the last place of the C
// library's atanf. The SIMD lanes of the mix (engine/dsp/simd/) evaluate the
// same operations in the same order, so both give identical bits, natively
// and in the 32-bit build.
//
// Pure function; any thread.
#pragma once

#include <cstdint>
#include <cstring>

namespace corvane {

namespace atan_detail {

// Thresholds of the range reduction: tan(3 pi / 8) and tan(pi / 8).
constexpr double tan_3pi_8 = 2.414213562373095;
constexpr double tan_pi_8 = 0.41421356237309503;
constexpr double half_pi = 1.5707963267948966;
constexpr double quarter_pi = 0.7853981633974483;

// atan(u) = u + u * z * S(z), z = u * u, |u| <= tan(pi / 8); S from a
// Chebyshev fit of degree 8, highest coefficient first (Horner order).
constexpr int poly_terms = 9;
constexpr double poly[poly_terms] = {
    -0.027268684453031794, 0.0517127923551842,  -0.06551583209976684, 0.07681142110954502, -0.09090263607368569,
    0.11111089975884159,   -0.1428571393728161, 0.19999999997786816,  -0.3333333333333114,
};

} // namespace atan_detail

inline float atan_single(float x) {
    using namespace atan_detail;
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const uint32_t sign = bits & 0x80000000u;
    bits &= 0x7fffffffu;
    float magnitude;
    std::memcpy(&magnitude, &bits, sizeof magnitude);
    const double t = magnitude;
    double num = t, den = 1.0, offset = 0.0;
    if (t > tan_3pi_8) {
        num = -1.0;
        den = t;
        offset = half_pi;
    } else if (t > tan_pi_8) {
        num = t - 1.0;
        den = t + 1.0;
        offset = quarter_pi;
    }
    const double u = num / den;
    const double z = u * u;
    double p = poly[0];
    for (int i = 1; i < poly_terms; ++i) p = p * z + poly[i];
    const double y = offset + (u + (u * z) * p);
    float r = static_cast<float>(y);
    std::memcpy(&bits, &r, sizeof bits);
    bits ^= sign;
    std::memcpy(&r, &bits, sizeof r);
    return r;
}

} // namespace corvane
