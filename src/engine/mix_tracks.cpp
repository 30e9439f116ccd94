// The tracks of one block: solo, record and play, mute fades, the silence
// and tail rules, the strip DSP, sends, delay and routing.
//
// The block first settles every track's start (recording, fades, which work
// it needs), then runs the gain stage per track and the EQ and fader of
// consecutive processed tracks together in the lanes of the chosen kernel
// table (the scalar table's lanes are the straightforward loops), and
// finally sends and routes each track in track order, so every bus and aux
// channel receives its additions in the order of the tracks.
#include "engine/mix_internal.h"

#include "recording/record_play.h"

#include <cstring>

namespace corvane::mix_detail {

namespace {

enum class Work : uint8_t {
    skip,     // silenced by a solo: nothing at all
    silent,   // no signal: the silent path only
    pre_send, // fader down (not muted), pre-fader sends: gain stage and sends, then silent
    full,     // gain stage, EQ and fader, sends, delay and routing
};

struct TrackStart {
    Work work = Work::skip;
    float *block = nullptr; // the track's block for this block's work
};

// While the transport runs, the recorder takes the raw input; playback may
// replace it.
float *record_and_play(Block &b, ChannelStrip &s, float *in) {
    if (!b.console.transport_running) return in;
    float *silence = silence_block();
    const size_t bytes = sizeof(float) * 2 * static_cast<size_t>(b.frames);
    if (s.rec_mode == rec_record) {
        if (in) {
            process_take(s, in, b.frames);
        } else {
            std::memset(silence, 0, bytes);
            process_take(s, silence, b.frames);
        }
    } else if (s.rec_mode == rec_play || s.rec_mode == rec_play_mix) {
        if (!in) {
            std::memset(silence, 0, bytes);
            if (process_take(s, silence, b.frames)) in = silence;
        } else if (!process_take(s, in, b.frames) && s.rec_mode == rec_play) {
            in = nullptr;
        }
    }
    return in;
}

// The start of one track, up to the choice of its work: recording and
// playback, the mute fade, the silence and tail rules. `own` is the track's
// private block, which keeps a block until later tracks have run: a block in
// the shared silence block is copied there.
TrackStart start_track(Block &b, int t, float *in, float *own) {
    ChannelStrip &s = b.console.tracks[t];
    const size_t bytes = sizeof(float) * 2 * static_cast<size_t>(b.frames);
    in = record_and_play(b, s, in);
    if (in == silence_block()) {
        std::memcpy(own, in, bytes);
        in = own;
    }
    int mode = s.mode;
    if (!in)
        s.fade_remaining = 0;
    else
        mode = mute_fade(s, in, b.frames);
    TrackStart start;
    if (!in) {
        s.was_active = false;
        if (mode == mode_mute || s.level.current == 0.0 || !filter_tail_rings(s)) {
            start.work = Work::silent;
            return start;
        }
        // The filters still ring: they run on silence until the tail is below
        // one sample unit.
        in = own;
        std::memset(in, 0, bytes);
    } else {
        s.was_active = true;
    }
    start.block = in;
    if (mode == mode_mute || s.level.current == 0.0) {
        // Pre-fader sends keep working with the fader down (not when muted).
        start.work = mode != mode_mute && s.aux_mode == 1 ? Work::pre_send : Work::silent;
        return start;
    }
    b.any_output = true;
    start.work = Work::full;
    return start;
}

// A track's destination: the output, or its group bus (zeroed and
// marked used by the first track of the block).
float *route_destination(Block &b, const ChannelStrip &s) {
    if (s.output < 1 || s.output > group_count) return b.output;
    const int g = s.output - 1;
    if (!b.console.group_bus_used[g]) {
        std::memset(b.console.group_bus[g], 0, sizeof b.console.group_bus[g]);
        b.console.group_bus_used[g] = true;
    }
    return &b.console.group_bus[g][0][0];
}

void feed_route_meter(Block &b, int t, const Peaks &p) {
    if (b.meters.measuring) b.feed(meter_track, t, meter_level(p.left > p.right ? p.left : p.right));
}

// Adds a block into the track's destination, with its meter.
void route(Block &b, int t, const float *block) {
    float *destination = route_destination(b, b.console.tracks[t]);
    feed_route_meter(b, t, b.kernels.mix_into(block, destination, b.frames, b.meters.measuring));
}

// Sends, delay and routing of a started track. `send_source` is the block
// the sends take (null when they ran already); `out` the processed block of
// a full track.
void finish_track(Block &b, int t, Work work, const float *send_source, const float *out) {
    if (work == Work::skip) return;
    ChannelStrip &s = b.console.tracks[t];
    const int32_t d = track_delay(s) + b.console.delay_offset;
    lanes::SendTap taps[4];
    const int tap_count = send_source ? send_taps(b.console, s, b.frames, taps) : 0;
    if (work == Work::full && d == 0 && send_source == out) {
        // Post-fader sends and the route in one pass over the block.
        float *destination = route_destination(b, s);
        feed_route_meter(b, t,
                         b.kernels.route_and_send(out, destination, b.meters.measuring, taps, tap_count, b.frames));
        return;
    }
    if (tap_count > 0) b.kernels.route_and_send(send_source, nullptr, false, taps, tap_count, b.frames);
    if (work == Work::full) {
        if (d == 0) {
            route(b, t, out);
            return;
        }
        delay_in(s, out, b.frames);
    } else {
        // The silent path: the delay line hears silence, the meter shows
        // nothing, the filters are cleared once.
        if (d != 0) delay_in(s, zero_block(), b.frames);
        if (b.meters.meters_on) b.feed(meter_track, t, 0);
        if (!s.filters_clear) clear_filters(s);
    }
    // What the delay line gives for this block.
    if (d != 0) {
        float *delayed = delay_readout_block();
        if (delay_out(s, b.console.delay_offset, delayed, b.frames)) route(b, t, delayed);
    }
}

bool track_runs(const ConsoleState &m, int t) { return m.track_solo == -1 || m.tracks[t].mode == mode_solo; }

// Work areas of the tracks' lanes (one block is processed at a time).
struct FastScratch {
    alignas(64) float own[max_tracks][max_block_frames * 2];          // private input copies
    alignas(64) float gained[lanes::max_width][max_block_frames * 2]; // after the gain stage
    alignas(64) float out[lanes::max_width][max_block_frames * 2];    // after EQ and fader
    alignas(64) float pre_send[max_block_frames * 2];                 // pre-send-only tracks
    lanes::LaneJob job;
    TrackStart starts[max_tracks];
    int lane_of[max_tracks];
    int batch[max_tracks];
};

FastScratch &fast_scratch() {
    static FastScratch scratch;
    return scratch;
}

// Loads a batch of up to `width` full tracks into the lane job: their gain
// stage (on the way in, or into `gained`), coefficients, states and fader
// figures.
void load_batch(Block &b, FastScratch &f, const int *tracks, int lanes) {
    lanes::LaneJob &job = f.job;
    job.lanes = lanes;
    job.frames = b.frames;
    for (int s = 0; s < 3; ++s) job.section_lanes[s] = 0;
    job.gain_lanes = 0;
    for (int j = 0; j < lanes; ++j) {
        const int t = tracks[j];
        ChannelStrip &s = b.console.tracks[t];
        f.lane_of[t] = j;
        // A linear gain is applied on the way into the lanes. Distortion,
        // and a strip whose pre-fader sends take the gained block, run the
        // gain stage first.
        const GainPlan gain = plan_gain(s, b.frames);
        if (!gain.distortion && s.aux_mode != 1) {
            job.input[j] = f.starts[t].block;
            job.gain_lanes |= 1u << j;
            job.gain[0][j] = gain.start;
            job.gain[1][j] = gain.step;
        } else {
            b.kernels.gain_stage(gain, f.starts[t].block, f.gained[j], b.frames);
            job.input[j] = f.gained[j];
        }
        job.output[j] = f.out[j];
        for (int sec = 0; sec < 3; ++sec) {
            const Biquad &q = strip_section(s, sec);
            const bool active = section_active(s, sec);
            if (active) job.section_lanes[sec] |= 1u << j;
            // A lane whose section is skipped passes its input through (its
            // result is not used and its state not kept).
            static const float through[5] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
            for (int c = 0; c < 5; ++c) job.coef[sec][c][j] = active ? q.coef[c] : through[c];
            for (int v = 0; v < 4; ++v) {
                job.state[sec][0][v][j] = q.state_left[v];
                job.state[sec][1][v][j] = q.state_right[v];
            }
        }
        const FaderPlan p = plan_fader(s, b.frames);
        job.fader[0][j] = p.left_start;
        job.fader[1][j] = p.left_step;
        job.fader[2][j] = p.right_start;
        job.fader[3][j] = p.right_step;
    }
}

// The lanes of a section whose state holds a NaN or an infinity (all
// exponent bits set), as bits: one pass over the section's lane-major
// states in place of a check per strip.
uint32_t nonfinite_lanes(const lanes::LaneJob &job, int sec) {
    uint32_t flags[lanes::max_width] = {};
    for (int ch = 0; ch < 2; ++ch)
        for (int v = 0; v < 4; ++v)
            for (int j = 0; j < lanes::max_width; ++j) {
                uint32_t bits;
                std::memcpy(&bits, &job.state[sec][ch][v][j], sizeof bits);
                flags[j] |= static_cast<uint32_t>((bits & 0x7f800000u) == 0x7f800000u);
            }
    uint32_t lanes = 0;
    for (int j = 0; j < lanes::max_width; ++j) lanes |= flags[j] << j;
    return lanes;
}

// The states of the sections that ran, back into the strips; a state
// that is no longer finite is cleared.
void store_batch(Block &b, FastScratch &f, const int *tracks, int lanes) {
    const lanes::LaneJob &job = f.job;
    uint32_t nonfinite[3];
    for (int sec = 0; sec < 3; ++sec) nonfinite[sec] = job.section_lanes[sec] ? nonfinite_lanes(job, sec) : 0u;
    for (int j = 0; j < lanes; ++j) {
        ChannelStrip &s = b.console.tracks[tracks[j]];
        for (int sec = 0; sec < 3; ++sec) {
            if (!(job.section_lanes[sec] & (1u << j))) continue;
            Biquad &q = strip_section(s, sec);
            for (int v = 0; v < 4; ++v) {
                q.state_left[v] = job.state[sec][0][v][j];
                q.state_right[v] = job.state[sec][1][v][j];
            }
            if (nonfinite[sec] & (1u << j)) clear_nonfinite_section(q);
            s.filters_clear = false;
        }
    }
}

void fast_finish(Block &b, FastScratch &f, int t) {
    const TrackStart &start = f.starts[t];
    ChannelStrip &s = b.console.tracks[t];
    switch (start.work) {
    case Work::skip: return;
    case Work::silent: finish_track(b, t, start.work, nullptr, nullptr); return;
    case Work::pre_send:
        b.kernels.gain_stage(plan_gain(s, b.frames), start.block, f.pre_send, b.frames);
        finish_track(b, t, start.work, f.pre_send, nullptr);
        return;
    case Work::full: {
        const int j = f.lane_of[t];
        finish_track(b, t, start.work, s.aux_mode == 1 ? f.gained[j] : f.out[j], f.out[j]);
        return;
    }
    }
}

// Whether a batch's results can go straight into their destinations and
// aux channels from the kernel: every lane post-fader and undelayed, and no
// track between the batch's first and last that is not in it adds anything
// this block. Every bus and aux channel then still receives its additions
// in track order.
bool direct_batch(Block &b, const FastScratch &f, const int *tracks, int lanes) {
    for (int j = 0; j < lanes; ++j) {
        const ChannelStrip &s = b.console.tracks[tracks[j]];
        if (s.aux_mode == 1 || track_delay(s) + b.console.delay_offset != 0) return false;
    }
    for (int t = tracks[0], j = 0; t <= tracks[lanes - 1]; ++t) {
        if (t == tracks[j]) {
            ++j;
            continue;
        }
        const Work w = f.starts[t].work;
        const bool delayed = track_delay(b.console.tracks[t]) + b.console.delay_offset != 0;
        if (w != Work::skip && (w != Work::silent || delayed)) return false;
    }
    return true;
}

// The lanes' destinations and taps, in track order (a bus or an aux pair is
// zeroed by the first track that writes it).
void aim_batch(Block &b, FastScratch &f, const int *tracks, int lanes) {
    lanes::LaneJob &job = f.job;
    job.direct = true;
    job.measure = b.meters.measuring;
    for (int a = 0; a < 8; ++a) job.aux[a] = b.console.aux_buffers[a];
    for (int j = 0; j < lanes; ++j) {
        const ChannelStrip &s = b.console.tracks[tracks[j]];
        job.destination[j] = route_destination(b, s);
        SendPlan plans[4];
        const uint32_t pairs = send_pairs(b.console, s, b.frames, plans);
        job.send_pairs[j] = pairs;
        for (int a = 0; a < 4; ++a) {
            if (!(pairs & (1u << a))) continue;
            job.send[0][a][j] = plans[a].start;
            job.send[1][a][j] = plans[a].step;
        }
    }
}

void fast_tracks(Block &b, float *const *inputs, int count) {
    FastScratch &f = fast_scratch();
    int full = 0;
    for (int t = 0; t < count; ++t) {
        f.starts[t] = TrackStart{};
        if (!track_runs(b.console, t)) continue;
        f.starts[t] = start_track(b, t, inputs ? inputs[t] : nullptr, f.own[t]);
        if (f.starts[t].work == Work::full) f.batch[full++] = t;
    }
    const int width = b.kernels.width;
    int next = 0; // the next track to finish
    for (int first = 0; first < full; first += width) {
        const int lanes = full - first < width ? full - first : width;
        const int *tracks = f.batch + first;
        load_batch(b, f, tracks, lanes);
        const bool direct = b.kernels.adds_straight && direct_batch(b, f, tracks, lanes);
        f.job.direct = false;
        if (direct) {
            for (; next < tracks[0]; ++next) fast_finish(b, f, next);
            aim_batch(b, f, tracks, lanes);
        }
        b.kernels.eq_and_fader(f.job);
        store_batch(b, f, tracks, lanes);
        if (direct) {
            for (int j = 0; next <= tracks[lanes - 1]; ++next) {
                if (next != tracks[j]) {
                    fast_finish(b, f, next);
                    continue;
                }
                feed_route_meter(b, next, Peaks{f.job.peaks[0][j], f.job.peaks[1][j]});
                ++j;
            }
            continue;
        }
        for (const int last = tracks[lanes - 1]; next <= last; ++next) fast_finish(b, f, next);
    }
    for (; next < count; ++next) fast_finish(b, f, next);
}

} // namespace

int mute_fade(ChannelStrip &s, float *block, int frames) {
    int mode = s.mode;
    if (s.fade_remaining <= 0) return mode;
    if (!s.was_active) {
        s.fade_remaining = 0;
        return mode;
    }
    int i = 0;
    for (; i < frames && s.fade_remaining > 0; ++i) {
        block[2 * i] = static_cast<float>(block[2 * i] * s.fade_level);
        block[2 * i + 1] = static_cast<float>(block[2 * i + 1] * s.fade_level);
        s.fade_level += s.fade_step;
        s.fade_remaining -= 1;
    }
    // A mute fade that ended inside the block leaves the rest silent.
    if (s.fade_remaining == 0 && mode != mode_normal)
        std::memset(block + 2 * i, 0, sizeof(float) * 2 * static_cast<size_t>(frames - i));
    return mode_normal;
}

void run_tracks(Block &b, float *const *inputs) {
    ConsoleState &m = b.console;
    const int count = m.track_count < 0 ? 0 : m.track_count > max_tracks ? max_tracks : m.track_count;
    // With meters on, tracks silenced by a solo show nothing and
    // lose their delayed tails, and groups silenced by a group solo show
    // nothing. A delay line is emptied once when its track falls silent
    // (delay_line_empty), not again in every block: the output is the same.
    if (b.meters.meters_on && m.track_solo != -1) {
        for (int t = 0; t < count; ++t) {
            ChannelStrip &s = m.tracks[t];
            if (s.mode == mode_solo) continue;
            b.feed(meter_track, t, 0);
            if (!s.delay_line_empty) {
                std::memset(s.delay_line, 0, sizeof s.delay_line);
                s.delay_line_empty = true;
            }
            s.delay_write = 0;
        }
    }
    if (b.meters.meters_on && m.group_solo != -1)
        for (int g = 0; g < group_count; ++g)
            if (m.groups[g].mode != mode_solo) b.feed(meter_group, g, 0);
    // The tracks a solo does not silence.
    fast_tracks(b, inputs, count);
}

} // namespace corvane::mix_detail
