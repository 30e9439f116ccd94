// Parameter application (see tick.h).
//
// Values are limited at this boundary to the parameter table's ranges (a
// host that keeps to the table never writes others): continuous values are
// clamped into [minimum, maximum]; a routing or mode value outside its
// range (AuxMode, Output, Mix, Mode, RecMode) is ignored like a no-value.
// Everything behind tick trusts these ranges.
#include "engine/tick.h"

#include "console/timing.h"
#include "engine/deferred.h"
#include "engine/transport.h"
#include "engine/value_laws.h"
#include "recording/record_play.h"

#include <cstring>

namespace corvane {
namespace {

// One strip's row of values: a track block, or a group's part of the global
// block (group template number k is global index 1 + 13 (g - 1) + k).
struct Row {
    const uint8_t *block;
    int first_index; // combined index of the strip's parameter 0

    // The raw value of the strip's parameter `p`; false for the no-value.
    bool get(int p, int *value) const {
        const ParameterSpec &d = *parameter_spec(first_index + p);
        const int offset =
            first_index >= global_parameter_count ? track_value_offset(p) : global_value_offset(first_index + p);
        int v = read_packed_value(block, offset, d);
        if (v == d.no_value) return false;
        *value = v;
        return true;
    }
    // A continuous value, clamped into the table's range.
    bool get_limited(int p, int *value) const {
        if (!get(p, value)) return false;
        const ParameterSpec &d = *parameter_spec(first_index + p);
        if (*value < d.minimum) *value = d.minimum;
        if (*value > d.maximum) *value = d.maximum;
        return true;
    }
    // A routing or mode value; false also when outside the table's range.
    bool get_choice(int p, int *value) const {
        if (!get(p, value)) return false;
        const ParameterSpec &d = *parameter_spec(first_index + p);
        return *value >= d.minimum && *value <= d.maximum;
    }
};

Row track_row(ConsoleState &m, int t) { return Row{m.track_blocks + t * track_block_bytes, global_parameter_count}; }
Row group_row(ConsoleState &m, int g) { return Row{m.global_block, global_index(g, 0)}; }

// The parameters tracks and groups share; their numbers are the same in the
// track table and the group template (Level 0 ... EqHi 10).
void apply_shared(ChannelStrip &s, const Row &row, int32_t tick_frames) {
    int v;
    if (row.get_limited(track_level, &v)) s.level.set_target(level_gain(v), tick_frames);
    if (row.get_limited(track_pan, &v)) s.pan.set_target(pan_position(v), tick_frames);
    for (int k = 0; k < 4; ++k)
        if (row.get_limited(track_aux1 + k, &v)) s.aux_send[k].set_target(aux_gain(v), tick_frames);
    if (row.get_choice(track_aux_mode, &v)) s.aux_mode = v;
    if (row.get_limited(track_eq_low, &v)) s.eq_low_gain.set_target(eq_step_gain(v), tick_frames);
    if (row.get_limited(track_eq_mid, &v)) s.eq_mid_gain.set_target(eq_step_gain(v), tick_frames);
    if (row.get_limited(track_eq_mid_freq, &v)) {
        s.eq_mid_freq.set_target(v, tick_frames);
        if (s.eq_mid_freq.current < 20.0) s.eq_mid_freq.set_target(20.0, tick_frames);
    }
    if (row.get_limited(track_eq_high, &v)) s.eq_high_gain.set_target(eq_step_gain(v), tick_frames);
}

// Mode with the solo bookkeeping of its strip kind (all 64 tracks, or the
// four groups) and the mute fades.
void apply_mode(ChannelStrip *strips, int count, int index, int v, int32_t &solo) {
    ChannelStrip &s = strips[index];
    if (v == mode_solo) {
        solo = 1;
    } else if (s.mode == mode_solo) {
        solo = -1;
        for (int i = 0; i < count; ++i)
            if (i != index && strips[i].mode == mode_solo) solo = 1;
    }
    if (v == mode_mute) {
        s.fade_level = 1.0; // 250-frame fade-out
        s.fade_remaining = 250;
        s.fade_step = -0.004;
    } else if (v == mode_normal && s.mode == mode_mute) {
        s.fade_level = 0.0; // 40-frame fade-in
        s.fade_remaining = 40;
        s.fade_step = 0.025;
    }
    s.mode = v;
}

// True when a pending take action ran on the track.
bool apply_track(ConsoleState &m, HostPort &host, int t, int32_t tick_frames) {
    ChannelStrip &s = m.tracks[t];
    const Row row = track_row(m, t);
    int v;
    if (row.get_limited(track_gain, &v)) s.gain.set_target(eq_step_gain(v), tick_frames);
    if (row.get_limited(track_distortion, &v)) s.distortion.set_target(distortion_amount(v), tick_frames);
    apply_shared(s, row, tick_frames);
    if (row.get_choice(track_mode, &v)) apply_mode(m.tracks, max_tracks, t, v, m.track_solo);
    if (row.get_choice(track_rec_mode, &v)) apply_rec_mode(m, host, t, v);
    follow_song_position(m, t);
    if (row.get_choice(track_output, &v)) s.output = v;
    const bool take_action = run_pending_take_action(m, host, t);
    if (row.get(track_marker, &v) && v == 1) drop_marker(m, t);
    return take_action;
}

void apply_group(ConsoleState &m, int g, int32_t tick_frames) {
    ChannelStrip &s = m.groups[g - 1];
    const Row row = group_row(m, g);
    int v;
    apply_shared(s, row, tick_frames);
    if (row.get_choice(group_mix, &v)) s.mix = v;
    if (row.get_choice(group_mode, &v)) apply_mode(m.groups, group_count, g - 1, v, m.group_solo);
}

// A track's value block with every parameter at its default, packed when the
// library loads (not on the audio thread, which would wait on a static's
// guard the first time).
struct DefaultTrackBlock {
    uint8_t bytes[track_block_bytes] = {};
    DefaultTrackBlock() {
        for (int j = 0; j < track_parameter_count; ++j) {
            const ParameterSpec &d = *track_parameter_spec(j);
            write_packed_value(bytes, track_value_offset(j), d, d.default_value);
        }
    }
};
const DefaultTrackBlock default_track_block;

// Every track parameter's default into the value block of track t.
void fill_defaults(ConsoleState &m, int t) {
    std::memcpy(m.track_blocks + t * track_block_bytes, default_track_block.bytes, track_block_bytes);
}

// Position modulo the loop length, always 0 to length - 1.
int64_t loop_phase(int64_t position, int64_t length) { return ((position % length) + length) % length; }

} // namespace

void run_tick(ConsoleState &m, HostPort &host, WindowFeed *window, const TimingRecord *timing) {
    // 1. Transport and song_frames.
    const int32_t pos = begin_tick_transport(m, host, timing);
    const int32_t tick_frames = samples_per_tick();

    // 2. Master.
    {
        const ParameterSpec &d = *global_parameter_spec(global_master);
        int v = read_packed_value(m.global_block, global_value_offset(global_master), d);
        if (v != d.no_value) m.master_level.set_target(master_gain(v > d.maximum ? d.maximum : v), tick_frames);
    }

    // 3. First tick: tracks beyond the count start from the defaults.
    if (!m.defaults_filled) {
        for (int t = m.track_count < 0 ? 0 : m.track_count; t < max_tracks; ++t) fill_defaults(m, t);
        m.defaults_filled = true;
    }

    // 4. Tracks, 5. groups.
    const int tracks_in_use = m.track_count < 0 ? 0 : m.track_count > max_tracks ? max_tracks : m.track_count;
    uint64_t take_actions = 0;
    for (int t = 0; t < tracks_in_use; ++t)
        if (apply_track(m, host, t, tick_frames)) take_actions |= uint64_t{1} << t;
    for (int g = 1; g <= group_count; ++g) apply_group(m, g, tick_frames);

    // 6. The window mirrors the values (and sends MIDI feedback); an open
    //    extra-parameters dialog learns of the takes that opened or closed.
    if (window) {
        window->sync_from_engine();
        if (take_actions) window->take_actions_ran(take_actions);
    }

    // 7. Punch-in: the held changes go at the loop point, tested on the raw
    //    position. A loop length below 1 (a damaged song) counts as 1, so
    //    every tick is a loop point.
    if (m.punch_in.load(std::memory_order_relaxed) && m.deferred.pending() != 0) {
        int32_t length = m.loop_length.load(std::memory_order_relaxed);
        if (length < 1) length = 1;
        if (loop_phase(pos, length) == loop_phase(m.loop_offset.load(std::memory_order_relaxed), length))
            flush_deferred(m, host);
    }
}

int change_track_count(ConsoleState &m, HostPort &host, bool host_known, int count) {
    const int n = count < 2 ? 2 : count > max_tracks ? max_tracks : count; // the description's range
    if (m.track_count_known && host_known && n > m.track_count) {
        for (int t = m.track_count; t < n; ++t)
            for (int j = 0; j < track_parameter_count; ++j)
                host.set_parameter(2, t, j, track_parameter_spec(j)->default_value);
    } else {
        m.track_count_known = true;
    }
    m.track_count = n;
    return n;
}

} // namespace corvane
