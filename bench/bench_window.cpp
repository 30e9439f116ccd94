// The mixer window's drawing costs, on the default skin with 64 tracks:
//   RegionRedraw      a full region redraw of a 1920 x 650 strip area (plus
//                     the scrollbar row): 16 tracks visible, the groups and
//                     the master docked, every meter lit;
//   RefreshOneKnob    a refresh turn whose controls pass repaints one knob
//                     (the meters at rest);
//   RefreshIdle       a refresh turn with nothing asked, no audio, no peaks;
//   RefreshAllMeters  a refresh turn with all 69 meter channels moving;
//   DragOneKnob       one mouse move of a knob drag: the knob repainted, the
//                     tooltip drawn with the new value, the host told (the
//                     window thread's controls work for one dragged knob;
//                     budget 20 us);
//   RefreshWhileDragging  the refresh turn after a tick during that drag:
//                     the echoed value marks nothing, the controls pass
//                     draws the tooltip again (meters still);
//   Blend*            the blend kernel against pixman's OVER operator on the
//                     same pixels: one 30 x 30 knob frame, one whole strip;
//   RefreshThreadCpu  the refresh thread's CPU time over 10 s with meters
//                     moving at the rate of 256-frame blocks and 126 bpm
//                     ticks, as a share of one core (the window on a screen
//                     1920 pixels wide);
//   RefreshThreadCpuOnScreen  the same on the platform's window (under
//                     Windows the real one), measured on the thread itself.
// Every figure is a time per call; the pixman baseline runs in the same
// process and minutes (compare the ratio, not the absolute figures).
#include "window/window_fixture.h"

#include <benchmark/benchmark.h>

#if defined(CORVANE_HAVE_PIXMAN)
#include <pixman.h>
#endif

#include <atomic>
#include <chrono>
#include <thread>
#include <time.h>

namespace corvane {
namespace {

const SkinDescription &default_skin() {
    static std::unique_ptr<SkinDescription> skin = load_skin_description(CORVANE_SKIN_ARCHIVE, nullptr, nullptr);
    if (!skin) std::abort();
    return *skin;
}

// An open window of 64 tracks, 1920 pixels of client, groups docked.
struct Console {
    // `lit`: every meter shows a level (and holds it as its peak).
    explicit Console(bool lit = true) : w(default_skin(), 64) {
        MixerWindow &win = *w.window;
        for (int g = 0; g < 4; ++g) win.set_docked(StripKind::group, g, true);
        const Rect r = w.shell().outer_rect();
        w.shell().drag_frame(
            SizingEdge::right,
            Rect{r.left, r.top, r.left + 1920 + HeadlessShell::frame_left + HeadlessShell::frame_right, r.bottom});
        win.vu_mode.store(int32_t(VuMode::click_reset));
        if (lit) feed_all(20000);
        for (int i = 0; i < 3; ++i) win.refresh_step();
    }
    void feed_all(int32_t level) {
        for (int t = 0; t < 64; ++t) w.window->feed_meter(2, t, (level + t * 300) % 32769);
        for (int g = 0; g < 4; ++g) w.window->feed_meter(1, g, level);
        w.window->feed_meter(0, 0, level);
        w.window->feed_meter(0, 1, level / 2);
    }
    test::OpenWindow w;
};

void RegionRedraw(benchmark::State &state) {
    Console c;
    MixerWindow &win = *c.w.window;
    const Rect whole{0, 0, win.client_width, win.client_height};
    for (auto _ : state) win.redraw_region(whole, true);
    state.counters["width"] = win.client_width;
    state.counters["height"] = win.client_height;
}
BENCHMARK(RegionRedraw)->Unit(benchmark::kMillisecond);

void RefreshOneKnob(benchmark::State &state) {
    Console c(false); // meters at rest: the turn is the controls pass
    MixerWindow &win = *c.w.window;
    int32_t pan = 0;
    for (auto _ : state) {
        // What a tick that moved one Pan knob leaves (sync_from_engine's
        // stores), without the scan of the value blocks.
        win.tracks[3].value[6].store(pan = (pan + 1) % 129, std::memory_order_relaxed);
        win.track_dirty[3].fetch_or(1u << 6, std::memory_order_release);
        win.redraw_request.fetch_or(redraw_controls, std::memory_order_release);
        win.refresh_step();
    }
}
BENCHMARK(RefreshOneKnob)->Unit(benchmark::kMicrosecond);

void RefreshIdle(benchmark::State &state) {
    Console c(false);
    MixerWindow &win = *c.w.window;
    // No audio, no peaks (in normal mode each channel is still redrawn once
    // every 30 turns, when its peak's age starts again).
    win.vu_mode.store(int32_t(VuMode::normal));
    for (auto _ : state) win.refresh_step();
}
BENCHMARK(RefreshIdle)->Unit(benchmark::kMicrosecond);

void RefreshAllMeters(benchmark::State &state) {
    Console c;
    MixerWindow &win = *c.w.window;
    win.vu_mode.store(int32_t(VuMode::normal));
    int32_t level = 0;
    for (auto _ : state) {
        c.feed_all(level = (level + 997) % 32769);
        win.refresh_step();
    }
}
BENCHMARK(RefreshAllMeters)->Unit(benchmark::kMicrosecond);

// A mouse event at a client point of the console's window.
PointerEvent pointer(Console &c, int32_t x, int32_t y, bool shift = false) {
    const Point o = c.w.shell().client_origin();
    PointerEvent e;
    e.client = Point{x, y};
    e.screen = Point{o.x + x, o.y + y};
    e.shift = shift;
    return e;
}

// Presses the Pan knob of track 3 and returns where: the drag then runs.
Point press_pan(Console &c) {
    MixerWindow &win = *c.w.window;
    const SkinObject &track = win.skin.track;
    for (const ControlBinding &b : track.controls) {
        if (b.id != 6) continue;
        const PartLayout &p = win.parts[b.part];
        const SkinGraphic &g = win.skin.graphics[size_t(b.graphic)];
        const Point at{win.tracks[3].x + b.x + g.width / 2, b.y + p.client_y - p.source_y + g.height / 2};
        win.on_left_button_down(pointer(c, at.x, at.y));
        if (win.drag_mode.load() != int32_t(DragMode::control)) std::abort();
        return at;
    }
    std::abort();
}

void DragOneKnob(benchmark::State &state) {
    Console c;
    MixerWindow &win = *c.w.window;
    const Point at = press_pan(c);
    int32_t dy = 0;
    for (auto _ : state) {
        dy = (dy + 7) % 120; // up and back over the whole range
        win.on_mouse_move(pointer(c, at.x, at.y - dy + 60));
        if (c.w.host.sets.size() > 4096) c.w.host.sets.clear();
    }
}
BENCHMARK(DragOneKnob)->Unit(benchmark::kMicrosecond);

void RefreshWhileDragging(benchmark::State &state) {
    Console c;
    MixerWindow &win = *c.w.window;
    const Point at = press_pan(c);
    win.vu_mode.store(int32_t(VuMode::disable)); // the peaks hold: no meter to redraw
    int32_t dy = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dy = (dy + 7) % 120;
        win.on_mouse_move(pointer(c, at.x, at.y - dy + 60));
        // The host echoes the value in the next tick.
        c.w.host.no_values();
        c.w.host.set(StripKind::track, 3, 6, win.tracks[3].value[6].load());
        win.sync_from_engine();
        c.w.host.sets.clear();
        state.ResumeTiming();
        win.refresh_step();
    }
}
BENCHMARK(RefreshWhileDragging)->Unit(benchmark::kMicrosecond);

// The same source pixels for both kernels: a knob frame (30 x 30) and the
// track strip's background (88 x 650) with a varied alpha.
struct BlendData {
    explicit BlendData(bool strip) {
        const SkinDescription &skin = default_skin();
        SkinImage image;
        if (strip) {
            image = skin.track.background;
        } else {
            for (const SkinGraphic &g : skin.graphics)
                if (g.kind == GraphicKind::knob && g.width == 30) {
                    image = g.frames[g.frames.size() / 2];
                    break;
                }
        }
        width = image.width;
        height = image.height;
        source.assign(image.pixels.get(), image.pixels.get() + size_t(width) * size_t(height));
        if (strip) // an opaque background would only take the short cut
            for (size_t i = 0; i < source.size(); ++i)
                source[i] = (source[i] & 0xffffffu) | uint32_t((i * 7) % 256) << 24;
        destination.assign(source.size(), 0xff202428u);
    }
    int32_t width = 0, height = 0;
    std::vector<uint32_t> source, destination;
};

// Arguments: 0 knob, 1 strip; the kernel (0 plain, 1 SSE2, 2 AVX2, 3
// AVX-512; the window takes the widest the processor has).
void BlendOurs(benchmark::State &state) {
    BlendData d(state.range(0) != 0);
    const BlendKernel kernel = BlendKernel(state.range(1));
    if (!blend_kernel_available(kernel)) {
        state.SkipWithError("the processor lacks this kernel's instructions");
        return;
    }
    for (auto _ : state) {
        for (int32_t y = 0; y < d.height; ++y)
            blend_row_with(kernel, d.source.data() + size_t(y) * size_t(d.width),
                           d.destination.data() + size_t(y) * size_t(d.width), d.width);
        benchmark::DoNotOptimize(d.destination.data());
    }
    static const char *const kernels[] = {"plain", "sse2", "avx2", "avx512"};
    state.SetItemsProcessed(int64_t(state.iterations()) * d.width * d.height);
    state.SetLabel(std::string(state.range(0) ? "strip 88x650 " : "knob 30x30 ") + kernels[state.range(1)]);
}
BENCHMARK(BlendOurs)->ArgsProduct({{0, 1}, {0, 1, 2, 3}});

#if defined(CORVANE_HAVE_PIXMAN)
void BlendPixmanOver(benchmark::State &state) {
    BlendData d(state.range(0) != 0);
    // pixman's a8r8g8b8 is premultiplied: the same alphas, colours scaled.
    std::vector<uint32_t> premultiplied(d.source.size());
    for (size_t i = 0; i < d.source.size(); ++i) {
        const uint32_t p = d.source[i], a = p >> 24;
        auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
        premultiplied[i] = a << 24 | scale((p >> 16) & 0xff) << 16 | scale((p >> 8) & 0xff) << 8 | scale(p & 0xff);
    }
    pixman_image_t *src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, d.width, d.height, premultiplied.data(), d.width * 4);
    pixman_image_t *dst =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, d.width, d.height, d.destination.data(), d.width * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, d.width, d.height);
        benchmark::DoNotOptimize(d.destination.data());
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    state.SetItemsProcessed(int64_t(state.iterations()) * d.width * d.height);
    state.SetLabel(state.range(0) ? "strip 88x650" : "knob 30x30");
}
BENCHMARK(BlendPixmanOver)->Arg(0)->Arg(1);
#endif

double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double process_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// What the audio thread does to a window of 64 tracks: meter levels for
// every channel once per 256-frame block, a tick with a moved knob every 20
// blocks; until `stop`. Returns the CPU seconds it took.
double feed_like_the_audio_thread(MixerWindow &win, test::FakeHost &host, const std::atomic<bool> &stop) {
    const double start = thread_seconds();
    int32_t n = 0;
    auto next = std::chrono::steady_clock::now();
    while (!stop.load()) {
        if (n % 20 == 0) { // a tick every 20 blocks, about 119 ms at 126 bpm
            host.no_values();
            host.set(StripKind::track, n % 64, 6, n % 129);
            win.sync_from_engine();
        }
        for (int t = 0; t < 64; ++t) win.feed_meter(2, t, (n * 613 + t * 977) % 32769);
        for (int g = 0; g < 4; ++g) win.feed_meter(1, g, (n * 331 + g) % 32769);
        win.feed_meter(0, 0, (n * 101) % 32769);
        win.feed_meter(0, 1, (n * 103) % 32769);
        ++n;
        next += std::chrono::microseconds(5805); // 256 frames at 44100 Hz
        std::this_thread::sleep_until(next);
    }
    return thread_seconds() - start;
}

// The refresh thread's share of one core: the process's CPU time less the
// feeding thread's and this thread's, over 10 s of wall-clock time.
void RefreshThreadCpu(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        // A screen 1920 pixels wide: the window opens narrower than its
        // natural width, with the scrollbar row.
        test::OpenWindow w(default_skin(), 64, true, 1920 + HeadlessShell::frame_left + HeadlessShell::frame_right);
        MixerWindow &win = *w.window;
        std::atomic<bool> stop{false};
        double feeder_cpu = 0;
        const double main_start = thread_seconds(), process_start = process_seconds();
        const auto wall_start = std::chrono::steady_clock::now();
        state.ResumeTiming();
        std::thread feeder([&] { feeder_cpu = feed_like_the_audio_thread(win, w.host, stop); });
        std::this_thread::sleep_for(std::chrono::seconds(10));
        stop.store(true);
        feeder.join();
        state.PauseTiming();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
        const double refresh_cpu = process_seconds() - process_start - feeder_cpu - (thread_seconds() - main_start);
        state.counters["refresh_cpu_percent"] = 100.0 * refresh_cpu / wall;
        state.counters["feeder_cpu_percent"] = 100.0 * feeder_cpu / wall;
        win.close();
        state.ResumeTiming();
    }
}
BENCHMARK(RefreshThreadCpu)->Iterations(1)->Unit(benchmark::kSecond);

// The same on the platform's own window, its refresh thread's CPU time
// taken from the thread itself: under Windows the real window (its meter
// copies go to the screen through BitBlt; run it inside Xvfb under wine,
// on a screen 1920 pixels wide), natively the headless one. This thread
// runs the window's messages meanwhile.
void RefreshThreadCpuOnScreen(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        register_window_class();
        test::FakeHost host;
        host.tracks = 64;
        MixerWindow win(host, default_skin());
        win.set_track_count(64);
        win.open();
        if (!win.refresh_thread()) {
            state.SkipWithError("the window did not open");
            return;
        }
        std::atomic<bool> stop{false};
        double feeder_cpu = 0;
        const double refresh_start = platform::thread_cpu_seconds(win.refresh_thread());
        const auto wall_start = std::chrono::steady_clock::now();
        state.ResumeTiming();
        std::thread feeder([&] { feeder_cpu = feed_like_the_audio_thread(win, host, stop); });
        while (std::chrono::steady_clock::now() - wall_start < std::chrono::seconds(10)) {
            platform::run_posted_tasks(); // the window's messages
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const double refresh_cpu = platform::thread_cpu_seconds(win.refresh_thread()) - refresh_start;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
        stop.store(true);
        feeder.join();
        state.PauseTiming();
        state.counters["refresh_cpu_percent"] = 100.0 * refresh_cpu / wall;
        state.counters["feeder_cpu_percent"] = 100.0 * feeder_cpu / wall;
        state.counters["client_width"] = win.client_width;
        win.close();
        state.ResumeTiming();
    }
}
BENCHMARK(RefreshThreadCpuOnScreen)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
} // namespace corvane

BENCHMARK_MAIN();
