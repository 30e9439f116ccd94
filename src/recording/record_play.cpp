// The record/play engine: per-block recording and playback, and the rules
// the tick applies per track.
#include "recording/record_play.h"

#include "console/timing.h"
#include "recording/take_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace corvane {
namespace {

// Take positions are 32-bit frame counts that follow the 32-bit song frame
// position, which wraps; a damaged companion file can hold any start. So
// positions are moved in wrapping arithmetic, never by a signed overflow.
int32_t wrapping_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t wrapping_sub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Take frames a playing track is shifted by: latency_adjust in frames, or in
// milliseconds at the current sample rate (truncated towards zero). A song
// may hold any int32 here; milliseconds beyond what int32 frames can say
// give the nearest int32 (any shift past the take's 2^31 frames plays the
// same silence).
int32_t latency_frames(const ChannelStrip &strip) {
    int32_t adjust = strip.latency_adjust.load(std::memory_order_relaxed);
    if (strip.latency_in_ms.load(std::memory_order_relaxed) == 0) return adjust;
    const int64_t frames = static_cast<int64_t>(adjust) * sample_rate() / 1000;
    return frames > INT32_MAX ? INT32_MAX : frames < INT32_MIN ? INT32_MIN : static_cast<int32_t>(frames);
}

// Playback carries signal when a value's lowest bit is set (an all-zero
// block does not).
bool any_low_bit(const float *values, int count) {
    for (int i = 0; i < count; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        if (bits & 1u) return true;
    }
    return false;
}

float play_buffer[max_block_frames * 2];

bool play(ChannelStrip &strip, float *samples, int n) {
    const int32_t latency = latency_frames(strip);
    int64_t p = static_cast<int64_t>(strip.take_position) + latency;
    if (p + n < 0 || p > strip.take_length) {
        strip.take_position = wrapping_add(strip.take_position, n);
        return false;
    }
    if (p < 0) {
        int skip = static_cast<int>(-p);
        for (int i = 0; i < 2 * skip; ++i) samples[i] = 0.0f;
        samples += 2 * skip;
        n -= skip;
        strip.take_position = wrapping_sub(0, latency);
        p = 0;
    }
    if (p + n > strip.take_length) n = static_cast<int>(strip.take_length - p);
    if (n < 0) n = 0;
    switch (strip.rec_mode) {
    case rec_play:
        read_take_block(strip, static_cast<int32_t>(p), samples, n);
        strip.take_position = wrapping_add(strip.take_position, n);
        return any_low_bit(samples, 2 * n);
    case rec_play_mix:
        read_take_block(strip, static_cast<int32_t>(p), play_buffer, n);
        strip.take_position = wrapping_add(strip.take_position, n);
        for (int i = 0; i < 2 * n; ++i) samples[i] += play_buffer[i];
        return any_low_bit(play_buffer, 2 * n);
    default: strip.take_position = wrapping_add(strip.take_position, n); return false;
    }
}

// Audio thread: never shows the dialog itself.
void request_directory(ConsoleState &console, HostPort &host, int t) {
    console.directory_requests.fetch_or(uint64_t{1} << t, std::memory_order_acq_rel);
    if (!console.directory_question_posted.exchange(true, std::memory_order_acq_rel)) host.post_directory_question();
}

} // namespace

void answer_directory_question(ConsoleState &console, HostPort &host) {
    if (console.directory_requests.load(std::memory_order_acquire) != 0 &&
        !console.wave_dir_set.load(std::memory_order_acquire))
        host.choose_wave_directory();
    console.directory_question_posted.store(false, std::memory_order_release);
    uint64_t tracks = console.directory_requests.exchange(0, std::memory_order_acq_rel);
    bool chosen = console.wave_dir_set.load(std::memory_order_acquire);
    for (int t = 0; t < max_tracks; ++t)
        if (tracks & (uint64_t{1} << t)) host.set_parameter(2, t, track_rec_mode, chosen ? rec_record : rec_off);
}

bool process_take(ChannelStrip &strip, float *samples, int frames) {
    if (frames > max_block_frames) frames = max_block_frames;
    if (strip.take_state == take_playing) return play(strip, samples, frames);
    if (strip.take_state == take_recording && strip.rec_mode == rec_record) append_take_block(strip, samples, frames);
    return false;
}

void apply_rec_mode(ConsoleState &console, HostPort &host, int t, int v) {
    ChannelStrip &strip = console.tracks[t];
    strip.rec_mode = v;
    switch (v) {
    case rec_off: open_take(strip, TakeOpen::close, 0); break;
    case rec_record:
        if (console.wave_dir_set.load(std::memory_order_acquire))
            strip.pending_take_action = take_action_record;
        else
            request_directory(console, host, t);
        break;
    case rec_play:
    case rec_play_mix: strip.pending_take_action = take_action_play; break;
    default: break;
    }
}

void follow_song_position(ConsoleState &console, int t) {
    ChannelStrip &strip = console.tracks[t];
    if (strip.rec_mode >= rec_play && strip.take_state == take_playing)
        strip.take_position = wrapping_sub(console.song_frames, strip.take_start);
}

bool run_pending_take_action(ConsoleState &console, HostPort &host, int t) {
    ChannelStrip &strip = console.tracks[t];
    const TakeAction action = strip.pending_take_action;
    if (!console.transport_running || action == take_action_none) return false;
    if (action == take_action_record && !console.wave_dir_set.load(std::memory_order_acquire))
        request_directory(console, host, t);
    const TakeOpen mode = action == take_action_play     ? TakeOpen::play
                          : action == take_action_record ? TakeOpen::record
                                                         : TakeOpen::close;
    open_take(strip, mode, console.song_frames);
    // A take opened for playing follows the song from this very tick: the
    // position bookkeeping ran before it opened, and without this the first
    // block would play the take's first frames at whatever song position.
    if (strip.take_state == take_playing) strip.take_position = wrapping_sub(console.song_frames, strip.take_start);
    strip.pending_take_action = take_action_none;
    return true;
}

void drop_marker(ConsoleState &console, int t) {
    ChannelStrip &strip = console.tracks[t];
    if (strip.take_state == take_recording && strip.marker_count < max_markers)
        strip.markers[strip.marker_count++] = strip.take_position;
}

const char *record_info_text(const ChannelStrip &strip, bool is_group, char *buffer, size_t bytes) {
    if (is_group) return "N/A";
    switch (strip.take_status.load(std::memory_order_relaxed)) {
    case 0: return "Not enabled";
    case 1: return "No directory set";
    case 2: return "Failed to open recordfile (play)";
    case 3: {
        int32_t tick_frames = samples_per_tick();
        double per_tick = tick_frames > 0 ? tick_frames : 1;
        std::snprintf(buffer, bytes, "Playing: length: %1.1f ticks\r\nStart: %1.1f ticks", strip.take_length / per_tick,
                      strip.take_start / per_tick);
        return buffer;
    }
    case 4: return "Failed to open recordfile (record)";
    case 5: return "Recording";
    default: return "Unknown";
    }
}

} // namespace corvane
