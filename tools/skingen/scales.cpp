/*
 * Converts fader values and meter levels between decibels and pixel positions, with level_for_db
 * inverting level_db by bisection.
 */
#include "scales.h"

#include <cmath>

namespace corvane::skingen {

double level_db(int value, bool master) {
    if (value <= 0) return -1000.0;
    // The three laws meet at 0 dB for value 10000. At 15000 the master reaches 24 dB, the others
    // about 6.
    if (value <= 10000) return 80.0 * std::pow(value / 10000.0, 0.3) - 80.0;
    if (master) {
        double t = 0.0096 * value - 96.0;
        return t * std::fabs(t / 96.0);
    }
    double root = ((value - 10000) * 0.0082842712 + 100.0) * 0.01;
    return 20.0 * std::log10(root * root);
}

int level_for_db(double db, bool master) {
    int lo = 0, hi = 15000; // gain grows with the value
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (level_db(mid, master) >= db)
            hi = mid;
        else
            lo = mid + 1;
    }
    // A db beyond the top of the range gives 15000.
    return lo;
}

int fader_offset(int value, int maximum, int travel) {
    return travel * ((maximum / travel) / 2 + maximum - value) / maximum;
}

int meter_level_for_db(double db) {
    double x = db / 20.0; // log10 of the peak relative to full scale
    if (x > 0) return 32768;
    double level = (128.0 - (std::sqrt(0.1 - x) - 0.3162277660168) * 90.0) * 256.0;
    if (level < 0) return 0;
    return level > 32768 ? 32768 : int(level);
}

int meter_lit_rows(int level, int height) { return (level + (32768 / height) / 2) * height / 32768; }

} // namespace corvane::skingen
