// The three EQ designs of a strip: low shelf, mid peak, high shelf.
//
// Closed forms in double precision, stored as single-precision coefficients
// (-a1, -a2, b0, b1, b2, already divided by a0). The sample rate is the
// process-wide one of the last tick; while it is still 0 no design is made:
// the coefficients stay as they are and the section is asked for again, so
// the first block after the first tick designs it.
//
// The frequencies and the width come from the strip's settings (atomics the
// dialogs write) and are limited here to the dialog's ranges, so that values
// from a damaged song cannot make a design degenerate. The mid frequency is
// further limited to 0.49 fs: at or above half the sample rate (EqMidFreq
// reaches 16000 Hz, so at 32 kHz and below) sin(w0) would be zero or
// negative and the design infinite or meaningless; 0.49 fs keeps w0 below pi
// with sin(w0) > 0.06, and the peak simply sits just under Nyquist (with a
// wide band there the bandwidth law puts the poles on the unit circle, where
// the zeros cancel them: finite, and the section passes about its gain). It
// is also kept above 0.001 Hz (the ramp can glide up from a lower first
// value towards the 20 Hz floor), where the design is still finite, and the
// mid gain above 1e-12 (a ramp that never got a value is 0; the law's
// smallest gain is 0.025).
#include "console/setting_limits.h"
#include "console/timing.h"
#include "engine/dsp/strip_dsp.h"

#include <cmath>

namespace corvane {

namespace {

constexpr double pi = 3.141592653589793;
constexpr double two_pi = 6.283185307179586;
constexpr double half_ln2 = 0.34657359028; // ln 2 / 2, octaves of bandwidth
constexpr double mid_freq_ceiling = 0.49;  // times the sample rate
constexpr double mid_freq_floor = 0.001;   // Hz
constexpr double mid_gain_floor = 1e-12;

void store(Biquad &section, double minus_a1, double minus_a2, double b0, double b1, double b2) {
    section.coef[0] = static_cast<float>(minus_a1);
    section.coef[1] = static_cast<float>(minus_a2);
    section.coef[2] = static_cast<float>(b0);
    section.coef[3] = static_cast<float>(b1);
    section.coef[4] = static_cast<float>(b2);
}

// K = 1 / tan(pi f / fs) of the bilinear transform prewarped to f.
double prewarp(double f, double fs) { return 1.0 / std::tan(pi * f / fs); }

} // namespace

void design_low_shelf(ChannelStrip &strip) {
    const int32_t fs = sample_rate();
    if (fs <= 0) {
        request_redesign(strip, design_low);
        return;
    }
    const double g = strip.eq_low_gain.current;
    const double f = limit_to(limits::low_freq, strip.low_freq.load(std::memory_order_relaxed));
    const double k = prewarp(f, fs);
    const double k2 = k * k;
    const double root_g = std::sqrt(g);
    const double a0 = k2 + k + 1.0;
    const double b0 = (k2 + root_g * k + g) / a0;
    const double b1 = 2.0 * (g - k2) / a0;
    const double b2 = (k2 - root_g * k + g) / a0;
    const double a1 = 2.0 * (1.0 - k2) / a0;
    const double a2 = (k2 - k + 1.0) / a0;
    store(strip.low_shelf, -a1, -a2, b0, b1, b2);
}

void design_high_shelf(ChannelStrip &strip) {
    const int32_t fs = sample_rate();
    if (fs <= 0) {
        request_redesign(strip, design_high);
        return;
    }
    const double g = strip.eq_high_gain.current;
    const double f = limit_to(limits::high_freq, strip.high_freq.load(std::memory_order_relaxed));
    const double k = prewarp(f, fs);
    const double k2 = k * k;
    const double root_g = std::sqrt(g);
    const double a0 = k2 + k + 1.0;
    const double b0 = (g * k2 + root_g * k + 1.0) / a0;
    const double b1 = 2.0 * (1.0 - g * k2) / a0;
    const double b2 = (g * k2 - root_g * k + 1.0) / a0;
    const double a1 = 2.0 * (1.0 - k2) / a0;
    const double a2 = (k2 - k + 1.0) / a0;
    store(strip.high_shelf, -a1, -a2, b0, b1, b2);
}

void design_mid_peak(ChannelStrip &strip) {
    const int32_t fs = sample_rate();
    if (fs <= 0) {
        request_redesign(strip, design_mid);
        return;
    }
    double g = strip.eq_mid_gain.current;
    if (!(g >= mid_gain_floor)) g = mid_gain_floor;
    const double a = std::sqrt(g);
    double f0 = strip.eq_mid_freq.current;
    const double ceiling = mid_freq_ceiling * fs;
    if (!(f0 >= mid_freq_floor)) f0 = mid_freq_floor; // also catches a NaN
    if (f0 > ceiling) f0 = ceiling;
    const double w0 = f0 * two_pi / fs;
    const double bw = limit_to(limits::mid_width, strip.mid_width.load(std::memory_order_relaxed)) * 0.1;
    const double sin_w0 = std::sin(w0);
    const double alpha = sin_w0 * std::sinh(bw * w0 * half_ln2 / sin_w0);
    const float c = static_cast<float>(-2.0 * std::cos(w0));
    const double inv = 1.0 / (1.0 + alpha / a);
    store(strip.mid_peak, -c * inv, (alpha / a - 1.0) * inv, (1.0 + alpha * a) * inv, c * inv, (1.0 - alpha * a) * inv);
}

} // namespace corvane
