// The EQ sections and the fader of the mono lanes (the groups) where only 8
// vector registers exist: the 32-bit build's SSE2 and AVX2 (lanes_eq_impl.h
// includes this header before filter_mono; same vector type V, same
// target).
//
// There filter_pass's histories do not fit the registers, and the
// recursions wait on their own spilled values. Here every running section
// advances frame by frame and writes its outputs to an area of its own in
// the unused part of the job's buffer; only each section's last output
// stays in a register, and its y2 and the input history x1 and x2 come back
// from the areas as operands. The lead section reads the buffer itself,
// whose frame f - 2 is then free for the faded result of that frame.
//
// Each section computes, per lane, y = c0*y1 + c1*y2 + c2*x + c3*x1 + c4*x2
// left to right, as the scalar form in strip_dsp.cpp does (section_y), a
// lane whose section does not run passes x on, and the fader multiplies
// frame f by start + f * step, as in filter_pass.

// Whether the areas fit the buffer: one per running section behind the
// frames of the lanes.
constexpr bool narrow_mono = sizeof(void *) == 4 && 4 * max_block_frames * W <= 2 * 256 * lanes::max_width;

template <int Low, int Mid, int High> void filter_mono_narrow(lanes::LaneJob &job) {
    constexpr int modes[3] = {Low, Mid, High};
    using Sections = Chain<Low, Mid, High>;
    constexpr int R = Sections::running;
    constexpr int order[3] = {Sections::order[0], Sections::order[1], Sections::order[2]};
    constexpr int A = max_block_frames * W; // from one area to the next
    const int frames = job.frames;
    float *buffer = job.buffer;
    const F start = V::load(job.fader[0]), step = V::load(job.fader[1]);
    auto fade = [&](F y, int f) { return V::mul(y, V::add(start, V::mul(V::set1(static_cast<float>(f)), step))); };
    if constexpr (R == 0) {
        for (int f = 0; f < frames; ++f) V::store(buffer + f * W, fade(V::load(buffer + f * W), f));
        return;
    } else {
        V::M masks[3];
        F x1[3], x2[3], y1[3], y2[3]; // by running section
        for (int k = 0; k < R; ++k) {
            const int sec = order[k];
            masks[k] = V::mask_from_bits(job.section_lanes[sec]);
            x1[k] = V::load(job.state[sec][0][0]);
            x2[k] = V::load(job.state[sec][0][1]);
            y1[k] = V::load(job.state[sec][0][2]);
            y2[k] = V::load(job.state[sec][0][3]);
        }
        // The first two frames with every section's own state, into the
        // areas.
        const int first = frames < 2 ? frames : 2;
        for (int i = 0; i < first; ++i) {
            F x = V::load(buffer + i * W);
            for (int k = 0; k < R; ++k) {
                F y = section_y(job, order[k], y1[k], y2[k], x, x1[k], x2[k]);
                if (modes[order[k]] == section_mixed) y = V::select(masks[k], y, x);
                y2[k] = y1[k];
                x2[k] = x1[k];
                y1[k] = y;
                x1[k] = x;
                V::store(buffer + (k + 1) * A + i * W, y);
                x = y;
            }
        }
        F y[3] = {y1[0], y1[R > 1 ? 1 : 0], y1[R > 2 ? 2 : 0]};
        float *p = buffer + 2 * W;
        for (int f = 2; f < frames; ++f, p += W) {
            // The compiler cannot see through p from one frame to the next:
            // it would carry the values the areas hand back in registers
            // from the frames before instead, and spill them.
            asm("" : "+r"(p));
#pragma GCC unroll 3
            for (int k = 0; k < R; ++k) {
                const float *in = p + k * A;
                float *out = p + (k + 1) * A;
                const F x = k == 0 ? V::load(in) : y[k - 1];
                F s = section_y(job, order[k], y[k], V::load(out - 2 * W), x, V::load(in - W), V::load(in - 2 * W));
                if (modes[order[k]] == section_mixed) s = V::select(masks[k], s, x);
                V::store(out, s);
                y[k] = s;
            }
            V::store(p - 2 * W, fade(V::load(p + R * A - 2 * W), f - 2));
        }
        for (int k = 0; k < R; ++k) {
            const int sec = order[k];
            if (frames >= 2) {
                x1[k] = V::load(buffer + k * A + (frames - 1) * W);
                x2[k] = V::load(buffer + k * A + (frames - 2) * W);
                y1[k] = V::load(buffer + (k + 1) * A + (frames - 1) * W);
                y2[k] = V::load(buffer + (k + 1) * A + (frames - 2) * W);
            }
            V::store(job.state[sec][0][0], x1[k]);
            V::store(job.state[sec][0][1], x2[k]);
            V::store(job.state[sec][0][2], y1[k]);
            V::store(job.state[sec][0][3], y2[k]);
        }
        // The last two frames (or the only ones) are not faded yet.
        for (int f = frames < 2 ? 0 : frames - 2; f < frames; ++f)
            V::store(buffer + f * W, fade(V::load(buffer + R * A + f * W), f));
    }
}
