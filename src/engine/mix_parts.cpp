// The mix's small operations: the output delay ring, the aux sends, the
// meter law, and the scratch blocks.
#include "engine/mix.h"
#include "engine/mix_internal.h"

#include <cmath>
#include <cstring>

namespace corvane {

void delay_in(ChannelStrip &strip, const float *block, int frames) {
    strip.delay_block_start = strip.delay_write;
    strip.delay_line_empty = false;
    int first = frames;
    if (strip.delay_write + frames > delay_ring_frames) {
        first = delay_ring_frames - strip.delay_write;
        std::memcpy(strip.delay_line[strip.delay_write], block, sizeof(float) * 2 * first);
        strip.delay_write = 0;
        block += 2 * first;
        first = frames - first;
    }
    std::memcpy(strip.delay_line[strip.delay_write], block, sizeof(float) * 2 * first);
    strip.delay_write += first;
}

bool delay_out(const ChannelStrip &strip, int32_t delay_offset, float *destination, int frames) {
    int32_t r = strip.delay_block_start - delay_offset - track_delay(strip);
    r %= delay_ring_frames;
    if (r < 0) r += delay_ring_frames;
    int first = frames;
    if (r + frames > delay_ring_frames) first = delay_ring_frames - r;
    std::memcpy(destination, strip.delay_line[r], sizeof(float) * 2 * first);
    if (first < frames) std::memcpy(destination + 2 * first, strip.delay_line[0], sizeof(float) * 2 * (frames - first));
    uint32_t any = 0;
    for (int i = 0; i < 2 * frames; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &destination[i], sizeof bits);
        any |= bits;
    }
    return any != 0;
}

namespace {

// log10 of a positive finite number, in double precision with a relative
// error of a few units in the last place: the binary exponent times log10 2
// plus ln of the mantissa (reduced to sqrt(1/2)..sqrt(2)) from the atanh
// series. Our own rather than the C library's, so a meter shows the same
// level in every build, and cheaply (the mix measures every strip in every
// block while the window shows meters).
double log10_positive(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    int e = static_cast<int>((bits >> 23) & 0xffu) - 127;
    double m;
    if (e == -127) {                          // subnormal: scale into the normal range first
        const float scaled = v * 16777216.0f; // 2^24, exact
        std::memcpy(&bits, &scaled, sizeof bits);
        e = static_cast<int>((bits >> 23) & 0xffu) - 127 - 24;
    }
    const uint32_t mantissa = (bits & 0x007fffffu) | 0x3f800000u; // 1 <= m < 2
    float mf;
    std::memcpy(&mf, &mantissa, sizeof mf);
    m = mf;
    if (m > 1.4142135623730951) {
        m *= 0.5;
        e += 1;
    }
    const double s = (m - 1.0) / (m + 1.0);
    const double z = s * s;
    double series = 1.0 / 21.0;
    for (int k = 19; k >= 1; k -= 2) series = series * z + 1.0 / k;
    const double ln_m = 2.0 * s * series;
    return (e * 0.69314718055994531 + ln_m) * 0.43429448190325183;
}

} // namespace

int meter_level(float peak) {
    if (!(peak > 0.0f)) return 0; // also a NaN
    if (std::isinf(peak)) return 32768;
    const double x = log10_positive(peak) - 4.51544993496;
    if (x > 0.0) return 32768;
    const double level = (128.0 - (std::sqrt(0.1 - x) - 0.3162277660168) * 90.0) * 256.0;
    if (!(level > 0.0)) return 0; // also a NaN
    if (level > 32768.0) return 32768;
    return static_cast<int>(level);
}

namespace mix_detail {

uint32_t send_pairs(ConsoleState &console, const ChannelStrip &strip, int frames, SendPlan *plans) {
    uint32_t pairs = 0;
    for (int a = 0; a < 4; ++a) {
        if (strip.aux_send[a].current == 0.0) continue;
        const int left = 2 * a;
        const int right = left + 1;
        if (!console.aux_written[left]) {
            std::memset(console.aux_buffers[left], 0, sizeof(float) * frames);
            std::memset(console.aux_buffers[right], 0, sizeof(float) * frames);
            console.aux_written[left] = console.aux_written[right] = true;
        }
        plans[a] = plan_send(strip, a, frames);
        pairs |= 1u << a;
    }
    return pairs;
}

int send_taps(ConsoleState &console, const ChannelStrip &strip, int frames, lanes::SendTap *taps) {
    SendPlan plans[4];
    const uint32_t pairs = send_pairs(console, strip, frames, plans);
    int count = 0;
    for (int a = 0; a < 4; ++a)
        if (pairs & (1u << a))
            taps[count++] = lanes::SendTap{console.aux_buffers[2 * a], console.aux_buffers[2 * a + 1], plans[a].start,
                                           plans[a].step};
    return count;
}

void send_aux_with(const lanes::Kernels &k, ConsoleState &console, const ChannelStrip &strip, const float *block,
                   int frames) {
    lanes::SendTap taps[4];
    const int count = send_taps(console, strip, frames, taps);
    if (count > 0) k.route_and_send(block, nullptr, false, taps, count, frames);
}

float *silence_block() {
    static float block[max_block_frames * 2];
    return block;
}

float *delay_readout_block() {
    static float block[max_block_frames * 2];
    return block;
}

} // namespace mix_detail

} // namespace corvane
