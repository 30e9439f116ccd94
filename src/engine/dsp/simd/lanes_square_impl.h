// The EQ sections and the fader of a batch of stereo lanes in chunks of a
// few squares of W / 2 frames: each square is loaded across the lanes'
// blocks, transposed (through the linear input gain) into the chunk, the
// sections run over the chunk, and each square goes back, transposed again
// through the fader, to the lanes' output blocks or straight into their
// destinations and aux pairs (a direct job). For AVX-512 (lanes_avx512.cpp
// includes this header after lanes_eq_impl.h, same namespace, same target).
// In the 64-bit build a square's rows and the sections' histories each fit
// the 32 registers, but not together: the sections run frame by frame with
// every history in registers. In the 32-bit build's 8 registers they also
// run frame by frame, but each section writes its output to an area of its
// own, from which its histories come back as operands
// (lanes_square_narrow_impl.h).
//
// Each section computes, per lane, y = c0*y1 + c1*y2 + c2*x + c3*x1 + c4*x2
// left to right, as the scalar form in strip_dsp.cpp does; a lane whose
// section does not run passes x on. The first two frames run with every
// section's own state; after them a section's input history is the
// previous running section's output history, and one history per section
// boundary is kept.

namespace squares {

constexpr int P = W / 2; // frames per square

// Frame i as a float at index i, for broadcasts straight from memory (a
// load, where converting the integer and broadcasting it take two
// arithmetic slots).
struct FrameNumbers {
    alignas(64) float at[max_block_frames];
    constexpr FrameNumbers() : at() {
        for (int i = 0; i < max_block_frames; ++i) at[i] = static_cast<float>(i);
    }
};
constexpr FrameNumbers frame_numbers{};

// The aux pairs a direct batch sends to: their numbers, and whether every
// lane sends to each of them (then no lane needs to keep its sum as it is).
// For a full direct batch, also the gains of pair pairs[k] side by side:
// gains[k][0] and gains[k][1] are every lane's start and step (send[0] and
// send[1]), read at fixed places by the loops that add full squares (with
// the pair's number as an index they took registers the sums needed).
struct Sends {
    int pairs[4] = {};
    int count = 0;
    bool every = true;
    alignas(64) float gains[4][2][W];

    explicit Sends(const lanes::LaneJob &job) {
        uint32_t any = 0, all = 0xfu;
        for (int j = 0; j < job.lanes; ++j) {
            any |= job.send_pairs[j];
            all &= job.send_pairs[j];
        }
        for (int a = 0; a < 4; ++a)
            if (any & (1u << a)) pairs[count++] = a;
        every = all == any;
        if (job.direct && job.lanes == W)
            for (int k = 0; k < count; ++k)
                for (int j = 0; j < W; ++j) {
                    gains[k][0][j] = job.send[0][pairs[k]][j];
                    gains[k][1][j] = job.send[1][pairs[k]][j];
                }
    }
};

// rows + j * W: lane j's frames f0 .. f0 + P - 1, interleaved, added to its
// destination and to the aux pairs it sends to, lane after lane. Consecutive
// lanes with the same destination, and all lanes' sends to one aux pair, add
// up in a register (an aux pair's left and right interleaved like the
// rows): the same additions in the same order without a trip through
// memory from lane to lane. N is the number of aux pairs the batch sends to;
// a lane that does not send to one leaves its sum as it is. Full (a full
// batch whose lanes all send to the same pairs): the loop has no exit before
// its end (with one after every lane the 32-bit build kept the aux sums in
// memory), and the gains come from sends.gains.
template <int N, bool Every, bool Full>
void add_square_n(const lanes::LaneJob &job, const float *rows, int f0, const Sends &sends) {
    static_assert(Every || !Full, "a full square's lanes all send to the same pairs");
    const int *pairs = sends.pairs;
    const F frame = V::add(V::set1(static_cast<float>(f0)), V::iota_pairs());
    F aux_sum[N > 0 ? N : 1];
    for (int k = 0; k < N; ++k)
        aux_sum[k] = V::interleave(V::hloadu(job.aux[2 * pairs[k]] + f0), V::hloadu(job.aux[2 * pairs[k] + 1] + f0));
    float *d = job.destination[0] + 2 * f0;
    F sum = V::loadu(d);
#pragma GCC unroll 16
    for (int j = 0; j < W; ++j) {
        if (!Full && j >= job.lanes) break;
        float *dj = job.destination[j] + 2 * f0;
        if (dj != d) {
            V::storeu(d, sum);
            d = dj;
            sum = V::loadu(d);
        }
        F lane = V::load(rows + j * W);
        // The 32-bit build would read the row from memory again for each
        // use (three loads a lane with two aux pairs, beside the gains'
        // broadcasts): loaded once, it stays in one of the 8 registers.
        if constexpr (!V::fuse_channels) asm("" : "+v"(lane));
        sum = V::add(sum, lane);
        for (int k = 0; k < N; ++k) {
            const float *start = Full ? sends.gains[k][0] : job.send[0][pairs[k]];
            const float *step = Full ? sends.gains[k][1] : job.send[1][pairs[k]];
            const F g = V::add(V::set1(start[j]), V::mul(frame, V::set1(step[j])));
            const F added = V::add(aux_sum[k], V::mul(lane, g));
            aux_sum[k] = Every ? added
                               : V::select(V::mask_from_bits((job.send_pairs[j] >> pairs[k] & 1u) ? ~0u : 0u), added,
                                           aux_sum[k]);
        }
    }
    V::storeu(d, sum);
    for (int k = 0; k < N; ++k) {
        V::H left, right;
        V::split(aux_sum[k], left, right);
        V::hstoreu(job.aux[2 * pairs[k]] + f0, left);
        V::hstoreu(job.aux[2 * pairs[k] + 1] + f0, right);
    }
}

[[gnu::noinline]] void add_square(const lanes::LaneJob &job, const float *rows, int f0, const Sends &sends) {
    if constexpr (!V::fuse_channels)
        if (job.lanes == W && sends.every) {
            switch (sends.count) {
            case 0: add_square_n<0, true, true>(job, rows, f0, sends); break;
            case 1: add_square_n<1, true, true>(job, rows, f0, sends); break;
            case 2: add_square_n<2, true, true>(job, rows, f0, sends); break;
            case 3: add_square_n<3, true, true>(job, rows, f0, sends); break;
            default: add_square_n<4, true, true>(job, rows, f0, sends); break;
            }
            return;
        }
    if (sends.every) {
        switch (sends.count) {
        case 0: add_square_n<0, true, false>(job, rows, f0, sends); break;
        case 1: add_square_n<1, true, false>(job, rows, f0, sends); break;
        case 2: add_square_n<2, true, false>(job, rows, f0, sends); break;
        case 3: add_square_n<3, true, false>(job, rows, f0, sends); break;
        default: add_square_n<4, true, false>(job, rows, f0, sends); break;
        }
        return;
    }
    switch (sends.count) {
    case 1: add_square_n<1, false, false>(job, rows, f0, sends); break;
    case 2: add_square_n<2, false, false>(job, rows, f0, sends); break;
    case 3: add_square_n<3, false, false>(job, rows, f0, sends); break;
    default: add_square_n<4, false, false>(job, rows, f0, sends); break;
    }
}

// The block's last frames when they do not fill a square: `square` holds
// them lane-major after the fader; into the lanes' output blocks, or
// straight into the destinations and aux pairs (the same additions as
// add_square, one value at a time).
void finish_part(const lanes::LaneJob &job, const float *square, int f0, int count) {
    if (!job.direct) {
        for (int j = 0; j < W; ++j) {
            float *out = lane_output(job, j);
            for (int v = 0; v < 2 * count; ++v) out[2 * f0 + v] = square[v * W + j];
        }
        return;
    }
    for (int j = 0; j < job.lanes; ++j) {
        float *d = job.destination[j];
        for (int f = f0; f < f0 + count; ++f) {
            const float l = square[(2 * (f - f0)) * W + j];
            const float r = square[(2 * (f - f0) + 1) * W + j];
            d[2 * f] += l;
            d[2 * f + 1] += r;
            for (int a = 0; a < 4; ++a) {
                if (!(job.send_pairs[j] & (1u << a))) continue;
                const float g = job.send[0][a][j] + static_cast<float>(f) * job.send[1][a][j];
                job.aux[2 * a][f] += l * g;
                job.aux[2 * a + 1][f] += r * g;
            }
        }
    }
}

template <int Low, int Mid, int High> struct Run {
    using C = Chain<Low, Mid, High>;
    static constexpr int R = C::running;
    static constexpr int RS = R > 0 ? R : 1; // array sizes

    lanes::LaneJob &job;
    const float *in[W];
    float *out[W];
    F c[RS][5];
    V::M mask[RS];
    // Own states (first two frames) and shared histories (after them), per
    // channel: h[ch][0] is the first running section's input history,
    // h[ch][k + 1] running section k's output history.
    F x1[2][RS], x2[2][RS], y1[2][RS], y2[2][RS];
    F h[2][RS + 1][2];
    F fader_start[2], fader_step[2];
    F gain_start, gain_step;
    V::M gain_mask;
    int gain_mode;
    F peak[2];
    Sends sends;
    // The 64-bit build's direct squares of a full batch (wide_out): bit j
    // set where lane j's destination is not lane j - 1's, and bit j of
    // send_lanes[k] where lane j sends to aux pair sends.pairs[k].
    uint32_t new_destination = 0;
    uint32_t send_lanes[4] = {};
    // The left and right channels of aux pair sends.pairs[k].
    float *aux_left[4], *aux_right[4];
    using OutSquare = void (Run::*)(const float *square, int f0);
    OutSquare out_square = nullptr;
    // The frames of one chunk lane-major (frame, channel, lane), with two
    // frames of history in front: the squares move into area 0 and out of
    // area `result` (in the 32-bit build running section k writes area
    // k + 1). The 32-bit build's areas lie two rows more than 4 KB apart:
    // at 4 KB, a section's loads would be taken for loads of the previous
    // section's store 4 KB away and wait for it.
    static constexpr int chunk_frames = 4 * P;
    static constexpr int result = V::fuse_channels ? 0 : R;
    static constexpr int area_floats = 2 * (chunk_frames + 2) * W + (V::fuse_channels ? 0 : 2 * W);
    alignas(64) float area[V::fuse_channels ? 1 : R + 1][area_floats];
    // Frame f of the chunk (from -2), channel ch, in area a.
    float *row(int a, int f, int ch) { return area[a] + (2 * (f + 2) + ch) * W; }

    explicit Run(lanes::LaneJob &j) : job(j), sends(j) {
        for (int k = 0; k < W; ++k) {
            in[k] = lane_input(job, k);
            out[k] = lane_output(job, k);
        }
        for (int k = 0; k < R; ++k) {
            const int sec = C::order[k];
            for (int i = 0; i < 5; ++i) c[k][i] = V::load(job.coef[sec][i]);
            mask[k] = V::mask_from_bits(job.section_lanes[sec]);
            for (int ch = 0; ch < 2; ++ch) {
                x1[ch][k] = V::load(job.state[sec][ch][0]);
                x2[ch][k] = V::load(job.state[sec][ch][1]);
                y1[ch][k] = V::load(job.state[sec][ch][2]);
                y2[ch][k] = V::load(job.state[sec][ch][3]);
            }
        }
        for (int ch = 0; ch < 2; ++ch) {
            fader_start[ch] = V::load(job.fader[2 * ch]);
            fader_step[ch] = V::load(job.fader[2 * ch + 1]);
        }
        gain_start = V::load(job.gain[0]);
        gain_step = V::load(job.gain[1]);
        gain_mask = V::mask_from_bits(job.gain_lanes);
        gain_mode = section_mode(job.gain_lanes, job);
        if constexpr (V::fuse_channels)
            if (job.direct && job.lanes == W) aim_wide_out();
    }

    [[gnu::always_inline]] static F section(const F *k, F a1, F a2, F x, F b1, F b2) {
        return V::add(V::add(V::add(V::add(V::mul(k[0], a1), V::mul(k[1], a2)), V::mul(k[2], x)), V::mul(k[3], b1)),
                      V::mul(k[4], b2));
    }

    // One frame of one channel through the running sections with their own
    // states.
    [[gnu::always_inline]] void own_step(F &x, int ch) {
        for (int k = 0; k < R; ++k) {
            F y = section(c[k], y1[ch][k], y2[ch][k], x, x1[ch][k], x2[ch][k]);
            if (C::mode(k) == section_mixed) y = V::select(mask[k], y, x);
            y2[ch][k] = y1[ch][k];
            x2[ch][k] = x1[ch][k];
            y1[ch][k] = y;
            x1[ch][k] = x;
            x = y;
        }
    }
    // After two frames every running section's input history is its
    // predecessor's output history.
    [[gnu::always_inline]] void share() {
        if constexpr (R == 0) return;
        for (int ch = 0; ch < 2; ++ch) {
            h[ch][0][0] = x1[ch][0];
            h[ch][0][1] = x2[ch][0];
            for (int k = 0; k < R; ++k) {
                h[ch][k + 1][0] = y1[ch][k];
                h[ch][k + 1][1] = y2[ch][k];
            }
        }
    }
    [[gnu::always_inline]] void shared_step(F &x, int ch) {
        if constexpr (R == 0) return;
        for (int k = 0; k < R; ++k) {
            F y = section(c[k], h[ch][k + 1][0], h[ch][k + 1][1], x, h[ch][k][0], h[ch][k][1]);
            if (C::mode(k) == section_mixed) y = V::select(mask[k], y, x);
            h[ch][k][1] = h[ch][k][0];
            h[ch][k][0] = x;
            x = y;
        }
        h[ch][R][1] = h[ch][R][0];
        h[ch][R][0] = x;
    }

    // x of frame `frame` through the linear input gain.
    [[gnu::always_inline]] F gained(F x, int frame) const {
        if (gain_mode == section_off) return x;
        const F index = V::set1(static_cast<float>(frame));
        const F g = V::mul(x, V::add(gain_start, V::mul(index, gain_step)));
        return gain_mode == section_on ? g : V::select(gain_mask, g, x);
    }

    // The peaks of every lane over `count` frames of rows.
    [[gnu::always_inline]] void measure(const F *rows, int count) {
        for (int f = 0; f < count; ++f)
            for (int ch = 0; ch < 2; ++ch) peak[ch] = V::max(V::abs(rows[2 * f + ch]), peak[ch]);
    }

    // The block's last frames f0 .. c0 + n - 1 when they do not fill a
    // square, through the gain, into the chunk.
    void move_in_part(int c0, int n, int f0) {
        const int count = c0 + n - f0;
        float *square = row(0, f0 - c0, 0);
        for (int j = 0; j < W; ++j)
            for (int v = 0; v < 2 * count; ++v) square[v * W + j] = in[j][2 * f0 + v];
        for (int k = 0; k < 2 * count; ++k) V::store(square + k * W, gained(V::load(square + k * W), f0 + k / 2));
    }

    // The fader of the frame numbered `frame`, channel ch.
    [[gnu::always_inline]] F fader(F x, float frame, int ch) const {
        return V::mul(x, V::add(fader_start[ch], V::mul(V::set1(frame), fader_step[ch])));
    }

    // Frames c0 .. c0 + n - 1 of the lanes' blocks, through the gain, into
    // the chunk (row 2f + ch: frame c0 + f, channel ch of every lane). The
    // gain's lanes are chosen once per chunk (Gain: off, on or mixed), and
    // frame numbers are broadcast from memory. The 64-bit build computes one
    // gain per frame for both channels before the transpose; the 32-bit
    // build's 8 registers cannot hold them beside it, so each result takes
    // its frame's gain as it comes out.
    template <int Gain> void move_in(int c0, int n) {
        int f0 = c0;
        for (; f0 + P <= c0 + n; f0 += P) {
            float *square = row(0, f0 - c0, 0);
            if constexpr (V::fuse_channels) {
                F g[P];
                if constexpr (Gain != section_off)
                    for (int i = 0; i < P; ++i)
                        g[i] = V::add(gain_start, V::mul(V::set1(frame_numbers.at[f0 + i]), gain_step));
                V::transpose_through([&](int j) { return V::loadu(in[j] + 2 * f0); },
                                     [&](int k, F v) {
                                         if constexpr (Gain == section_on) v = V::mul(v, g[k / 2]);
                                         if constexpr (Gain == section_mixed)
                                             v = V::select(gain_mask, V::mul(v, g[k / 2]), v);
                                         V::store(square + k * W, v);
                                     });
            } else {
                // Locals: a store into the chunk might write the members as
                // far as the compiler knows, which made it read them and
                // compute the gain again for each channel.
                const F start = gain_start, step = gain_step;
                const V::M lanes = gain_mask;
                V::transpose_rows(in, 2 * f0, [&](int k, F v) {
                    if constexpr (Gain != section_off) {
                        const F g = V::add(start, V::mul(V::set1(frame_numbers.at[f0 + k / 2]), step));
                        if constexpr (Gain == section_on) v = V::mul(v, g);
                        if constexpr (Gain == section_mixed) v = V::select(lanes, V::mul(v, g), v);
                    }
                    V::store(square + k * W, v);
                });
            }
        }
        if (f0 != c0 + n) move_in_part(c0, n, f0);
    }

    // ---- the 64-bit build's moves out ------------------------------------
    // The same operations as move_out with fewer around them: a full direct
    // batch's square added from the registers its transpose leaves.

    // Chooses out_square for the batch's aux pairs and meters.
    void aim_wide_out() {
        for (int j = 1; j < W; ++j)
            if (job.destination[j] != job.destination[j - 1]) new_destination |= 1u << j;
        for (int k = 0; k < sends.count; ++k) {
            const int a = sends.pairs[k];
            aux_left[k] = job.aux[2 * a];
            aux_right[k] = job.aux[2 * a + 1];
            for (int j = 0; j < W; ++j)
                if (job.send_pairs[j] >> a & 1u) send_lanes[k] |= 1u << j;
        }
        if (job.measure)
            aim_wide_out_sends<true>();
        else
            aim_wide_out_sends<false>();
    }
    template <bool Measure> void aim_wide_out_sends() {
        if (sends.every) {
            switch (sends.count) {
            case 0: out_square = &Run::wide_out<0, true, Measure>; return;
            case 1: out_square = &Run::wide_out<1, true, Measure>; return;
            case 2: out_square = &Run::wide_out<2, true, Measure>; return;
            case 3: out_square = &Run::wide_out<3, true, Measure>; return;
            default: out_square = &Run::wide_out<4, true, Measure>; return;
            }
        }
        switch (sends.count) {
        case 1: out_square = &Run::wide_out<1, false, Measure>; return;
        case 2: out_square = &Run::wide_out<2, false, Measure>; return;
        case 3: out_square = &Run::wide_out<3, false, Measure>; return;
        default: out_square = &Run::wide_out<4, false, Measure>; return;
        }
    }

    // One lane-major square of a full direct batch through the fader (and
    // the meters), transposed in registers, and added lane after lane to
    // the destinations and aux pairs: add_square's additions in its order.
    template <int N, bool Every, bool Measure> [[gnu::noinline]] void wide_out(const float *square, int f0) {
        F r[W];
#pragma GCC unroll 16
        for (int k = 0; k < W; ++k) {
            const F index = V::set1(frame_numbers.at[f0 + k / 2]);
            r[k] = V::mul(V::load(square + k * W), V::add(fader_start[k % 2], V::mul(index, fader_step[k % 2])));
            if (Measure) peak[k % 2] = V::max(V::abs(r[k]), peak[k % 2]);
        }
        V::transpose(r);
        const F frame = V::add(V::set1(frame_numbers.at[f0]), V::iota_pairs());
        // Locals: a store into a destination must not make the compiler
        // read these again.
        const uint32_t changes = new_destination;
        float *const *destination = job.destination;
        F aux_sum[N > 0 ? N : 1];
        for (int k = 0; k < N; ++k)
            aux_sum[k] = V::interleave(V::hloadu(aux_left[k] + f0), V::hloadu(aux_right[k] + f0));
        float *d = destination[0] + 2 * f0;
        F sum = V::loadu(d);
#pragma GCC unroll 16
        for (int j = 0; j < W; ++j) {
            if (changes >> j & 1u) {
                V::storeu(d, sum);
                d = destination[j] + 2 * f0;
                sum = V::loadu(d);
            }
            sum = V::add(sum, r[j]);
            for (int k = 0; k < N; ++k) {
                const F g = V::add(V::set1(sends.gains[k][0][j]), V::mul(frame, V::set1(sends.gains[k][1][j])));
                const F added = V::add(aux_sum[k], V::mul(r[j], g));
                aux_sum[k] =
                    Every ? added
                          : V::select(V::mask_from_bits((send_lanes[k] >> j & 1u) ? ~0u : 0u), added, aux_sum[k]);
            }
        }
        V::storeu(d, sum);
        for (int k = 0; k < N; ++k) {
            V::H left, right;
            V::split(aux_sum[k], left, right);
            V::hstoreu(aux_left[k] + f0, left);
            V::hstoreu(aux_right[k] + f0, right);
        }
    }

    // Frame f of the chunk, channel ch, through the running sections with
    // the shared histories `hist`, in place.
    [[gnu::always_inline]] void shared_frame(F (&hist)[RS + 1][2], int f, int ch) {
        F x = V::load(row(0, f, ch));
        if constexpr (R > 0) {
#pragma GCC unroll 3
            for (int k = 0; k < R; ++k) {
                F y = section(c[k], hist[k + 1][0], hist[k + 1][1], x, hist[k][0], hist[k][1]);
                if (C::mode(k) == section_mixed) y = V::select(mask[k], y, x);
                hist[k][1] = hist[k][0];
                hist[k][0] = x;
                x = y;
            }
            hist[R][1] = hist[R][0];
            hist[R][0] = x;
        }
        V::store(row(0, f, ch), x);
    }

    // The running sections over frames `start` .. n - 1 (the 32-bit
    // build), from area 0 into area R.
    void section_passes(int start, int n) {
        if constexpr (R > 0)
            narrow::sections<R, C::mode(0), C::mode(1), C::mode(2)>(area[0], area_floats, c, mask, h, start, n);
    }

    // The sections over the chunk's n frames (the first two of the block
    // with each section's own state). The shared histories are copied into
    // locals for the frame loop so that they stay in registers.
    template <bool First> void filter(int n) {
        int f = 0;
        if (First) {
            const int own = n < 2 ? n : 2;
            for (; f < own; ++f)
                for (int ch = 0; ch < 2; ++ch) {
                    F x = V::load(row(0, f, ch));
                    own_step(x, ch);
                    V::store(row(result, f, ch), x);
                }
            if (own < 2) return;
            share();
        }
        if constexpr (!V::fuse_channels) {
            section_passes(f, n);
            return;
        }
        F hist[2][RS + 1][2];
#pragma GCC unroll 2
        for (int ch = 0; ch < 2; ++ch)
#pragma GCC unroll 4
            for (int k = 0; k <= R; ++k) {
                hist[ch][k][0] = h[ch][k][0];
                hist[ch][k][1] = h[ch][k][1];
            }
        for (; f < n; ++f) {
            shared_frame(hist[0], f, 0);
            shared_frame(hist[1], f, 1);
        }
#pragma GCC unroll 2
        for (int ch = 0; ch < 2; ++ch)
#pragma GCC unroll 4
            for (int k = 0; k <= R; ++k) {
                h[ch][k][0] = hist[ch][k][0];
                h[ch][k][1] = hist[ch][k][1];
            }
    }

    // The chunk's frames through the fader into the lanes' output blocks,
    // or straight into their destinations and aux pairs.
    void move_out(int c0, int n) {
        int f0 = c0;
        for (; f0 + P <= c0 + n; f0 += P) {
            const float *square = row(result, f0 - c0, 0);
            if constexpr (V::fuse_channels)
                if (out_square) {
                    (this->*out_square)(square, f0);
                    continue;
                }
            // Frame numbers from memory, from one pointer: with a frame
            // index per row the 32-bit build kept each index on the stack.
            const float *frame = frame_numbers.at + f0;
            auto load = [&](int k) { return fader(V::load(square + k * W), frame[k / 2], k % 2); };
            if (!job.direct) {
                V::transpose_through(load, [&](int j, F v) { V::storeu(out[j] + 2 * f0, v); });
                continue;
            }
            alignas(64) float lanes[W * W];
            auto to_lanes = [&](int j, F v) { V::store(lanes + j * W, v); };
            if (job.measure) {
                // Locals: the peaks as members were stored after every row.
                F left = peak[0], right = peak[1];
                V::transpose_through(
                    [&](int k) {
                        const F v = load(k);
                        F &p = k % 2 ? right : left;
                        p = V::max(V::abs(v), p);
                        return v;
                    },
                    to_lanes);
                peak[0] = left;
                peak[1] = right;
            } else
                V::transpose_through(load, to_lanes);
            add_square(job, lanes, f0, sends);
        }
        if (f0 == c0 + n) return;
        const int count = c0 + n - f0;
        float *square = row(result, f0 - c0, 0);
        F rows[W];
        for (int k = 0; k < 2 * count; ++k) {
            rows[k] = fader(V::load(square + k * W), frame_numbers.at[f0 + k / 2], k % 2);
            V::store(square + k * W, rows[k]);
        }
        if (job.direct && job.measure) measure(rows, count);
        finish_part(job, square, f0, count);
    }

    void block() {
        const int frames = job.frames;
        peak[0] = peak[1] = V::set1(0.0f);
        for (int c0 = 0; c0 < frames; c0 += chunk_frames) {
            const int n = frames - c0 < chunk_frames ? frames - c0 : chunk_frames;
            if (gain_mode == section_off)
                move_in<section_off>(c0, n);
            else if (gain_mode == section_on)
                move_in<section_on>(c0, n);
            else
                move_in<section_mixed>(c0, n);
            if (c0 == 0)
                filter<true>(n);
            else
                filter<false>(n);
            move_out(c0, n);
        }
        // The states after the block, of every running section.
        for (int k = 0; k < R; ++k) {
            const int sec = C::order[k];
            for (int ch = 0; ch < 2; ++ch) {
                if (frames >= 2) {
                    x1[ch][k] = h[ch][k][0];
                    x2[ch][k] = h[ch][k][1];
                    y1[ch][k] = h[ch][k + 1][0];
                    y2[ch][k] = h[ch][k + 1][1];
                }
                V::store(job.state[sec][ch][0], x1[ch][k]);
                V::store(job.state[sec][ch][1], x2[ch][k]);
                V::store(job.state[sec][ch][2], y1[ch][k]);
                V::store(job.state[sec][ch][3], y2[ch][k]);
            }
        }
        if (job.direct && job.measure) {
            V::store(job.peaks[0], peak[0]);
            V::store(job.peaks[1], peak[1]);
        }
    }
};

template <int Low, int Mid, int High> void run(lanes::LaneJob &job) { Run<Low, Mid, High>(job).block(); }

struct Kernel {
    template <int Low, int Mid, int High> static void run(lanes::LaneJob &job) { squares::run<Low, Mid, High>(job); }
};

} // namespace squares

// The stereo-lane EQ and fader, square by square.
void eq_and_fader(lanes::LaneJob &job) { run_by_section_modes<squares::Kernel>(job); }
