// Fixtures of the window tests: a machine stand-in (FakeHost) that holds
// value blocks and records what the window asks of it, a small skin built
// in memory with every piece at a known place, and a window drawing into a
// plain buffer.
//
// The small skin (all sizes in pixels):
//   parts panel 10 wide; part 0 rows 0-19 (hideable, button 4x4 at (1, 2)),
//   part 1 rows 20-49 (not hideable);
//   track strip 20 wide: Pan knob (5 frames, 6x6) at (2, 2), EqMidFreq
//   knob (65 frames, 3x3) at (13, 2), Level slider (track 4x20, handle 4x5:
//   travel 14) at (10, 22), meter 2x20 at (16, 22), Mode buttons 4x4 at
//   (2, 40) value 1 and (6, 40) value 2, dock button 3x3 at (15, 44), name
//   label (1, 46)-(12, 50);
//   group strip 15 wide: Pan knob at (2, 2), Level slider at (5, 22), meter
//   at (12, 22), Mode buttons at (2, 40) and (6, 40), dock at (11, 44);
//   master strip 12 wide: Level slider at (2, 22), meters at (7, 22) and
//   (9, 22), dock at (8, 44);
//   scrollbar (arrows 16x16, tile 5x16, thumb 20x16), dock and left
//   borders 2 wide.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "skin/skin_description.h"
#include "window/headless_shell.h"
#include "window/mixer_window.h"

namespace corvane::test {

// A parameter change the window asked the host for.
struct ParameterChange {
    int32_t kind, strip, parameter, value;
    bool operator==(const ParameterChange &o) const {
        return kind == o.kind && strip == o.strip && parameter == o.parameter && value == o.value;
    }
};

class FakeHost final : public WindowHost {
public:
    FakeHost();

    int32_t tracks = 4;
    int32_t channel = 0;
    uint8_t global[78] = {};
    uint8_t track[64][23] = {};
    char names[2][64][20] = {}; // [0] groups, [1] tracks
    std::vector<std::pair<int32_t, uint32_t>> midi;
    bool unavailable = false;
    std::string skin;
    std::string title = "Mixer";
    // set_parameter and queue_parameter_change, in order; `on_set` runs in
    // each set_parameter call.
    std::vector<ParameterChange> sets, queued;
    std::function<void()> on_set;
    bool no_words = false;       // describe_value answers null
    const char *words = nullptr; // describe_value answers this when set

    // Every field to its no-value (as the host does before each row).
    void no_values();
    void set(StripKind kind, int32_t index, int32_t slot, int32_t value);

    int32_t track_count() const override { return tracks; }
    const uint8_t *global_values() const override { return global; }
    const uint8_t *track_values(int32_t t) const override { return track[t]; }
    int32_t midi_channel() const override { return channel; }
    void midi_out(int32_t device, uint32_t message) override { midi.emplace_back(device, message); }
    void strip_name(int32_t kind, int32_t index, char *out) const override;
    const char *describe_value(int32_t parameter, int32_t value, char *buffer) override;
    void set_parameter(int32_t kind, int32_t strip, int32_t parameter, int32_t value) override {
        sets.push_back(ParameterChange{kind, strip, parameter, value});
        if (on_set) on_set();
    }
    void queue_parameter_change(int32_t kind, int32_t strip, int32_t parameter, int32_t value) override {
        queued.push_back(ParameterChange{kind, strip, parameter, value});
    }
    const char *machine_name() override { return title.c_str(); }
    void *owner_window() const override { return nullptr; }
    const char *skin_path() const override { return skin.c_str(); }
    bool window_unavailable() const override { return unavailable; }
    void set_window_unavailable(bool u) override { unavailable = u; }
};

// A frame of one colour, and one whose every pixel differs (colour + x + 256 y).
SkinImage solid(int32_t width, int32_t height, uint32_t pixel);
SkinImage pattern(int32_t width, int32_t height, uint32_t base);

// Colours of the small skin's frames.
uint32_t knob_colour(int32_t frame);
uint32_t freq_colour(int32_t frame);
constexpr uint32_t slider_track_colour = 0xff303030u;
constexpr uint32_t slider_handle_colour = 0xffc0c0c0u;
constexpr uint32_t meter_unlit_colour = 0xff000010u;
constexpr uint32_t meter_lit_colour = 0xff00f000u;
constexpr uint32_t button_off_colour = 0xff200000u;
constexpr uint32_t button_on_colour = 0xffff0000u;

SkinDescription small_skin();

// Index of a named graphic in the skin (for tests that change one).
int32_t graphic_index(const SkinDescription &skin, const std::string &name);

// A window over the small skin (or another) drawing into its own buffer.
class WindowBench {
public:
    explicit WindowBench(SkinDescription skin = small_skin(), int32_t tracks = 4);

    // Sizes the buffer (client size) and lays out and draws everything.
    void draw_all(int32_t width = 0, int32_t height = 0);
    uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    // True when every pixel of the rectangle has this value.
    bool all(const Rect &r, uint32_t pixel) const;

    FakeHost host;
    SkinDescription skin;
    std::unique_ptr<MixerWindow> window;
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
};

// Makes the window open on the headless shell (the Windows build's own
// shell would open a real window) and returns that shell.
HeadlessShell &headless(MixerWindow &window);

// A window opened on the headless shell, without a refresh thread unless
// asked for.
struct OpenWindow {
    explicit OpenWindow(SkinDescription skin = small_skin(), int32_t tracks = 4, bool thread = false,
                        int32_t screen_width = 0);
    ~OpenWindow();
    HeadlessShell &shell() const { return *static_cast<HeadlessShell *>(window->shell()); }

    FakeHost host;
    SkinDescription skin;
    std::unique_ptr<MixerWindow> window;
};

} // namespace corvane::test
