/*
 * Builds a mixer scene and draws it into memory through MixerWindow, without a real window. The
 * parsers and load_song only fill in scene data. render_scene then copies that data into a
 * SceneHost, which supplies the window with values and names, and points the window at the
 * picture's pixels. Meter readings are played in after the first full redraw, because they change
 * what is already drawn. write_picture_png turns the finished pixels into a file.
 */
#include "window_scene.h"

#include "image_files.h"

#include "console/console_state.h"
#include "console/host_port.h"
#include "console/parameters.h"
#include "engine/describe_value.h"
#include "engine/song_state.h"
#include "inputs/input_records.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace corvane::skintool {
namespace {

bool same_name(const std::string &a, const char *b) {
    if (a.size() != std::strlen(b)) return false;
    // The casts matter because tolower is undefined for negative char values other than EOF.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The value may be overwritten even when the result is false, so callers must test the result
// first. Overlong numbers come back clamped by strtoll and are left to the caller's range check.
bool whole_number(const std::string &text, int64_t &value) {
    if (text.empty()) return false;
    char *end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return end && *end == 0;
}

} // namespace

SceneHost::SceneHost() {
    // Each value is written through its own spec and offset, so the blocks hold the same packed
    // form that set() writes later.
    for (int p = 0; p < global_parameter_count; ++p)
        write_packed_value(global_, global_value_offset(p), *parameter_spec(p), parameter_spec(p)->default_value);
    for (int t = 0; t < 64; ++t) {
        for (int j = 0; j < track_parameter_count; ++j)
            write_packed_value(track_[t], track_value_offset(j), *track_parameter_spec(j),
                               track_parameter_spec(j)->default_value);
        // Track names default to the index counted from 0, while groups are shown from 1: group
        // index 0 reads "Group 1".
        std::snprintf(track_names[t], sizeof track_names[t], "%d", t);
    }
    for (int g = 0; g < 4; ++g) std::snprintf(group_names[g], sizeof group_names[g], "Group %d", g + 1);
}

// Finds the spec, the block and the offset together, then checks the range and writes. Nothing is
// written on failure. "0.Level" has its dot at 1, which gives track 0 and the track parameter
// "Level", matched without regard to case.
bool SceneHost::set(const std::string &name, int32_t value, std::string &error) {
    const ParameterSpec *d = nullptr;
    uint8_t *block = nullptr;
    int offset = 0;
    const size_t dot = name.find('.');
    int64_t track = -1;
    // Only a whole number before the dot selects a track. A name with other text there is looked
    // up whole among the global parameters.
    if (dot != std::string::npos && whole_number(name.substr(0, dot), track)) {
        if (track < 0 || track >= 64) {
            error = "no track " + name.substr(0, dot);
            return false;
        }
        const std::string rest = name.substr(dot + 1);
        for (int j = 0; j < track_parameter_count && !d; ++j)
            if (same_name(rest, track_parameter_spec(j)->name)) {
                d = track_parameter_spec(j);
                block = track_[track];
                offset = track_value_offset(j);
            }
    } else {
        for (int p = 0; p < global_parameter_count && !d; ++p)
            if (same_name(name, parameter_spec(p)->name)) {
                d = parameter_spec(p);
                block = global_;
                offset = global_value_offset(p);
            }
    }
    if (!d) {
        error = "no parameter " + name;
        return false;
    }
    // The limits come from the parameter's spec and both ends are allowed.
    if (value < d->minimum || value > d->maximum) {
        error = name + " takes " + std::to_string(d->minimum) + " to " + std::to_string(d->maximum);
        return false;
    }
    write_packed_value(block, offset, *d, value);
    return true;
}

void SceneHost::strip_name(int32_t kind, int32_t index, char *out) const {
    // The masks keep the index inside 4 groups and 64 tracks. Any kind other than 1 reads a track
    // name.
    const char *from = kind == 1 ? group_names[index & 3] : track_names[index & 63];
    // Copies a fixed 20 bytes, terminator and padding included, so out must have room for all of
    // them.
    std::memcpy(out, from, 20);
}

const char *SceneHost::describe_value(int32_t parameter_index, int32_t value, char *buffer) {
    return describe_parameter_value(parameter_index, value, buffer);
}

bool parse_strip(const std::string &text, StripName &strip) {
    int64_t n = 0;
    if (same_name(text, "master")) {
        strip = StripName{StripKind::master, 0};
        return true;
    }
    // The digit counts from 1 but the stored index from 0, so "G3" becomes group 2. The size test
    // keeps "G12" from passing as G1.
    if (text.size() == 2 && (text[0] == 'G' || text[0] == 'g') && text[1] >= '1' && text[1] <= '4') {
        strip = StripName{StripKind::group, text[1] - '1'};
        return true;
    }
    if (whole_number(text, n) && n >= 0 && n < 64) {
        strip = StripName{StripKind::track, int32_t(n)};
        return true;
    }
    return false;
}

// Splits the text at commas and appends one entry per item. "master=20000:15000,G1=8000" gives the
// master left 20000 and right 15000, and group 0 a level of 8000 on both sides. On failure, the
// items read before the bad one stay in levels.
bool parse_meters(const std::string &text, std::vector<MeterLevel> &levels, std::string &error) {
    auto level_of = [&](const std::string &s, int32_t &out) {
        int64_t v = 0;
        if (!whole_number(s, v) || v < 0 || v > 32768) {
            error = "meter level \"" + s + "\" is not 0 to 32768";
            return false;
        }
        out = int32_t(v);
        return true;
    };
    size_t start = 0;
    // The <= lets an empty last item through to be refused: "5," has size 2, start becomes 2, and
    // the empty item fails as a level. Empty text fails the same way.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        MeterLevel m;
        const size_t eq = item.find('=');
        if (eq == std::string::npos) {
            // A bare level without a strip applies to the master, all groups and the tracks shown.
            m.all = true;
            if (!level_of(item, m.left)) return false;
            m.right = m.left;
        } else {
            if (!parse_strip(item.substr(0, eq), m.strip)) {
                error = "no strip \"" + item.substr(0, eq) + "\" (master, G1-G4 or a track number)";
                return false;
            }
            std::string value = item.substr(eq + 1);
            const size_t colon = value.find(':');
            if (colon != std::string::npos) {
                if (!level_of(value.substr(0, colon), m.left) || !level_of(value.substr(colon + 1), m.right))
                    return false;
            } else {
                if (!level_of(value, m.left)) return false;
                m.right = m.left;
            }
        }
        levels.push_back(m);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

namespace {

// Only the master has two channels here. Groups and tracks take the left value, and the right one
// is dropped.
void feed(MixerWindow &w, const StripName &s, int32_t left, int32_t right) {
    switch (s.kind) {
    case StripKind::master:
        w.feed_meter(0, 0, left);
        w.feed_meter(0, 1, right);
        break;
    case StripKind::group: w.feed_meter(1, s.index, left); break;
    case StripKind::track: w.feed_meter(2, s.index, left); break;
    }
}

} // namespace

namespace {

// Song data from a file; reading past its end delivers zeros, as a host's
// stream does.
class FileSong final : public DataInput {
public:
    explicit FileSong(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    void read(void *buffer, int bytes) override {
        auto *to = static_cast<uint8_t *>(buffer);
        // The position stops at the end of the data, so further reads keep giving zeros.
        for (int i = 0; i < bytes; ++i) to[i] = at_ < bytes_.size() ? bytes_[at_++] : 0;
    }

private:
    std::vector<uint8_t> bytes_;
    size_t at_ = 0;
};

// A host that offers nothing: the song's aux channels stay unconnected and a
// missing wave directory is not asked for again.
class NoHost final : public HostPort {
public:
    void set_parameter(int, int, int, int) override {}
    bool transport_playing() override { return false; }
    bool song_position(int *) override { return false; }
    const char *machine_name() override { return "corvane"; }
    void midi_out(int, uint32_t) override {}
    void aux_send(const AuxConnection &, const float *, int) override {}
    void aux_connect(AuxConnection &, int32_t) override {}
    void post_directory_question() override {}
    void choose_wave_directory() override {}
};

} // namespace

bool load_song(const std::string &path, Scene &scene, std::string &error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read song data " + path;
        return false;
    }
    // The whole file is read into memory first. Both readers below share this one stream, so their
    // order decides which bytes each one gets.
    FileSong song(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    MultiInputState inputs;
    read_input_list(song, inputs); // the machine's inputs come first
    auto console = std::make_unique<ConsoleState>();
    NoHost host;
    read_song_state(song, *console, host);
    // Names are added for all 64 tracks and 4 groups, whatever number of tracks the scene shows.
    // They go to the end of the list, so they replace names given earlier.
    for (int t = 0; t < 64; ++t) scene.names.emplace_back(StripName{StripKind::track, t}, console->tracks[t].name);
    for (int g = 0; g < 4; ++g) scene.names.emplace_back(StripName{StripKind::group, g}, console->groups[g].name);
    const BindingTable::Table &bindings = console->bindings.published();
    for (int i = 0; i < bindings.count; ++i) scene.bindings.push_back(bindings.entries[i]);
    return true;
}

// Returns false with error set when a parameter, a hidden part or the final size is refused. All
// of these tests come before the picture is touched.
bool render_scene(const SkinDescription &skin, const Scene &scene, Picture &picture, std::string &error) {
    SceneHost host;
    // Clamps to 2 to 64 even though the command line checks too, because scenes can be filled in
    // by other callers. The loops below rely on it.
    host.tracks = scene.tracks < 2 ? 2 : scene.tracks > 64 ? 64 : scene.tracks;
    // Stops at the first parameter refused, with the error text from set().
    for (const auto &[name, value] : scene.parameters)
        if (!host.set(name, value, error)) return false;
    for (const auto &[strip, name] : scene.names) {
        char *to = strip.kind == StripKind::group ? host.group_names[strip.index] : host.track_names[strip.index];
        // Clearing all 20 bytes and copying at most 19 guarantees a terminator. It also removes
        // the rest of a longer old name, which strip_name would otherwise hand on.
        std::memset(to, 0, 20);
        std::strncpy(to, name.c_str(), 19);
    }
    // The window is built after the host holds its final values and names, and it is destroyed
    // before the host.
    MixerWindow window(host, skin);
    window.set_track_count(host.tracks);
    for (int32_t part : scene.hidden_parts) {
        // The range tests must come before the lookup in skin.parts, which the part number
        // indexes.
        if (part < 0 || part >= skin.part_count || !skin.parts[part].hide) {
            error = "part " + std::to_string(part) + " cannot be hidden";
            return false;
        }
        window.parts[part].hidden = 1;
    }
    // Undocking is applied second, so a strip named in both lists ends up undocked, whatever the
    // order of the arguments.
    for (const StripName &s : scene.docked) window.strip(s.kind, s.index).docked = 1;
    for (const StripName &s : scene.undocked) window.strip(s.kind, s.index).docked = 0;
    for (const auto &[s, slot] : scene.bound) window.mirror_binding(s.kind, s.index, slot, 1);
    for (const MidiBinding &b : scene.bindings) window.mirror_binding(b);
    window.sync_from_engine();

    const int32_t natural = window.compute_natural_width();
    // A width of 0 or less means the natural width. With a natural width of 1000, asking for 800
    // brings in the scrollbar and its extra row of height, while 1200 does not.
    const int32_t width = scene.width > 0 ? scene.width : natural;
    const bool scrollbar = width < natural;
    const int32_t height = window.compute_content_height() + (scrollbar ? scrollbar_row_height : 0);
    // Multiplied as 64 bits so that the product cannot overflow. The limit is 67108864 pixels: at
    // a width of 100000, a height of 671 passes and 672 is refused.
    if (width <= 0 || height <= 0 || int64_t(width) * height > (int64_t(1) << 26)) {
        error = "the window would be " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return false;
    }
    picture.width = width;
    picture.height = height;
    // The window draws straight into this buffer, so it must have its full size before use_surface
    // and must not be resized while drawing goes on.
    picture.pixels.assign(size_t(width) * size_t(height), 0);
    window.content_height.store(window.compute_content_height());
    window.scrollbar_shown.store(scrollbar ? 1 : 0);
    window.use_surface(PixelSurface{picture.pixels.data(), width, height});
    const Rect whole{0, 0, width, height};
    // The scroll position is set before the redraw so that the first drawing can use it. Without a
    // scrollbar it has no effect.
    if (scrollbar) window.pending_scroll.store(scene.scroll < 0 ? 0 : scene.scroll);
    window.redraw_region(whole, true);
    for (const std::vector<MeterLevel> &interval : scene.meters) {
        // All entries of an interval are fed before the single refresh below, so they count as one
        // step of the meters.
        for (const MeterLevel &m : interval) {
            if (!m.all) {
                feed(window, m.strip, m.left, m.right);
                continue;
            }
            feed(window, StripName{StripKind::master, 0}, m.left, m.right);
            for (int32_t g = 0; g < 4; ++g) feed(window, StripName{StripKind::group, g}, m.left, m.left);
            // Only the tracks shown are fed here, whereas an entry naming a strip goes to that
            // strip directly.
            for (int32_t t = 0; t < host.tracks; ++t) feed(window, StripName{StripKind::track, t}, m.left, m.left);
        }
        window.refresh_meters(draw_clip(whole, true));
    }

    // The name boxes of the strips drawn.
    auto add_box = [&](StripKind kind, int32_t index) {
        const StripView &v = window.strip(kind, index);
        const NameLabel &l = kind == StripKind::group ? skin.globaltrack.label : skin.track.label;
        // A strip with an empty name gets no box.
        if (!v.name[0]) return;
        for (int32_t k = 0; k < skin.part_count; ++k) {
            const PartLayout &p = window.parts[k];
            // Finds the part whose source rows contain the top of the label, with the last row
            // excluded. A label in no part gives no box.
            if (l.y1 < p.source_y || l.y1 >= p.source_y + p.source_height) continue;
            // Moves the label from skin rows to window rows. A part from source row 100 drawn at
            // row 70 shifts by -30, so a label at 110 lands at 80.
            const int32_t shift = p.client_y - p.source_y;
            // Clipped to the picture, so a box partly outside is cut and one wholly outside is
            // left out.
            Rect box = intersect(Rect{v.x + l.x1, l.y1 + shift, v.x + l.x2, l.y2 + shift}, whole);
            if (!box.empty()) picture.text_boxes.push_back(box);
            return;
        }
    };
    for (int32_t t = 0; t < host.tracks; ++t) add_box(StripKind::track, t);
    for (int32_t g = 0; g < 4; ++g) add_box(StripKind::group, g);
    return true;
}

bool write_picture_png(const Picture &picture, const std::string &path) {
    std::vector<uint8_t> rgba(size_t(picture.width) * size_t(picture.height) * 4);
    // The top byte of each pixel is ignored and the output is opaque: 0x00336699 becomes 33 66 99
    // ff. The pixel count must equal width times height, which sizes the output.
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const uint32_t p = picture.pixels[i];
        rgba[4 * i] = uint8_t(p >> 16);
        rgba[4 * i + 1] = uint8_t(p >> 8);
        rgba[4 * i + 2] = uint8_t(p);
        rgba[4 * i + 3] = 255;
    }
    const std::vector<uint8_t> png = skingen::encode_png_rgba(picture.width, picture.height, rgba);
    // Tested before opening, so a failed encoding leaves an existing file alone.
    if (png.empty()) return false;
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Closing comes first in the expression, so the file is closed after a short write too, and a
    // failed flush counts as a failed write.
    return std::fclose(f) == 0 && written;
}

} // namespace corvane::skintool
