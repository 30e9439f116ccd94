/*
 * Turns integer steps into linear factors; both faders share one curve up to 10000 and then part.
 */
#include "engine/value_laws.h"

#include <cmath>

namespace corvane {
namespace {

// The fader curve below unity: 80 x^0.3 - 80 dB for x = v / 10000.
double fader_below_unity(int v) { return std::pow(10.0, (80.0 * std::pow(v / 10000.0, 0.3) - 80.0) / 20.0); }

} // namespace

double master_gain(int v) {
    // The curve alone would give -80 dB at 0, not silence.
    if (v <= 0) return 0.0;
    if (v <= 10000) return fader_below_unity(v);
    double t = 0.0096 * v - 96.0;
    // At 15000 t is 48, so db is 48 * 0.5 = 24.
    double db = t * std::fabs(t / 96.0);
    return std::pow(10.0, db * 0.05);
}

double level_gain(int v) {
    if (v <= 0) return 0.0;
    if (v <= 10000) return fader_below_unity(v);
    // At 15000 root is about 1.41421, so the gain is 2.
    double root = ((v - 10000) * 0.0082842712 + 100.0) * 0.01;
    return root * root;
}

double aux_gain(int v) {
    if (v <= 0) return 0.0;
    // 4.0690104166666664e-05 is 1 / 24576, the unity point.
    return std::pow(10.0, (80.0 * std::pow(v * 4.0690104166666664e-05, 0.3) - 80.0) * 0.05);
}

double pan_position(int v) { return v * 0.0078125; }

double eq_step_gain(int v) { return std::pow(10.0, (v - 64) * 0.025); }

double distortion_amount(int v) {
    if (v <= 0) return 0.0;
    // 5e-05 is 1 / 20000 and cancels the power at 128, leaving 1 / 32768.
    return std::pow(20000.0, v * 0.0078125) * 5e-05 * 3.0517578125e-05;
}

double gain_to_db(double gain) { return 20.0 * std::log10(gain); }

} // namespace corvane
