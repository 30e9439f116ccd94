/*
 * A new target fixes an equal step per frame from wherever `current` stands, even mid-glide;
 * advance() then spends those frames block by block.
 */
#include "console/param_ramp.h"

#include "console/timing.h"

namespace corvane {

void ParamRamp::set_target(double value) { set_target(value, samples_per_tick()); }

void ParamRamp::set_target(double value, int32_t samples_per_tick) {
    if (jump_next) {
        current = block_start = target = value;
        step = 0.0;
        remaining = 0;
        jump_next = false;
        settled = false;
        return;
    }
    int32_t k = static_cast<int32_t>(samples_per_tick * ramp_ticks);
    remaining = k;
    if (k == 0) {
        current = block_start = target = value;
    } else {
        target = value;
        step = (value - current) / k;
    }
}

bool ParamRamp::advance(int32_t frames) {
    if (remaining > 0) {
        block_start = current;
        int32_t m = frames < remaining ? frames : remaining;
        int32_t old_remaining = remaining;
        remaining -= m;
        current += m * step;
        // Lands exactly on the target, dropping the rounding error of the summed steps: with 100
        // frames left and a 256-frame block, `m` is 100 and the glide ends here.
        if (m == old_remaining) current = target;
        settled = false;
        return true;
    }
    if (!settled) {
        block_start = current;
        settled = true;
        return true;
    }
    return false;
}

} // namespace corvane
