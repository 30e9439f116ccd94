// The groups, the aux channels and the master of one block.
//
// Groups: each bus gets its mute fade, then Thru (the raw bus to the
// master), then, when it carries signal and its fader is up, EQ and fader,
// sends, its group_out blocks (scaled to +-1.0) and Mix (the processed bus
// to the master). The EQ and fader of all processed groups run together in
// the kernel table's mono lanes, then the groups finish in order.
#include "engine/mix_internal.h"

#include <cmath>
#include <cstring>

namespace corvane::mix_detail {

namespace {

struct GroupStart {
    bool present = false; // not silenced by a group solo
    bool process = false; // EQ, fader and the processed outputs
    int mode = mode_normal;
};

void clear_group_out(ConsoleState &m, int g) {
    if (m.group_out_cleared[g]) return;
    std::memset(m.group_out[g], 0, sizeof m.group_out[g]);
    m.group_out_cleared[g] = true;
}

// The start of group g: its update, the group solo, clearing its outputs
// when its bus is silent, and its mute fade.
GroupStart start_group(Block &b, int g) {
    ConsoleState &m = b.console;
    ChannelStrip &s = m.groups[g];
    update_strip(s, b.frames);
    if (m.group_solo != -1 && s.mode != mode_solo) m.group_bus_used[g] = false;
    if (!m.group_bus_used[g]) clear_group_out(m, g);
    GroupStart start;
    if (m.group_solo != -1 && s.mode != mode_solo) return start;
    start.present = true;
    // The bus counts as present for the fade, used this block or not.
    start.mode = mute_fade(s, &m.group_bus[g][0][0], b.frames);
    s.was_active = m.group_bus_used[g];
    start.process = m.group_bus_used[g] && s.level.current != 0.0 && start.mode != mode_mute;
    return start;
}

// Thru adds the raw bus to the master, whatever the group's fader.
void group_thru(Block &b, int g, const GroupStart &start) {
    const ChannelStrip &s = b.console.groups[g];
    if (b.console.group_bus_used[g] && start.mode != mode_mute && s.mix == 2)
        b.kernels.mix_into(&b.console.group_bus[g][0][0], b.output, b.frames, false);
}

// The rest after the EQ and fader: sends, group_out, meter and Mix, or the
// silent group's clearing. `processed` is the group's block after them;
// `send_source` the block its sends take, null when they ran already.
void finish_group(Block &b, int g, const GroupStart &start, const float *send_source, const float *processed) {
    ConsoleState &m = b.console;
    ChannelStrip &s = m.groups[g];
    const float *bus = &m.group_bus[g][0][0];
    if (!start.process) {
        if (m.group_bus_used[g] && start.mode != mode_mute && s.aux_mode == 1)
            send_aux_with(b.kernels, m, s, bus, b.frames);
        clear_group_out(m, g);
        if (b.meters.meters_on) b.feed(meter_group, g, 0);
        if (!s.filters_clear) clear_filters(s);
        return;
    }
    b.any_output = true;
    if (send_source) send_aux_with(b.kernels, m, s, send_source, b.frames);
    m.group_out_cleared[g] = false;
    // Scaled to +-1.0: times 2^-15, which is the division by 32768 exactly.
    for (int i = 0; i < b.frames; ++i) {
        m.group_out[g][0][i] = processed[2 * i] * (1.0f / 32768.0f);
        m.group_out[g][1][i] = processed[2 * i + 1] * (1.0f / 32768.0f);
    }
    // Mix and the meter's peak in one pass.
    const Peaks p = b.kernels.mix_into(processed, s.mix == 1 ? b.output : nullptr, b.frames, b.meters.measuring);
    if (b.meters.measuring) b.feed(meter_group, g, meter_level(p.left > p.right ? p.left : p.right));
}

struct GroupScratch {
    alignas(64) float out[group_count][max_block_frames * 2];
    lanes::LaneJob job;
};

// The EQ and fader of the processed groups, in mono lanes (left and right
// of a group side by side), as many groups per batch as the lanes hold.
void group_lanes(Block &b, const lanes::Kernels &k, GroupScratch &scratch, const int *groups, int count) {
    lanes::LaneJob &job = scratch.job;
    job.frames = b.frames;
    job.lanes = 2 * count;
    for (int s = 0; s < 3; ++s) job.section_lanes[s] = 0;
    for (int i = 0; i < count; ++i) {
        const int g = groups[i];
        const ChannelStrip &s = b.console.groups[g];
        const FaderPlan p = plan_fader(s, b.frames);
        job.input[i] = &b.console.group_bus[g][0][0];
        job.output[i] = scratch.out[g];
        for (int ch = 0; ch < 2; ++ch) {
            const int j = 2 * i + ch;
            for (int sec = 0; sec < 3; ++sec) {
                const Biquad &q = strip_section(s, sec);
                const bool active = section_active(s, sec);
                if (active) job.section_lanes[sec] |= 1u << j;
                static const float through[5] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
                for (int c = 0; c < 5; ++c) job.coef[sec][c][j] = active ? q.coef[c] : through[c];
                const float *state = ch == 0 ? q.state_left : q.state_right;
                for (int v = 0; v < 4; ++v) job.state[sec][0][v][j] = state[v];
            }
            job.fader[0][j] = ch == 0 ? p.left_start : p.right_start;
            job.fader[1][j] = ch == 0 ? p.left_step : p.right_step;
        }
    }
    k.eq_and_fader_mono(job);
    for (int i = 0; i < count; ++i) {
        ChannelStrip &s = b.console.groups[groups[i]];
        for (int sec = 0; sec < 3; ++sec) {
            if (!(job.section_lanes[sec] & (1u << (2 * i)))) continue;
            Biquad &q = strip_section(s, sec);
            for (int v = 0; v < 4; ++v) {
                q.state_left[v] = job.state[sec][0][v][2 * i];
                q.state_right[v] = job.state[sec][0][v][2 * i + 1];
            }
            clear_nonfinite_section(q);
            s.filters_clear = false;
        }
    }
}

void fast_groups(Block &b) {
    static GroupScratch scratch;
    GroupStart starts[group_count];
    int processed[group_count];
    int count = 0;
    for (int g = 0; g < group_count; ++g) {
        starts[g] = start_group(b, g);
        if (starts[g].process) processed[count++] = g;
    }
    // With SIMD, the narrowest kernel that holds both channels of every
    // processed group: the recursions take as long in narrow lanes as in
    // wide ones, the moves in and out less.
    const lanes::Kernels &k = b.kernels.kind == MixKernel::reference ? b.kernels
                              : count <= 2 || b.kernels.width < 8    ? mix_kernel_table(MixKernel::sse2)
                                                                     : mix_kernel_table(MixKernel::avx2);
    const int per_batch = k.width / 2;
    for (int first = 0; first < count; first += per_batch)
        group_lanes(b, k, scratch, processed + first, count - first < per_batch ? count - first : per_batch);
    for (int g = 0; g < group_count; ++g) {
        if (!starts[g].present) continue;
        group_thru(b, g, starts[g]);
        if (!starts[g].process) {
            finish_group(b, g, starts[g], nullptr, nullptr);
            continue;
        }
        const ChannelStrip &s = b.console.groups[g];
        const float *bus = &b.console.group_bus[g][0][0];
        finish_group(b, g, starts[g], s.aux_mode == 1 ? bus : scratch.out[g], scratch.out[g]);
    }
}

// values[0 .. count - 1] *= g. In the 64-bit build through the kernel
// table's gain stage (a gain that does not move multiplies every value by g
// itself: the values taken as stereo frames, the last one by itself when
// count is odd; g is not 0, so g + 0 * step is g). The 32-bit build keeps
// the plain loop: there the table's call made the block slower, not faster.
void scale_by(const lanes::Kernels &k, float *values, int count, float g) {
    if constexpr (sizeof(void *) == 4) {
        for (int v = 0; v < count; ++v) values[v] *= g;
        return;
    }
    const GainPlan constant{false, g, 0.0f, 0.0f, 0.0f, 0.0f};
    k.gain_stage(constant, values, values, count / 2);
    if (count % 2) values[count - 1] *= g;
}

// A settled master: every frame by the same gain g, then the peaks from
// the kernel table. For a step of zero and a g other than zero the gliding
// loop's g += step leaves g as it is, so the products are the same; without
// that chain of additions from frame to frame, and with the peaks taken in
// vectors, the loop no longer waits on each frame's sums.
void settled_master(Block &b, float g) {
    float *out = b.output;
    scale_by(b.kernels, out, 2 * b.frames, g);
    if (!b.meters.measuring) return;
    const Peaks p = b.kernels.mix_into(out, nullptr, b.frames, true);
    b.feed(meter_master, 0, meter_level(p.left));
    b.feed(meter_master, 1, meter_level(p.right));
}

} // namespace

void run_groups(Block &b) { fast_groups(b); }

void run_aux_channels(Block &b) {
    ConsoleState &m = b.console;
    for (int i = 0; i < aux_channel_count; ++i) {
        // The bus library gets the block before it is scaled to +-1.0.
        if (b.host) b.host->aux_send(m.aux_connections[i], m.aux_written[i] ? m.aux_buffers[i] : nullptr, b.frames);
        // Unconnected channels are kept current too: other machines read
        // them through the offer.
        if (m.aux_written[i]) {
            scale_by(b.kernels, m.aux_buffers[i], b.frames, 3.0517578e-05f);
        } else {
            std::memset(m.aux_buffers[i], 0, sizeof(float) * static_cast<size_t>(b.frames));
        }
    }
}

// The master fader over the block, from the ramp's block start to its
// current value. A block in which the fader reaches 0 still carries the end
// of the fade: it is ramped down to 0 and reported as signal (skipping it
// would cut the fade off with a step); only a block that starts and ends at
// 0, or that no strip reached, is silence.
bool run_master(Block &b) {
    const bool meters_on = b.meters.meters_on;
    const ParamRamp &master = b.console.master_level;
    const float c = static_cast<float>(master.current);
    const bool closed = c == 0.0f && static_cast<float>(master.block_start) == 0.0f;
    if (!b.any_output || closed) {
        if (meters_on) {
            b.feed(meter_master, 0, 0);
            b.feed(meter_master, 1, 0);
        }
        return false;
    }
    float g = static_cast<float>(master.block_start);
    const float step = (c - g) / static_cast<float>(b.frames);
    if (step == 0.0f && g != 0.0f) {
        settled_master(b, g);
        return true;
    }
    float left = 0.0f, right = 0.0f;
    for (int i = 0; i < b.frames; ++i) {
        float &l = b.output[2 * i];
        float &r = b.output[2 * i + 1];
        l *= g;
        r *= g;
        g += step;
        const float al = std::fabs(l);
        const float ar = std::fabs(r);
        left = al > left ? al : left;
        right = ar > right ? ar : right;
    }
    if (b.meters.measuring) {
        b.feed(meter_master, 0, meter_level(left));
        b.feed(meter_master, 1, meter_level(right));
    }
    return true;
}

} // namespace corvane::mix_detail
