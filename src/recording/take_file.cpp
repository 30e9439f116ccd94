#include "recording/take_file.h"

namespace corvane {

// Takes are not written yet: every track stays idle.
void open_take(ChannelStrip &strip, int mode, int32_t) {
    if (mode == strip.take_state) return;
    strip.take_state = take_idle;
}

} // namespace corvane
