// A mixer window drawn headless from a skin, in a state described by
// numbers and names: the window's own renderer into a plain pixel buffer,
// fed through the same entry points the machine uses (value blocks and
// sync_from_engine, feed_meter, the meter refresh). `corvane-skin render`
// writes it as a PNG; the window's picture tests compare it.
//
// Single-threaded tool and test code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "skin/skin_description.h"
#include "window/mixer_window.h"

namespace corvane::skintool {

// The machine side of a drawn window: value blocks holding every
// parameter's default until set, strip names as a new console has them
// ("0", "1", ..., "Group 1" ...), the MIDI messages the window sends.
class SceneHost final : public WindowHost {
public:
    SceneHost();

    // Sets a parameter by the name the host's song script uses: "Master",
    // "G2-Pan", "0.Level" (track 0). False, with a reason, for an unknown
    // name or a value outside the parameter's range.
    bool set(const std::string &name, int32_t value, std::string &error);

    int32_t tracks = 8;
    int32_t channel = 0;
    char track_names[64][20] = {};
    char group_names[4][20] = {};
    std::vector<uint32_t> midi_sent;

    int32_t track_count() const override { return tracks; }
    const uint8_t *global_values() const override { return global_; }
    const uint8_t *track_values(int32_t track) const override { return track_[track]; }
    int32_t midi_channel() const override { return channel; }
    void midi_out(int32_t, uint32_t message) override { midi_sent.push_back(message); }
    void strip_name(int32_t kind, int32_t index, char *out) const override;
    const char *describe_value(int32_t parameter, int32_t value, char *buffer) override;
    void set_parameter(int32_t, int32_t, int32_t, int32_t) override {}
    void queue_parameter_change(int32_t, int32_t, int32_t, int32_t) override {}
    const char *machine_name() override { return "corvane"; }
    void *owner_window() const override { return nullptr; }
    const char *skin_path() const override { return ""; }
    bool window_unavailable() const override { return false; }
    void set_window_unavailable(bool) override {}

private:
    uint8_t global_[78] = {};
    uint8_t track_[64][23] = {};
};

// A strip named as on the command line: "master", "G1" to "G4", or a
// track number "0" to "63".
struct StripName {
    StripKind kind = StripKind::track;
    int32_t index = 0;
};
bool parse_strip(const std::string &text, StripName &strip);

struct MeterLevel {
    StripName strip;
    bool all = false;  // every meter
    int32_t left = 0;  // the level (the master's left)
    int32_t right = 0; // the master's right
};
// "LEVEL" for every meter, or a comma-separated list of STRIP=LEVEL
// (master=LEFT:RIGHT); levels 0-32768.
bool parse_meters(const std::string &text, std::vector<MeterLevel> &levels, std::string &error);

struct Scene {
    int32_t tracks = 8;
    std::vector<std::pair<std::string, int32_t>> parameters; // song-script names
    std::vector<int32_t> hidden_parts;
    std::vector<StripName> docked, undocked;
    // Meter levels, one list per refresh interval in order: the meters show
    // the last, the peak marks the highest (falling as peaks do).
    std::vector<std::vector<MeterLevel>> meters;
    int32_t scroll = 0; // with the scrollbar row: how far the strips are scrolled
    // Bindings to mark with the red outline: strip, control slot.
    std::vector<std::pair<StripName, int32_t>> bound;
    std::vector<std::pair<StripName, std::string>> names;
    // Bindings as a song holds them (load_song), marked on their controls.
    std::vector<MidiBinding> bindings;
    int32_t width = 0; // client width; 0: the natural width
};

struct Picture {
    std::vector<uint32_t> pixels; // 0xAARRGGBB, rows top first
    int32_t width = 0;
    int32_t height = 0;
    // Where text was written (strip names): tests compare outside them,
    // where the pixels do not depend on the font rasteriser.
    std::vector<Rect> text_boxes;
};

// Takes the strip names and the MIDI bindings of saved song data (what the
// machine saves: the input list, then the console's own state) into the
// scene, read by the machine's own readers. Parameter values are not part
// of song data (the host keeps them). False, with a reason, when the file
// cannot be read.
bool load_song(const std::string &path, Scene &scene, std::string &error);

// Draws the scene; false, with a reason, when it cannot be drawn.
bool render_scene(const SkinDescription &skin, const Scene &scene, Picture &picture, std::string &error);

// Writes the picture as an 8-bit RGB PNG (the screen ignores the top
// byte). False when it cannot be written.
bool write_picture_png(const Picture &picture, const std::string &path);

} // namespace corvane::skintool
