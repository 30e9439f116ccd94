// The mix at 44.1 kHz with 256-frame blocks, 64 tracks (tests/engine/
// mix_scene.h): scene A (three EQ sections on every track, moving level and
// pan, two aux sends, 16 tracks on each of two groups, meters on) and scene
// B (the same with distortion), each
//   - through the machine's own process_stereo (fast path; the machine has
//     no window, so its meters are off),
//   - through mix_block with meters on and measuring, on the fast path
//     (the kernel process_stereo picks) and on the reference path,
//   - as a plain loop of the same arithmetic, one track after another
//     (update, gain stage, EQ section by section, fader, sends, bus,
//     groups, master), the baseline.
// Every figure includes copying the next input block into each track's
// intake block. After the runs a summary prints nanoseconds per
// track-frame, the share of one core that real time needs (block time over
// 256 / 44100 s) and the baseline's time over each figure.
#include "engine/atan_single.h"
#include "engine/mix.h"
#include "engine/mix_internal.h"
#include "engine/mix_scene.h"
#include "engine/strip_dsp.h"
#include "filter_floor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace corvane {
namespace {

constexpr int frames = 256;
constexpr double track_frames = 64.0 * frames;

// The plain loop: the arithmetic of one block of the scene as
// straightforward scalar code, one strip after another, each frame through
// gain, the three sections and the fader for both channels, then its post-
// fader sends and its bus. (The scene has no fades, delays or pre-fader
// sends, so the loop has none either.)
float plain_strip(MixerMachine &m, ChannelStrip &s, float *block, float *destination, bool gain) {
    const GainPlan g = plan_gain(s, frames);
    const FaderPlan f = plan_fader(s, frames);
    bool active[3];
    float c[3][5], st[3][2][4];
    for (int k = 0; k < 3; ++k) {
        active[k] = section_active(s, k);
        const Biquad &q = strip_section(s, k);
        for (int v = 0; v < 5; ++v) c[k][v] = q.coef[v];
        for (int v = 0; v < 4; ++v) {
            st[k][0][v] = q.state_left[v];
            st[k][1][v] = q.state_right[v];
        }
    }
    lanes::SendTap taps[4];
    const int tap_count = mix_detail::send_taps(m, s, frames, taps);
    float peak = 0.0f;
    for (int i = 0; i < frames; ++i) {
        const float fi = static_cast<float>(i);
        float out[2];
        for (int ch = 0; ch < 2; ++ch) {
            float x = block[2 * i + ch];
            if (gain) {
                const float b = g.start + fi * g.step;
                x = g.distortion ? (atan_single(b * x + g.d) + g.e) * g.r : x * b;
            }
            for (int k = 0; k < 3; ++k) {
                if (!active[k]) continue;
                float *z = st[k][ch];
                const float y = c[k][0] * z[2] + c[k][1] * z[3] + c[k][2] * x + c[k][3] * z[0] + c[k][4] * z[1];
                z[3] = z[2];
                z[1] = z[0];
                z[2] = y;
                z[0] = x;
                x = y;
            }
            out[ch] = x * (ch == 0 ? f.left_start + fi * f.left_step : f.right_start + fi * f.right_step);
        }
        for (int t = 0; t < tap_count; ++t) {
            const float a = taps[t].start + fi * taps[t].step;
            taps[t].left[i] += out[0] * a;
            taps[t].right[i] += out[1] * a;
        }
        destination[2 * i] += out[0];
        destination[2 * i + 1] += out[1];
        const float l = std::fabs(out[0]), r = std::fabs(out[1]);
        peak = l > peak ? l : peak;
        peak = r > peak ? r : peak;
    }
    for (int k = 0; k < 3; ++k) {
        if (!active[k]) continue;
        Biquad &q = strip_section(s, k);
        for (int v = 0; v < 4; ++v) {
            q.state_left[v] = st[k][0][v];
            q.state_right[v] = st[k][1][v];
        }
        s.filters_clear = false;
    }
    return peak;
}

bool plain_block(test::MixScene &scene, float *output) {
    MixerMachine &m = *scene.machine;
    std::memset(output, 0, sizeof(float) * 2 * frames);
    for (bool &w : m.aux_written) w = false;
    m.master_level.advance(frames);
    for (int t = 0; t < m.track_count; ++t) update_strip(m.tracks[t], frames);
    bool used[group_count] = {};
    for (int t = 0; t < m.track_count; ++t) {
        ChannelStrip &s = m.tracks[t];
        float *destination = output;
        if (s.output >= 1) {
            const int g = s.output - 1;
            if (!used[g]) std::memset(m.group_bus[g], 0, sizeof m.group_bus[g]);
            used[g] = true;
            destination = &m.group_bus[g][0][0];
        }
        benchmark::DoNotOptimize(meter_level(plain_strip(m, s, scene.pointers[t], destination, true)));
    }
    for (int g = 0; g < group_count; ++g) {
        ChannelStrip &s = m.groups[g];
        update_strip(s, frames);
        if (!used[g]) continue;
        float *bus = &m.group_bus[g][0][0];
        float processed[frames * 2] = {};
        benchmark::DoNotOptimize(meter_level(plain_strip(m, s, bus, processed, false)));
        for (int i = 0; i < frames; ++i) {
            m.group_out[g][0][i] = processed[2 * i] / 32768.0f;
            m.group_out[g][1][i] = processed[2 * i + 1] / 32768.0f;
        }
        mix_into(processed, output, frames, false);
    }
    for (int i = 0; i < aux_channel_count; ++i)
        for (int k = 0; k < frames; ++k)
            m.aux_buffers[i][k] = m.aux_written[i] ? m.aux_buffers[i][k] * 3.0517578e-05f : 0.0f;
    float g = static_cast<float>(m.master_level.block_start);
    const float step = (static_cast<float>(m.master_level.current) - g) / frames;
    for (int i = 0; i < frames; ++i) {
        output[2 * i] *= g;
        output[2 * i + 1] *= g;
        g += step;
    }
    return true;
}

enum class Path { process_stereo, mix_block, plain, intake_only };

const char *kernel_name(MixKernel k) {
    switch (k) {
    case MixKernel::reference: return "reference";
    case MixKernel::sse2: return "sse2";
    case MixKernel::avx2: return "avx2";
    case MixKernel::avx512: return "avx512";
    }
    return "?";
}

void run(benchmark::State &state, bool distortion, Path path, MixKernel kernel) {
    test::MixScene scene(distortion);
    std::vector<float> output(2 * frames);
    int64_t next_tick = 0, frame = 0;
    for (auto _ : state) {
        if (frame >= next_tick) {
            scene.tick();
            next_tick += test::scene_samples_per_tick;
        }
        scene.fill_inputs(frames);
        frame += frames;
        bool signal = false;
        switch (path) {
        case Path::process_stereo:
            signal = scene.machine->process_stereo(scene.pointers, output.data(), frames, 2);
            break;
        case Path::mix_block:
            signal = mix_block(*scene.machine, scene.pointers, output.data(), frames, scene.meters.sink(), kernel);
            break;
        case Path::plain:
            signal = plain_block(scene, output.data());
            break;
        case Path::intake_only:
            break;
        }
        benchmark::DoNotOptimize(signal);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_track_frame"] =
        benchmark::Counter(track_frames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The kernels alone, per track-frame: the EQ and fader of full batches
// (64 tracks in batches of the kernel's width), the gain stage, one aux
// pair, and adding a block into a bus.
void kernel_part(benchmark::State &state, MixKernel kind, int part) {
    const lanes::Kernels &k = mix_kernel_table(kind);
    static lanes::LaneJob job;
    static float blocks[max_tracks][frames * 2];
    static float outs[max_tracks][frames * 2];
    static float bus[frames * 2], left[frames], right[frames];
    test::Noise n(3);
    for (auto &b : blocks)
        for (float &v : b) v = 10000.0f * n.next();
    job.frames = frames;
    for (int j = 0; j < lanes::max_width; ++j)
        for (int s = 0; s < 3; ++s) {
            const float c[5] = {1.9f, -0.91f, 1.01f, -1.9f, 0.9f};
            for (int i = 0; i < 5; ++i) job.coef[s][i][j] = c[i];
        }
    for (int s = 0; s < 3; ++s) job.section_lanes[s] = 0xffff;
    for (int j = 0; j < lanes::max_width; ++j) {
        job.fader[0][j] = 1.0f;
        job.fader[2][j] = 1.0f;
    }
    GainPlan gain{false, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (auto _ : state) {
        for (int t = 0; t < max_tracks; t += (part == 0 ? k.width : 1)) {
            if (part == 0) {
                job.lanes = k.width;
                for (int j = 0; j < k.width; ++j) {
                    job.input[j] = blocks[t + j];
                    job.output[j] = outs[t + j];
                }
                if (k.eq_and_fader) k.eq_and_fader(job);
                for (int s = 0; s < 3; ++s)
                    for (int c = 0; c < 2; ++c)
                        for (int v = 0; v < 4; ++v)
                            for (int j = 0; j < lanes::max_width; ++j) job.state[s][c][v][j] = 0.0f;
            } else if (part == 1) {
                k.gain_stage(gain, blocks[t], outs[t], frames);
            } else if (part == 2) {
                const lanes::SendTap tap{left, right, 0.5f, 1e-4f};
                k.route_and_send(blocks[t], nullptr, false, &tap, 1, frames);
            } else {
                k.mix_into(blocks[t], bus, frames, true);
            }
        }
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_track_frame"] =
        benchmark::Counter(track_frames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The EQ's arithmetic floor (filter_floor.h) in lanes of `width`.
void filter_floor(benchmark::State &state, int width) {
    constexpr int steps = 256;
    for (auto _ : state) benchmark::DoNotOptimize(bench::filter_floor_steps(width, steps));
    state.counters["ns_per_track_frame"] = benchmark::Counter(
        steps * 1.0 * width, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void register_all() {
    for (int width : {8, 16})
        if (bench::filter_floor_available(width))
            benchmark::RegisterBenchmark((std::string("Floor/") + (width == 8 ? "avx2" : "avx512") + "/eq_arithmetic").c_str(),
                                         filter_floor, width);
    for (MixKernel kind : {MixKernel::sse2, MixKernel::avx2, MixKernel::avx512}) {
        if (!mix_kernel_available(kind)) continue;
        const std::string name = kind == MixKernel::sse2 ? "sse2" : kind == MixKernel::avx2 ? "avx2" : "avx512";
        const char *parts[] = {"eq_and_fader", "gain_stage", "send", "mix_into"};
        for (int p = 0; p < 4; ++p)
            benchmark::RegisterBenchmark(("Kernel/" + name + "/" + parts[p]).c_str(), kernel_part, kind, p);
    }
    for (int scene = 0; scene < 2; ++scene) {
        const bool distortion = scene == 1;
        const std::string name = distortion ? "SceneB" : "SceneA";
        benchmark::RegisterBenchmark((name + "/plain_loop").c_str(), run, distortion, Path::plain,
                                     MixKernel::reference);
        for (MixKernel k : {MixKernel::reference, MixKernel::sse2, MixKernel::avx2, MixKernel::avx512})
            if (mix_kernel_available(k))
                benchmark::RegisterBenchmark((name + "/mix_block_meters_" + kernel_name(k)).c_str(), run, distortion,
                                             Path::mix_block, k);
        benchmark::RegisterBenchmark((name + "/process_stereo_" + kernel_name(best_mix_kernel())).c_str(), run,
                                     distortion, Path::process_stereo, best_mix_kernel());
    }
    benchmark::RegisterBenchmark("Intake/copy_only", run, false, Path::intake_only, MixKernel::reference);
}

// Keeps each benchmark's time per block for the summary: the median of
// the repetitions when there are several, else the single run.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.error_occurred) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Iteration || median)
                seconds_per_block[r.run_name.str()] = r.GetAdjustedRealTime() * 1e-9;
        }
    }
    std::map<std::string, double> seconds_per_block; // real time per iteration
};

// Nanoseconds per track-frame of a benchmark in the summary: a block of 64
// tracks, or for a floor 256 frames of twice its width in tracks.
double ns_per_track_frame(const std::string &name, double seconds) {
    if (name.rfind("Floor/", 0) == 0) return seconds * 1e9 / (256.0 * (name.find("avx512") != std::string::npos ? 16 : 8));
    return seconds * 1e9 / track_frames;
}

void print_summary(const SummaryReporter &reporter) {
    double intake = 0.0;
    for (const auto &[name, seconds] : reporter.seconds_per_block)
        if (name == "Intake/copy_only") intake = ns_per_track_frame(name, seconds);
    std::printf("\n%-40s %12s %12s %12s %10s\n", "per 256-frame block of 64 tracks", "ns/track-fr", "less intake",
                "core share", "vs plain");
    for (const char *scene : {"SceneA", "SceneB", "Intake", "Floor"}) {
        double plain = 0.0;
        for (const auto &[name, seconds] : reporter.seconds_per_block)
            if (name == std::string(scene) + "/plain_loop") plain = seconds;
        for (const auto &[name, seconds] : reporter.seconds_per_block) {
            if (name.rfind(scene, 0) != 0) continue;
            const double ns = ns_per_track_frame(name, seconds);
            const bool floor = name.rfind("Floor/", 0) == 0;
            const double share = ns * track_frames * 1e-9 / (frames / 44100.0);
            std::printf("%-40s %12.3f %12.3f %11.1f%% %9.2fx\n", name.c_str(), ns, floor ? ns : ns - intake,
                        100.0 * share, plain > 0.0 ? plain / seconds : 0.0);
        }
    }
    std::printf("(less intake: without the copy of each block into the intake buffers that every scene figure\n"
                " includes; Floor: the EQ's multiplications and additions alone, free of any recursion's wait)\n");
}

} // namespace
} // namespace corvane

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    corvane::register_all();
    corvane::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    corvane::print_summary(reporter);
    benchmark::Shutdown();
    return 0;
}
