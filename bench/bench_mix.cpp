// The mix at 44.1 kHz with 256-frame blocks, 64 tracks (tests/engine/
// mix_scene.h): scene A (three EQ sections on every track, moving level and
// pan, two aux sends, 16 tracks on each of two groups, meters on) and scene
// B (the same with distortion), each
//   - through the machine's own process_stereo (fast path; the machine has
//     no window, so its meters are off),
//   - through mix_block with meters on and measuring, on the fast path
//     (the kernel process_stereo picks) and on the reference path,
//   - as the plain scalar loop of plain_mix.h, the baseline (the summary
//     says whether it gave the reference path's bits).
// Every figure includes copying the next input block into each track's
// intake block. After the runs a summary prints nanoseconds per
// track-frame, the share of one core that real time needs (block time over
// 256 / 44100 s) and the baseline's time over each figure.
#include "engine/dsp/strip_dsp.h"
#include "engine/mix.h"
#include "engine/mix_internal.h"
#include "engine/mix_scene.h"
#include "filter_floor.h"
#include "plain_mix.h"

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

bool plain_block(test::MixScene &scene, float *output) {
    bench::plain_mix_block(*scene.machine, scene.pointers, output, frames);
    return true;
}

// Whether the plain loop gives the reference path's bits (output, aux
// channels, group outputs) over `blocks` blocks of a scene: the ratios
// against it compare the same work.
bool plain_loop_matches(bool distortion, int blocks) {
    test::MixScene plain(distortion), reference(distortion);
    std::vector<float> out_plain(2 * frames), out_reference(2 * frames);
    int64_t next_tick = 0, frame = 0;
    for (int i = 0; i < blocks; ++i) {
        if (frame >= next_tick) {
            plain.tick();
            reference.tick();
            next_tick += test::scene_samples_per_tick;
        }
        frame += frames;
        plain.fill_inputs(frames);
        reference.fill_inputs(frames);
        bench::plain_mix_block(*plain.machine, plain.pointers, out_plain.data(), frames);
        mix_block(reference.machine->console, nullptr, reference.pointers, out_reference.data(), frames,
                  reference.meters.sink(), MixKernel::reference);
        const ConsoleState &p = plain.machine->console, &r = reference.machine->console;
        if (std::memcmp(out_plain.data(), out_reference.data(), sizeof(float) * out_plain.size()) != 0 ||
            std::memcmp(p.aux_buffers, r.aux_buffers, sizeof p.aux_buffers) != 0 ||
            std::memcmp(p.group_out, r.group_out, sizeof p.group_out) != 0)
            return false;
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
            signal = mix_block(scene.machine->console, nullptr, scene.pointers, output.data(), frames,
                               scene.meters.sink(), kernel);
            break;
        case Path::plain: signal = plain_block(scene, output.data()); break;
        case Path::intake_only: break;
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
            benchmark::RegisterBenchmark(
                (std::string("Floor/") + (width == 8 ? "avx2" : "avx512") + "/eq_arithmetic").c_str(), filter_floor,
                width);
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
    if (name.rfind("Floor/", 0) == 0)
        return seconds * 1e9 / (256.0 * (name.find("avx512") != std::string::npos ? 16 : 8));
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
    for (bool distortion : {false, true})
        std::printf("%s plain loop gives the reference path's bits over 200 blocks: %s\n",
                    distortion ? "SceneB" : "SceneA", plain_loop_matches(distortion, 200) ? "yes" : "NO");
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
