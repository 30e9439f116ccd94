// A small console for the mix tests, driven directly through its ramps and
// fields as the tick sets them: four tracks and the groups at unity, the
// master at 1.0, one input block per track that each block starts without.
// The tests are parameterised by the kernel: every case runs on the
// reference path and on the fastest kernel of the processor.
#pragma once

#include "engine/mix.h"
#include "engine/mix_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::test {

// A setting the strip has at once (as the first value of a ramp).
inline void now(ParamRamp &r, double v) {
    r = ParamRamp{};
    r.set_target(v);
}

class MixFixture : public ::testing::TestWithParam<MixKernel> {
protected:
    void SetUp() override {
        set_scene_timing();
        m = new MixerMachine;
        m->console.track_count = 4;
        m->console.master_level.set_target(1.0);
        for (ChannelStrip &s : m->console.tracks) set_unity(s);
        for (ChannelStrip &s : m->console.groups) {
            set_unity(s);
            s.mix = 1;
        }
        in.assign(static_cast<size_t>(max_tracks) * 512, 0.0f);
    }
    void TearDown() override { m->destroy(1); }

    // Track t gets `value` on both channels for this block.
    float *feed(int t, float left, float right) {
        float *b = &in[static_cast<size_t>(t) * 512];
        for (int i = 0; i < 256; ++i) {
            b[2 * i] = left;
            b[2 * i + 1] = right;
        }
        ptrs[t] = b;
        return b;
    }
    float *impulse(int t, int frame, int channel, float value) {
        float *b = feed(t, 0.0f, 0.0f);
        b[2 * frame + channel] = value;
        return b;
    }
    bool run(int frames = 256, const MeterFeed &f = MeterFeed{}) {
        const bool r = mix_block(m->console, nullptr, ptrs, out, frames, f, GetParam());
        for (float *&p : ptrs) p = nullptr; // the intake starts afresh every block
        return r;
    }
    bool silent_output() const {
        for (float v : out)
            if (v != 0.0f) return false;
        return true;
    }
    void mute(ChannelStrip &s) { // Mode 1 as the tick sets it
        s.fade_level = 1.0;
        s.fade_remaining = 250;
        s.fade_step = -0.004;
        s.mode = mode_mute;
    }

    MixerMachine *m = nullptr;
    std::vector<float> in;
    float *ptrs[max_tracks] = {};
    float out[512] = {};
};

// Names the two instances of a suite: the reference path and the fastest
// kernel.
inline std::string kernel_case_name(const ::testing::TestParamInfo<MixKernel> &info) {
    return info.index == 0 ? "reference" : "fastest";
}

} // namespace corvane::test
