/*
 * Records filter clearing and redesign requests as marks in the strip itself.
 */
#include "engine/strip_dsp.h"

namespace corvane {

void update_strip(ChannelStrip &, int) {}
void design_low_shelf(ChannelStrip &) {}
void design_mid_peak(ChannelStrip &) {}
void design_high_shelf(ChannelStrip &) {}
void gain_stage(ChannelStrip &, float *, int) {}
void eq_and_fader(ChannelStrip &, float *, int) {}
void clear_filters(ChannelStrip &s) { s.filters_clear = true; }
// The OR keeps bits already pending: 1, then 4, leaves 5 set.
void request_redesign(ChannelStrip &s, uint32_t bits) { s.design_request.fetch_or(bits, std::memory_order_release); }

} // namespace corvane
