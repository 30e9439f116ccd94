#include "window/midi_feedback.h"

#include <cmath>
#include <cstdlib>

namespace corvane {

int32_t midi_input_value(StripKind kind, int32_t slot, int32_t data) {
    const ParameterSpec *p = control_slot(kind, slot);
    return p ? midi_parameter_value(*p, slot_midi_law(kind, slot), data) : 0;
}

int32_t midi_feedback_data(StripKind kind, int32_t slot, int32_t value) {
    const ParameterSpec *p = control_slot(kind, slot);
    if (!p) return -1;
    const MidiLaw law = slot_midi_law(kind, slot);
    if (law == MidiLaw::mode) return value == 0 ? 0 : value == 1 ? 127 : -1;
    const int64_t span = int64_t(p->maximum) - p->minimum;
    if (span < 1) return 0;
    // The law never falls as the data byte rises: the answer lies next to
    // the closed-form inverse; the law itself decides among the neighbours.
    int32_t guess;
    if (law == MidiLaw::exponential) {
        const double ratio = p->maximum * 0.05;
        guess = value <= 20 || ratio <= 1.0 ? 0 : int32_t(127.0 * std::log(value / 20.0) / std::log(ratio));
        guess -= 1;
    } else {
        // The smallest data byte whose value reaches `value`, less one.
        const int64_t above = int64_t(value) - p->minimum;
        guess = above <= 0 ? -1 : int32_t((above * 127 + span - 1) / span) - 1;
    }
    int32_t best = -1;
    int64_t best_distance = 0;
    for (int32_t d = guess; d <= guess + 3; ++d) {
        const int32_t data = d < 0 ? 0 : d > 127 ? 127 : d;
        const int64_t distance = std::llabs(int64_t(midi_parameter_value(*p, law, data)) - value);
        if (best < 0 || distance < best_distance) {
            best = data;
            best_distance = distance;
        }
    }
    return best;
}

} // namespace corvane
