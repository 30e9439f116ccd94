// The mixer window drawing a skin built from the fuzz bytes (the input
// format of fuzz_skin.cpp): whatever the skin says, nothing is written
// outside the back buffer, read outside an image or divided by zero. The
// window is drawn whole at its natural width (limited) and narrower with
// the scrollbar row, scrolled, with parts hidden and strips docked, with
// controls at the ends of their ranges, meters moving and the tooltip up.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "console/parameters.h"
#include "fuzz_file.h"
#include "skin/skin_archive.h"
#include "skin/skin_description.h"
#include "skin/zip_archive.h"
#include "window/mixer_window.h"
#include "zip_writer.h"

namespace {

using namespace corvane;

// It never touches its context argument, so the caller can pass a null one.
void ignore_message(void *, const char *, const char *) {}

// Value blocks at a chosen extreme of every parameter.
class FuzzHost final : public WindowHost {
public:
    // Each track block starts one step further along the list of values in write(), so
    // neighbouring strips sit at different extremes. With pattern 4, track 0 takes 65534, track 1
    // half the maximum and track 2 the minimum. All 64 blocks are filled although only 3 tracks
    // are in use, since track_values() does not check its index.
    explicit FuzzHost(uint8_t pattern) {
        for (int p = 0; p < global_parameter_count; ++p)
            write(global_, global_value_offset(p), *parameter_spec(p), pattern);
        for (int t = 0; t < 64; ++t)
            for (int j = 0; j < track_parameter_count; ++j)
                write(track_[t], track_value_offset(j), *track_parameter_spec(j), uint8_t(pattern + t));
    }
    int32_t track_count() const override { return tracks; }
    const uint8_t *global_values() const override { return global_; }
    const uint8_t *track_values(int32_t t) const override { return track_[t]; }
    int32_t midi_channel() const override { return 0; }
    void midi_out(int32_t, uint32_t) override {}
    // Needs 20 bytes at out. The memset supplies the terminator that strncpy leaves out when it
    // stops at 19 characters. The last line then cuts the name to index % 19 characters: index 0
    // gives an empty name, index 5 gives "Track" or "Group".
    void strip_name(int32_t kind, int32_t index, char *out) const override {
        std::memset(out, 0, 20);
        std::strncpy(out, kind == 1 ? "Group name, as long" : "Track name, long one", 19);
        out[index % 19] = 0;
    }
    const char *describe_value(int32_t, int32_t, char *buffer) override {
        std::strcpy(buffer, "-12.50 dB");
        return buffer;
    }
    void set_parameter(int32_t, int32_t, int32_t, int32_t) override {}
    void queue_parameter_change(int32_t, int32_t, int32_t, int32_t) override {}
    const char *machine_name() override { return "fuzz"; }
    void *owner_window() const override { return nullptr; }
    const char *skin_path() const override { return ""; }
    bool window_unavailable() const override { return false; }
    void set_window_unavailable(bool) override {}
    int32_t tracks = 3;

private:
    // 0 and 65534 are written whatever the parameter's own range is, so the window can also meet
    // values outside it.
    static void write(uint8_t *block, int offset, const ParameterSpec &p, uint8_t pattern) {
        const int values[] = {p.minimum, p.maximum, p.default_value, 0, 65534, p.maximum / 2};
        write_packed_value(block, offset, p, values[pattern % 6]);
    }
    uint8_t global_[78] = {};
    uint8_t track_[64][23] = {};
};

void draw(const SkinDescription &skin, uint8_t pattern) {
    FuzzHost host(pattern);
    MixerWindow window(host, skin);
    window.set_track_count(3);
    // Bit k % 8 of the pattern hides part k, but only if the skin marks that part as one that can
    // be hidden. Parts 0 and 8 share a bit.
    for (int32_t k = 0; k < skin.part_count; ++k)
        window.parts[k].hidden = uint8_t((pattern >> (k % 8)) & 1) && skin.parts[k].hide;
    window.tracks[1].docked = pattern & 1;
    window.groups[2].docked = (pattern >> 1) & 1;
    window.master.docked = (pattern >> 2) & 1;
    window.mirror_binding(StripKind::track, 0, pattern % 16, 5);
    window.mirror_binding(StripKind::group, 1, pattern % 13, 5);
    window.mirror_binding(StripKind::master, 0, 0, 5);
    window.sync_from_engine();

    const int32_t natural = window.compute_natural_width();
    const int32_t content = window.compute_content_height();
    // A natural width of 800 gives passes at 800 without the scrollbar row and 200 with it. At
    // 1800 both passes (1500 and 200) have the row; at 150 both are 150 wide and neither has it.
    const int32_t width = natural < 1 ? 1 : natural > 1500 ? 1500 : natural;
    const int32_t narrow = width > 200 ? 200 : width;
    const int32_t height = content < 1 ? 1 : content > 1200 ? 1200 : content;
    for (int32_t w : {width, narrow}) {
        const bool row = w < natural;
        const int32_t h = height + (row ? 16 : 0);
        // Holds exactly w * h pixels with no slack, so a write past the last row leaves the
        // allocation. It lives for one pass only, so each pass must hand its own surface over
        // before drawing.
        std::vector<uint32_t> pixels(size_t(w) * size_t(h));
        window.content_height.store(content);
        window.scrollbar_shown.store(row ? 1 : 0);
        window.use_surface(PixelSurface{pixels.data(), w, h});
        // Runs from 37 (pattern 0) to 9472 (pattern 255) and is not limited here to the width of
        // the content.
        window.pending_scroll.store(row ? 37 * (pattern + 1) : 0);
        const Rect whole{0, 0, w, h};
        window.redraw_region(whole, true);
        for (int i = 0; i < 3; ++i) {
            window.feed_meter(0, i & 1, 32768 >> i);
            window.feed_meter(1, i, 20000);
            window.feed_meter(2, i, 32768);
            window.refresh_meters(draw_clip(whole, true));
        }
        // An empty box on the last pixel leaves the text no room to the right or below.
        window.tooltip_box = Rect{w - 1, h - 1, w - 1, h - 1};
        window.tooltip_visible = true;
        window.draw_tooltip("-12.50 dB");
        window.refresh_step();
        window.tooltip_visible = false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::string separator = "\n@@\n";
    std::vector<std::string> sections;
    // Pushes at least one section even for empty input, so sections[0] exists below.
    for (size_t start = 0;;) {
        size_t end = input.find(separator, start);
        sections.push_back(input.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + separator.size();
    }
    corvane::ZipWriter zip;
    zip.add("gfxindex.cfg", sections[0], false);
    for (size_t i = 1; i < sections.size() && i < 64; ++i) {
        const std::string &s = sections[i];
        size_t newline = s.find('\n');
        std::string name = s.substr(0, newline);
        std::string bytes = newline == std::string::npos ? std::string() : s.substr(newline + 1);
        // "~a.png" is stored deflated as "a.png". A section without a newline is all name and
        // gives an empty member.
        bool deflate = !name.empty() && name[0] == '~';
        if (deflate) name.erase(0, 1);
        zip.add(name, bytes, deflate);
    }
    // Declared before the archive, so the bytes outlive the stream that reads them.
    std::vector<uint8_t> bytes = zip.finish();
    corvane::ZipSkinArchive archive(
        std::make_unique<corvane::ZipArchive>(corvane::fuzz::memory_stream(bytes.data(), bytes.size()), "fuzz.gfx"));
    std::unique_ptr<corvane::SkinDescription> skin = corvane::load_skin_description(archive, ignore_message, nullptr);
    // The pattern is the input's last byte, which also belongs to the last section.
    if (skin) draw(*skin, size > 0 ? data[size - 1] : 0);
    return 0;
}
