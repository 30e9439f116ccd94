#include "window/midi_feedback.h"

#include <cmath>
#include <cstdlib>

namespace corvane {

int32_t midi_input_value(StripKind kind, int32_t slot, int32_t maximum, int32_t data) {
    data = data < 0 ? 0 : data > 127 ? 127 : data;
    if (slot == mode_slot(kind))
        return data >= 64 ? 1 : 0;
    if (slot == eq_mid_freq_slot && kind != StripKind::master)
        return int32_t(20.0 * std::pow(maximum * 0.05, data / 127.0));
    return int32_t(int64_t(maximum) * data / 127);
}

int32_t midi_feedback_data(StripKind kind, int32_t slot, int32_t maximum, int32_t value) {
    if (slot == mode_slot(kind))
        return value == 0 ? 0 : value == 1 ? 127 : -1;
    if (maximum < 1)
        return 0;
    // The law never falls as the data byte rises: the answer lies next to
    // the closed-form inverse; the law itself decides among the neighbours.
    int32_t guess;
    if (slot == eq_mid_freq_slot && kind != StripKind::master) {
        const double ratio = maximum * 0.05;
        guess = value <= 20 || ratio <= 1.0 ? 0 : int32_t(127.0 * std::log(value / 20.0) / std::log(ratio));
        guess -= 1;
    } else {
        // The smallest data byte whose value reaches `value`, less one.
        guess = int32_t((int64_t(value) * 127 + maximum - 1) / maximum) - 1;
    }
    int32_t best = -1;
    int64_t best_distance = 0;
    for (int32_t d = guess; d <= guess + 3; ++d) {
        const int32_t data = d < 0 ? 0 : d > 127 ? 127 : d;
        const int64_t distance = std::llabs(int64_t(midi_input_value(kind, slot, maximum, data)) - value);
        if (best < 0 || distance < best_distance) {
            best = data;
            best_distance = distance;
        }
    }
    return best;
}

} // namespace corvane
