// The EQ sections and the fader of stereo lanes through a lane-major work
// area of the whole block (frame, channel, lane), for the instruction sets
// with 4 and 8 lanes: their 16 (64-bit build) or 8 (32-bit build) vector
// registers hold the states of the running sections but not also a square
// of W/2 frames, so the block moves in (through the linear input gain),
// runs section by section skewed by a frame each (filter_pass in
// lanes_eq_impl.h), and moves out (through the fader) into the output
// blocks. With AVX-512's 32 registers the squares of lanes_square_impl.h
// are faster; in 4 or 8 lanes they were slower, and so was adding straight
// into the destinations (measured), so these kernels do neither. Included
// by lanes_sse2.cpp and lanes_avx2.cpp after lanes_eq_impl.h (same
// namespace, same target).

namespace area {

// The moves between the strips' interleaved blocks and the work area, in
// squares of W / 2 frames (W rows of W floats): the way in through the
// linear input gain (frame i times start + i * step, both channels), the
// way out through the fader (frame i of channel c times start + i * step).
struct Moves {
    static constexpr int frames_per_square = W / 2;
    lanes::LaneJob &job;
    const float *in[W];
    float *out[W];
    F start[2], step[2];
    F gain_start, gain_step;
    V::M gain_mask;
    int gain_mode; // a SectionMode: the gain on no lane, every lane, some

    explicit Moves(lanes::LaneJob &j) : job(j) {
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

// Both channels through the work area.
template <int Low, int Mid, int High> void run(lanes::LaneJob &job) {
    Moves moves(job);
    moves.load_all();
    if constexpr (V::fuse_channels) {
        filter_pass<2, false, Low, Mid, High>(job, job.buffer, 2 * W, 0);
    } else {
        filter_pass<1, false, Low, Mid, High>(job, job.buffer, 2 * W, 0);
        filter_pass<1, false, Low, Mid, High>(job, job.buffer + W, 2 * W, 1);
    }
    moves.store_all();
}

struct Kernel {
    template <int Low, int Mid, int High> static void run(lanes::LaneJob &job) { area::run<Low, Mid, High>(job); }
};

} // namespace area

// The stereo-lane EQ and fader through the work area.
void eq_and_fader(lanes::LaneJob &job) { run_by_section_modes<area::Kernel>(job); }
