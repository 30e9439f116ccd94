// The EQ sections and the fader of lanes.h across SIMD lanes, written once
// over the vector type V of the instruction-set file that includes this
// header right after lanes_impl.h (same namespace, same target).
//
// The work area is lane-major (frame, channel, lane). Each section
// computes, per lane,
//   y = c0*y1 + c1*y2 + c2*x + c3*x1 + c4*x2
// left to right, as the scalar form in strip_dsp.cpp does, and a lane whose
// section does not run passes x on (and keeps its state, which the caller
// does not copy back). After the first two frames a section's input history
// is the previous section's output history, so the loop keeps one history
// per section instead of two.

enum SectionMode { section_off = 0, section_on = 1, section_mixed = 2 };

// Whether the lanes in `bits` are none, all or some of the job's lanes.
int section_mode(uint32_t bits, const lanes::LaneJob &job) {
    const uint32_t used = job.lanes >= 32 ? 0xffffffffu : (1u << job.lanes) - 1u;
    bits &= used;
    return bits == 0 ? section_off : bits == used ? section_on : section_mixed;
}

F coef(const lanes::LaneJob &job, int sec, int c) { return V::load(job.coef[sec][c]); }

F section_y(const lanes::LaneJob &job, int sec, F y1, F y2, F x, F x1, F x2) {
    return V::add(V::add(V::add(V::add(V::mul(coef(job, sec, 0), y1), V::mul(coef(job, sec, 1), y2)),
                                V::mul(coef(job, sec, 2), x)),
                         V::mul(coef(job, sec, 3), x1)),
                  V::mul(coef(job, sec, 4), x2));
}

// Lanes beyond job.lanes read zeros and write to a block nobody reads.
const float *lane_input(const lanes::LaneJob &job, int j) {
    return j < job.lanes ? job.input[j] : zero_block();
}
float *lane_output(const lanes::LaneJob &job, int j) {
    static float unused[max_block_frames * 2];
    return j < job.lanes ? job.output[j] : unused;
}

// The moves between the strips' interleaved blocks and the work area, in
// squares of W / 2 frames (W rows of W floats): the way in through the
// linear input gain (frame i times start + i * step, both channels), the
// way out through the fader (frame i of channel c times start + i * step).
struct Squares {
    static constexpr int frames_per_square = W / 2;
    lanes::LaneJob &job;
    const float *in[W];
    float *out[W];
    F start[2], step[2];
    F gain_start, gain_step;
    V::M gain_mask;
    int gain_mode; // a SectionMode: the gain on no lane, every lane, some

    explicit Squares(lanes::LaneJob &j) : job(j) {
        for (int k = 0; k < W; ++k) {
            in[k] = lane_input(job, k);
            out[k] = lane_output(job, k);
        }
        start[0] = V::load(job.fader[0]);
        start[1] = V::load(job.fader[2]);
        step[0] = V::load(job.fader[1]);
        step[1] = V::load(job.fader[3]);
        gain_start = V::load(job.gain[0]);
        gain_step = V::load(job.gain[1]);
        gain_mask = V::mask_from_bits(job.gain_lanes);
        gain_mode = section_mode(job.gain_lanes, job);
    }

    // Frames f0 .. f0 + W/2 - 1 (fewer at the block's end) into the work area.
    void load(int f0) {
        const int frames = job.frames;
        if (f0 >= frames) return;
        float *buffer = job.buffer;
        if (f0 + frames_per_square <= frames) {
            F rows[W];
            V::load_transposed(in, 2 * f0, rows);
            for (int k = 0; k < W; ++k) {
                F x = rows[k];
                if (gain_mode != section_off) {
                    const F index = V::set1(static_cast<float>(f0 + k / 2));
                    const F gained = V::mul(x, V::add(gain_start, V::mul(index, gain_step)));
                    x = gain_mode == section_on ? gained : V::select(gain_mask, gained, x);
                }
                V::store(buffer + (2 * f0 + k) * W, x);
            }
            return;
        }
        for (int f = f0; f < frames; ++f)
            for (int c = 0; c < 2; ++c)
                for (int j = 0; j < W; ++j) {
                    const float x = in[j][2 * f + c];
                    const float gain = job.gain[0][j] + static_cast<float>(f) * job.gain[1][j];
                    buffer[(2 * f + c) * W + j] = job.gain_lanes & (1u << j) ? x * gain : x;
                }
    }

    // The same frames out of the work area through the fader.
    void store(int f0) {
        const int frames = job.frames;
        const float *buffer = job.buffer;
        if (f0 + frames_per_square <= frames) {
            F rows[W];
            for (int k = 0; k < W; ++k) {
                const F index = V::set1(static_cast<float>(f0 + k / 2));
                const F gain = V::add(start[k % 2], V::mul(index, step[k % 2]));
                rows[k] = V::mul(V::load(buffer + (2 * f0 + k) * W), gain);
            }
            V::store_transposed(rows, out, 2 * f0);
            return;
        }
        for (int f = f0; f < frames; ++f)
            for (int c = 0; c < 2; ++c) {
                const float index = static_cast<float>(f);
                for (int j = 0; j < W; ++j) {
                    const float gain = job.fader[2 * c][j] + index * job.fader[2 * c + 1][j];
                    out[j][2 * f + c] = buffer[(2 * f + c) * W + j] * gain;
                }
            }
    }

    void load_all() {
        for (int f = 0; f < job.frames; f += frames_per_square) load(f);
    }
    void store_all() {
        for (int f = 0; f < job.frames; f += frames_per_square) store(f);
    }
};

// C chains (1, or 2: left and right together, which keeps the multipliers
// and adders busy while each chain waits on its own recursion) over frames
// `stride` floats apart; chain c reads base + c * W, uses state channel
// ch0 + c and, when `Fader`, fader figures 2 (ch0 + c) and 2 (ch0 + c) + 1
// (without, the caller applies the fader on the way out).
template <int C, bool Fader, int Low, int Mid, int High>
void filter_pass(lanes::LaneJob &job, float *base, int stride, int ch0) {
    constexpr int modes[3] = {Low, Mid, High};
    V::M masks[3];
    F x1[3][C], x2[3][C], y1[3][C], y2[3][C];
    F start[C], step[C];
    for (int sec = 0; sec < 3; ++sec) {
        masks[sec] = V::mask_from_bits(job.section_lanes[sec]);
        for (int c = 0; c < C; ++c) {
            x1[sec][c] = V::load(job.state[sec][ch0 + c][0]);
            x2[sec][c] = V::load(job.state[sec][ch0 + c][1]);
            y1[sec][c] = V::load(job.state[sec][ch0 + c][2]);
            y2[sec][c] = V::load(job.state[sec][ch0 + c][3]);
        }
    }
    for (int c = 0; c < C; ++c) {
        start[c] = V::load(job.fader[2 * (ch0 + c)]);
        step[c] = V::load(job.fader[2 * (ch0 + c) + 1]);
    }
    const F one = V::set1(1.0f);
    F index = V::set1(0.0f);
    float *p = base;
    const int frames = job.frames;
    // The first two frames with every section's own state. A lane that
    // skips a section keeps the value it passed on as that section's
    // output, which is what the next section sees as its input.
    const int first = frames < 2 ? frames : 2;
    for (int i = 0; i < first; ++i, p += stride) {
        for (int c = 0; c < C; ++c) {
            F x = V::load(p + c * W);
            for (int sec = 0; sec < 3; ++sec) {
                if (modes[sec] == section_off) continue;
                F y = section_y(job, sec, y1[sec][c], y2[sec][c], x, x1[sec][c], x2[sec][c]);
                if (modes[sec] == section_mixed) y = V::select(masks[sec], y, x);
                y2[sec][c] = y1[sec][c];
                x2[sec][c] = x1[sec][c];
                y1[sec][c] = y;
                x1[sec][c] = x;
                x = y;
            }
            V::store(p + c * W, Fader ? V::mul(x, V::add(start[c], V::mul(index, step[c]))) : x);
        }
        index = V::add(index, one);
    }
    // The rest, with the running sections skewed by one frame each: in
    // step i the k-th running section computes frame i - k from what the
    // section before it gave in the steps before. The sections of one step
    // then depend on each other only through the previous step, so their
    // recursions overlap instead of waiting on each other frame by frame
    // (the operations of each sample stay the same). Sections run last to
    // first within a step, so each reads its predecessor's output history
    // (y1 frame f, y2 frame f - 1, h3 frame f - 2) before that one moves on.
    constexpr int running = (Low != section_off) + (Mid != section_off) + (High != section_off);
    constexpr int order[3] = {Low != section_off ? 0 : Mid != section_off ? 1 : 2,
                              Low != section_off && Mid != section_off ? 1 : 2, 2};
    constexpr int lead = order[0]; // the first running section
    F in1[C], in2[C], h3[3][C];
    for (int c = 0; c < C; ++c) {
        in1[c] = x1[lead][c];
        in2[c] = x2[lead][c];
        for (int sec = 0; sec < 3; ++sec) h3[sec][c] = y2[sec][c]; // not read before it is set
    }
    auto one_step = [&](int i, auto checked) {
        constexpr bool check = decltype(checked)::value;
        for (int c = 0; c < C; ++c) {
            for (int k = running - 1; k >= 0; --k) {
                const int f = i - k;
                if (check && (f < first || f >= frames)) continue;
                const int sec = order[k];
                F x, a1, a2;
                if (k == 0) {
                    x = V::load(p + static_cast<ptrdiff_t>(i - first) * stride + c * W);
                    a1 = in1[c];
                    a2 = in2[c];
                    in2[c] = in1[c];
                    in1[c] = x;
                } else {
                    const int prev = order[k - 1];
                    x = y1[prev][c];
                    a1 = y2[prev][c];
                    a2 = h3[prev][c];
                }
                F y = section_y(job, sec, y1[sec][c], y2[sec][c], x, a1, a2);
                if (modes[sec] == section_mixed) y = V::select(masks[sec], y, x);
                h3[sec][c] = y2[sec][c];
                y2[sec][c] = y1[sec][c];
                y1[sec][c] = y;
                if (k == running - 1) {
                    if (Fader) {
                        const F at = V::set1(static_cast<float>(f));
                        y = V::mul(y, V::add(start[c], V::mul(at, step[c])));
                    }
                    V::store(p + static_cast<ptrdiff_t>(f - first) * stride + c * W, y);
                }
            }
        }
    };
    if constexpr (running == 0) {
        // No section runs: only the fader, if any.
        if (Fader)
            for (int i = first; i < frames; ++i, p += stride) {
                for (int c = 0; c < C; ++c)
                    V::store(p + c * W, V::mul(V::load(p + c * W), V::add(start[c], V::mul(index, step[c]))));
                index = V::add(index, one);
            }
    } else {
        using checked_step = std::true_type; // some section has no frame in this step
        using steady_step = std::false_type;
        const int end = frames + running - 1;   // one step past the last section's last frame
        const int steady = first + running - 1; // the first step in which every section has a frame
        int i = first;
        for (; i < end && i < steady; ++i) one_step(i, checked_step{});
        for (; i < frames; ++i) one_step(i, steady_step{});
        for (; i < end; ++i) one_step(i, checked_step{});
    }
    for (int c = 0; c < C; ++c) {
        if (frames > first) {
            // Each running section's input history is the one before it.
            F h1 = in1[c], h2 = in2[c];
            for (int sec = 0; sec < 3; ++sec) {
                if (modes[sec] == section_off) continue;
                x1[sec][c] = h1;
                x2[sec][c] = h2;
                h1 = y1[sec][c];
                h2 = y2[sec][c];
            }
        }
        for (int sec = 0; sec < 3; ++sec) {
            if (modes[sec] == section_off) continue;
            V::store(job.state[sec][ch0 + c][0], x1[sec][c]);
            V::store(job.state[sec][ch0 + c][1], x2[sec][c]);
            V::store(job.state[sec][ch0 + c][2], y1[sec][c]);
            V::store(job.state[sec][ch0 + c][3], y2[sec][c]);
        }
    }
}

// Stereo lanes: the work area holds left and right of each frame; the
// fader follows on the way out.
template <int Low, int Mid, int High>
void filter_stereo(lanes::LaneJob &job) {
    Squares squares(job);
    squares.load_all();
    if constexpr (V::fuse_channels) {
        filter_pass<2, false, Low, Mid, High>(job, job.buffer, 2 * W, 0);
    } else {
        filter_pass<1, false, Low, Mid, High>(job, job.buffer, 2 * W, 0);
        filter_pass<1, false, Low, Mid, High>(job, job.buffer + W, 2 * W, 1);
    }
    squares.store_all();
}

// Mono lanes: every lane is one channel of a strip.
template <int Low, int Mid, int High>
void filter_mono(lanes::LaneJob &job) {
    filter_pass<1, true, Low, Mid, High>(job, job.buffer, W, 0);
}

template <bool Mono, int Low, int Mid, int High>
void filter(lanes::LaneJob &job) {
    if constexpr (Mono)
        filter_mono<Low, Mid, High>(job);
    else
        filter_stereo<Low, Mid, High>(job);
}

template <bool Mono, int Low, int Mid>
void filter_high(lanes::LaneJob &job, int high) {
    if (high == section_off) filter<Mono, Low, Mid, section_off>(job);
    else if (high == section_on) filter<Mono, Low, Mid, section_on>(job);
    else filter<Mono, Low, Mid, section_mixed>(job);
}

template <bool Mono, int Low>
void filter_mid(lanes::LaneJob &job, int mid, int high) {
    if (mid == section_off) filter_high<Mono, Low, section_off>(job, high);
    else if (mid == section_on) filter_high<Mono, Low, section_on>(job, high);
    else filter_high<Mono, Low, section_mixed>(job, high);
}

// The loop for the job's mix of running, skipped and mixed sections.
template <bool Mono>
void run_sections(lanes::LaneJob &job) {
    const int low = section_mode(job.section_lanes[0], job);
    const int mid = section_mode(job.section_lanes[1], job);
    const int high = section_mode(job.section_lanes[2], job);
    if (low == section_off) filter_mid<Mono, section_off>(job, mid, high);
    else if (low == section_on) filter_mid<Mono, section_on>(job, mid, high);
    else filter_mid<Mono, section_mixed>(job, mid, high);
}

void eq_and_fader(lanes::LaneJob &job) { run_sections<false>(job); }

// Mono lanes: lanes 2i and 2i + 1 are the left and right channel of strip
// i, whose interleaved blocks are input[i] and output[i]. Used for the few
// group strips, which then fill half as many lanes as in stereo lanes.
void eq_and_fader_mono(lanes::LaneJob &job) {
    const int frames = job.frames;
    const int strips = job.lanes / 2;
    float *buffer = job.buffer;
    for (int f = 0; f < frames; ++f) {
        float *row = buffer + f * W;
        for (int i = 0; i < strips; ++i) std::memcpy(row + 2 * i, job.input[i] + 2 * f, 2 * sizeof(float));
        for (int j = 2 * strips; j < W; ++j) row[j] = 0.0f;
    }
    run_sections<true>(job);
    for (int f = 0; f < frames; ++f) {
        const float *row = buffer + f * W;
        for (int i = 0; i < strips; ++i) std::memcpy(job.output[i] + 2 * f, row + 2 * i, 2 * sizeof(float));
    }
}
