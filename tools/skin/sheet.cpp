/*
 * Turns a skin into one PNG in two passes: lay_out decides every position and the final size, then
 * Sheet paints pixels at those positions. Each graphic becomes a block laid out from its own
 * origin, and Flow shifts the blocks into place on shelves. The layout holds pointers to images
 * inside the loaded skin, so the skin must stay alive and unchanged until painting ends. run_sheet
 * checks the skin first and lets the problems found decide the exit status, even when the sheet is
 * written.
 */
#include "sheet.h"

#include "check.h"
#include "commands.h"

#include "font.h"
#include "image_files.h"
#include "skin/skin_description.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace corvane::skintool {
namespace {

constexpr int margin = 10;
constexpr int row_limit = 1280;
// Separates neighbouring cells in a row and also one row from the next.
constexpr int cell_gap = 4;
constexpr int heading_height = skingen::glyph_height + 5;
constexpr int index_height = skingen::glyph_height + 3;
// The space between shelves. Blocks on the same shelf stand twice this far apart.
constexpr int block_gap = 12;

// The image is borrowed from the skin and must not be null. It may still hold no pixels, in which
// case only its label is drawn.
struct Picture {
    const SkinImage *image;
    std::string label;
    int x = 0, y = 0;
};

struct Text {
    std::string text;
    int x, y;
    uint32_t colour; // 0xRRGGBB
};

// Where everything goes; computed before any pixel is drawn.
struct Layout {
    int width = row_limit, height = 0;
    std::vector<Picture> pictures;
    std::vector<Text> texts;
};

using Items = std::vector<std::pair<const SkinImage *, std::string>>;

// One graphic's heading and frames, laid out from (0, 0) within `limit`
// pixels of width.
Layout block(const std::string &heading, const std::string &details, const Items &items, int limit) {
    // The positions here are relative to the block, and Flow::add makes them absolute.
    Layout b;
    b.texts.push_back({heading, 0, 0, 0xe2e6ea});
    int details_x = skingen::text_width(heading) + 12;
    b.texts.push_back({details, details_x, 0, 0x8a939d});
    b.width = details_x + skingen::text_width(details);
    int x = 0, y = heading_height, row_height = 0;
    for (const auto &[image, label] : items) {
        // A cell is as wide as the wider of its image and its label, so a long index under a tiny
        // frame does not run into the next cell. An empty frame still gets room for its label.
        int w = std::max(image->has_image() ? int(image->width) : 0, skingen::text_width(label));
        int h = (image->has_image() ? int(image->height) : 0) + index_height;
        // With a limit of 1260 and frames 64 wide under narrower labels, x grows by 68. The
        // nineteenth frame would start at 1224 and end at 1288, so it wraps after 18. The x > 0
        // test keeps a cell wider than the limit from leaving an empty row before it.
        if (x > 0 && x + w > limit) {
            x = 0;
            y += row_height + cell_gap;
            row_height = 0;
        }
        b.pictures.push_back({image, label, x, y});
        b.width = std::max(b.width, x + w);
        x += w + cell_gap;
        row_height = std::max(row_height, h);
    }
    // Without items this is just the heading height, so a graphic with no frames still takes up
    // its heading line.
    b.height = y + row_height;
    return b;
}

// Blocks flow left to right and wrap like words; a shelf is as tall as its
// tallest block.
struct Flow {
    Layout &sheet;
    int x = margin, y, shelf = 0;

    void add(const Layout &b) {
        // The first block on a shelf is placed whatever its width, since wrapping it would gain
        // nothing.
        if (x > margin && x + b.width > sheet.width - margin) {
            x = margin;
            y += shelf + block_gap;
            shelf = 0;
        }
        // Entries are copied by value, so shifting them leaves the block itself unchanged.
        for (Picture p : b.pictures) {
            p.x += x;
            p.y += y;
            sheet.pictures.push_back(p);
        }
        for (Text t : b.texts) {
            t.x += x;
            t.y += y;
            sheet.texts.push_back(t);
        }
        x += b.width + block_gap * 2;
        shelf = std::max(shelf, b.height);
    }
    int bottom() const { return y + shelf; }
};

Layout lay_out(const SkinDescription &skin, const std::string &path, SheetInfo &info) {
    Layout l;
    // The sheet width must be final before limit is computed and the first block is placed. An
    // image 1500 wide makes the sheet 1520 and the limit 1500, so the image fits exactly between
    // the margins.
    auto widen = [&](const SkinImage &image) {
        if (image.has_image()) l.width = std::max(l.width, int(image.width) + 2 * margin);
    };
    for (const SkinGraphic &g : skin.graphics)
        for (const SkinImage &f : g.frames) widen(f);
    for (const SkinImage *b :
         {&skin.track.background, &skin.globaltrack.background, &skin.mastertrack.background, &skin.parts_background})
        widen(*b);

    l.texts.push_back({"skin " + path, margin, margin, 0xe2e6ea});
    Flow flow{l, margin, margin + heading_height + 6};
    const int limit = l.width - 2 * margin;
    for (const SkinGraphic &g : skin.graphics) {
        Items items;
        // The addresses point into the skin's own frames, which is why g has to stay a reference.
        // A copy of the graphic would leave the layout with dangling pointers after this
        // iteration.
        for (size_t i = 0; i < g.frames.size(); ++i) items.push_back({&g.frames[i], std::to_string(i)});
        char details[96];
        // snprintf cuts the text at 95 characters if the kind name is long.
        std::snprintf(details, sizeof details, "%s  %u frame%s  %dx%d", graphic_kind_name(g.kind),
                      unsigned(g.frames.size()), g.frames.size() == 1 ? "" : "s", int(g.width), int(g.height));
        flow.add(block(g.name, details, items, limit));
        // These counters add up, so they depend on write_sheet clearing info first.
        ++info.graphics;
        info.frames += g.frames.size();
    }
    Items backgrounds;
    if (skin.track.background.has_image()) backgrounds.push_back({&skin.track.background, "track"});
    if (skin.globaltrack.background.has_image()) backgrounds.push_back({&skin.globaltrack.background, "group"});
    if (skin.mastertrack.background.has_image()) backgrounds.push_back({&skin.mastertrack.background, "master"});
    if (skin.parts_background.has_image()) backgrounds.push_back({&skin.parts_background, "parts"});
    if (!backgrounds.empty()) flow.add(block("backgrounds", "strips and parts panel", backgrounds, limit));
    l.height = flow.bottom() + margin;
    return l;
}

class Sheet {
public:
    // Every pixel starts opaque and dark, so the gaps between blocks need no drawing later.
    Sheet(int w, int h) : w_(w), h_(h), rgba_(size_t(w) * size_t(h) * 4) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) put(x, y, 0x17, 0x19, 0x1c);
    }

    void picture(const SkinImage &image, int x0, int y0) {
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                // The squares are 6 pixels wide and counted from the image's own corner: in the
                // top row, x = 5 is dark and x = 6 is light.
                uint8_t c = ((x / 6 + y / 6) & 1) ? 0x2c : 0x22; // shows transparency
                uint32_t p = image.at(x, y);
                int a = int(p >> 24);
                // Adding 127 rounds to the nearest value. Channel 200 at alpha 128 over 34 gives
                // (25600 + 4318 + 127) / 255 = 117. Alpha 255 returns the channel itself and alpha
                // 0 the checkerboard.
                auto over = [&](int channel) { return uint8_t((channel * a + c * (255 - a) + 127) / 255); };
                put(x0 + x, y0 + y, over(int(p >> 16 & 255)), over(int(p >> 8 & 255)), over(int(p & 255)));
            }
        }
    }

    void text(const Text &t) {
        skingen::TextMask mask = skingen::text_mask(t.text);
        // Pixels outside the mask are left alone, so text has no box behind it.
        for (int y = 0; y < skingen::glyph_height; ++y)
            for (int x = 0; x < mask.width; ++x)
                if (mask.set(x, y))
                    put(t.x + x, t.y + y, uint8_t(t.colour >> 16), uint8_t(t.colour >> 8), uint8_t(t.colour));
    }

    const std::vector<uint8_t> &rgba() const { return rgba_; }

private:
    void put(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        // Drawing relies on this clipping: a heading that runs past the right edge is cut here
        // instead of spilling into the next row of pixels.
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        uint8_t *p = &rgba_[(size_t(y) * size_t(w_) + size_t(x)) * 4];
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = 255;
    }

    int w_, h_;
    std::vector<uint8_t> rgba_;
};

// The loader's messages are dropped, because here only the null result decides whether the skin
// loaded.
void ignore_message(void *, const char *, const char *) {}

} // namespace

bool write_sheet(const std::string &skin_path, const std::string &png_path, SheetInfo &info, std::string &error) {
    info = {};
    std::unique_ptr<SkinDescription> skin = load_skin_description(skin_path.c_str(), ignore_message, nullptr);
    if (!skin) {
        error = "the skin at " + skin_path + " does not load (run corvane-skin check on it)";
        return false;
    }
    Layout layout = lay_out(*skin, skin_path, info);
    Sheet sheet(layout.width, layout.height);
    for (const Picture &p : layout.pictures) {
        if (p.image->has_image()) sheet.picture(*p.image, p.x, p.y);
        // The label starts 2 pixels below the image. index_height reserves the glyph height plus
        // 3, which leaves one free row under the label.
        int below = p.image->has_image() ? int(p.image->height) + 2 : 0;
        sheet.text({p.label, p.x, p.y + below, 0x8a939d});
    }
    for (const Text &t : layout.texts) sheet.text(t);

    std::vector<uint8_t> png = skingen::encode_png_rgba(layout.width, layout.height, sheet.rgba());
    // An empty encoding opens no file, so an existing PNG at that path is not truncated for
    // nothing.
    std::FILE *f = png.empty() ? nullptr : std::fopen(png_path.c_str(), "wb");
    bool ok = f && std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // because buffered bytes may only reach the disk at that point.
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        error = "cannot write " + png_path;
        return false;
    }
    info.width = layout.width;
    info.height = layout.height;
    return true;
}

int run_sheet(const Arguments &arguments, std::FILE *out, std::FILE *err) {
    if (arguments.size() != 2) {
        std::fprintf(err, "usage: corvane-skin sheet SKIN OUT.png\n");
        return 2;
    }
    SheetInfo info;
    std::string error;
    // A damaged skin still gets its sheet (it shows what is left), with a
    // warning and a failing exit code.
    const SkinReport report = check_skin(arguments[0]);
    // With 8 problems, five are printed and the line after them says "3 more".
    constexpr size_t shown = 5;
    for (size_t i = 0; i < report.problems.size() && i < shown; ++i)
        std::fprintf(err, "corvane-skin: warning: %s\n", report.problems[i].c_str());
    if (report.problems.size() > shown)
        std::fprintf(err, "corvane-skin: warning: %u more problems (corvane-skin check %s lists them all)\n",
                     unsigned(report.problems.size() - shown), arguments[0].c_str());
    if (!write_sheet(arguments[0], arguments[1], info, error)) {
        std::fprintf(err, "corvane-skin: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(out, "sheet %s: %dx%d pixels, %u graphics, %u frames%s\n", arguments[1].c_str(), info.width,
                 info.height, unsigned(info.graphics), unsigned(info.frames),
                 report.problems.empty() ? "" : " (the skin has problems: see the warnings)");
    return report.problems.empty() ? 0 : 1;
}

} // namespace corvane::skintool
