// corvane-skin render: the mixer window as it would look, drawn headless by
// the window's own renderer, written as a PNG.
#include "commands.h"
#include "window_scene.h"

#include <cstdlib>

namespace corvane::skintool {
namespace {

// Passed to the skin loader as an opaque context pointer. It must outlive the load call, because
// collect casts that pointer back and appends to it.
struct MessageList {
    std::vector<std::string> lines;
};

void collect(void *context, const char *text, const char *caption) {
    // Either pointer may be null here and then counts as empty text, since building a std::string
    // from a null pointer is undefined. Caption "Skin" with text "no file" becomes "Skin: no
    // file".
    static_cast<MessageList *>(context)->lines.push_back(std::string(caption ? caption : "") + ": " +
                                                         (text ? text : ""));
}

// Accepts a whole decimal number within low to high, both included, and leaves out untouched on
// failure. Callers must keep the range within int32_t, because the cast does not check it.
bool number(const std::string &text, int64_t low, int64_t high, int32_t &out) {
    char *end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // Empty text needs its own test, as strtoll would give 0 with nothing left over. "12x" fails
    // because end stops at the x, and a number too long for long long comes back clamped, so the
    // range test refuses it.
    if (text.empty() || !end || *end || v < low || v > high) return false;
    out = int32_t(v);
    return true;
}

// Returns the exit status 2, so a parsing branch can report and leave in one statement.
int usage(std::FILE *err, const std::string &why) {
    std::fprintf(err, "corvane-skin render: %s\n", why.c_str());
    std::fprintf(err,
                 "usage: corvane-skin render SKIN -o OUT.png [--tracks N] [--song SONG_DATA] [--set NAME=VALUE ...]\n"
                 "       [--width W]"
                 " [--hide PART] [--dock STRIP] [--undock STRIP] [--bind STRIP:SLOT] [--name STRIP=TEXT]\n"
                 "       [--meters LEVELS ...] [--scroll PIXELS]\n");
    return 2;
}

} // namespace

int run_render(const Arguments &arguments, std::FILE *out, std::FILE *err) {
    std::string skin_path, output;
    Scene scene;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string &a = arguments[i];
        // Moves i past the value it takes, so the loop does not read that value as an option. At
        // the end of the list it returns false and leaves the target as it was.
        auto value = [&](std::string &to) {
            if (i + 1 >= arguments.size()) return false;
            to = arguments[++i];
            return true;
        };
        std::string v;
        if (a == "-o" || a == "--out") {
            if (!value(output)) return usage(err, "-o needs a file name");
        } else if (a == "--tracks") {
            if (!value(v) || !number(v, 2, 64, scene.tracks)) return usage(err, "--tracks takes 2 to 64");
        } else if (a == "--set") {
            // A missing value and a missing "=" both end as npos, so one test covers them.
            // "Master=-600" splits at 6 into the name "Master" and the number -600.
            const size_t eq = value(v) ? v.find('=') : std::string::npos;
            int32_t n = 0;
            // This range only bounds the number. Whether the parameter exists and takes the value
            // is decided later, in SceneHost::set.
            if (eq == std::string::npos || !number(v.substr(eq + 1), -1000000, 1000000, n))
                return usage(err, "--set takes NAME=VALUE (names as in the song script: Master, G2-Pan, 0.Level)");
            scene.parameters.emplace_back(v.substr(0, eq), n);
        } else if (a == "--width") {
            if (!value(v) || !number(v, 1, 100000, scene.width))
                return usage(err, "--width takes a client width in pixels");
        } else if (a == "--hide") {
            int32_t part = 0;
            if (!value(v) || !number(v, 0, 9, part)) return usage(err, "--hide takes a part number 0 to 9");
            scene.hidden_parts.push_back(part);
        } else if (a == "--dock" || a == "--undock") {
            StripName s;
            if (!value(v) || !parse_strip(v, s))
                return usage(err, a + " takes a strip: master, G1 to G4, or a track number");
            (a == "--dock" ? scene.docked : scene.undocked).push_back(s);
        } else if (a == "--bind") {
            StripName s;
            int32_t slot = 0;
            const size_t colon = value(v) ? v.find(':') : std::string::npos;
            // The npos test must stay first, because the substr calls rely on a real colon. "G2:0"
            // gives group index 1 and slot 0.
            if (colon == std::string::npos || !parse_strip(v.substr(0, colon), s) ||
                !number(v.substr(colon + 1), 0, 15, slot))
                return usage(err, "--bind takes STRIP:SLOT (the control slot, 0 Level ... 15 Distortion)");
            scene.bound.emplace_back(s, slot);
        } else if (a == "--name") {
            StripName s;
            const size_t eq = value(v) ? v.find('=') : std::string::npos;
            // The master is refused because render_scene keeps names for groups and tracks only,
            // and a master entry would land in the name of track 0.
            if (eq == std::string::npos || !parse_strip(v.substr(0, eq), s) || s.kind == StripKind::master)
                return usage(err, "--name takes STRIP=TEXT (a group G1-G4 or a track number)");
            scene.names.emplace_back(s, v.substr(eq + 1));
        } else if (a == "--song") {
            std::string why;
            if (!value(v)) return usage(err, "--song takes a song data file");
            // Song names are appended to the same list as --name entries and the last entry for a
            // strip wins, so a --name must follow --song to replace a name from the song.
            if (!load_song(v, scene, why)) {
                std::fprintf(err, "corvane-skin render: %s\n", why.c_str());
                return 1;
            }
        } else if (a == "--meters") {
            std::string why;
            // Each --meters adds one interval, and render_scene refreshes the meters once per
            // interval, in argument order.
            scene.meters.emplace_back();
            if (!value(v) || !parse_meters(v, scene.meters.back(), why))
                return usage(err, why.empty() ? "--meters takes LEVELS" : why);
        } else if (a == "--scroll") {
            if (!value(v) || !number(v, 0, 1000000, scene.scroll)) return usage(err, "--scroll takes pixels");
        } else if (skin_path.empty() && !a.empty() && a[0] != '-') {
            // Only the first free-standing argument becomes the skin path. A second one falls
            // through to the unknown argument message.
            skin_path = a;
        } else {
            return usage(err, "unknown argument " + a);
        }
    }
    if (skin_path.empty() || output.empty()) return usage(err, "a skin and -o OUT.png are needed");

    MessageList messages;
    std::unique_ptr<SkinDescription> skin = load_skin_description(skin_path.c_str(), collect, &messages);
    // Messages are printed whether or not the skin loaded, so warnings about a usable skin show up
    // too.
    for (const std::string &m : messages.lines) std::fprintf(err, "corvane-skin render: the skin says %s\n", m.c_str());
    if (!skin) {
        std::fprintf(err, "corvane-skin render: %s does not load (see corvane-skin check)\n", skin_path.c_str());
        return 1;
    }
    Picture picture;
    std::string why;
    if (!render_scene(*skin, scene, picture, why)) {
        std::fprintf(err, "corvane-skin render: %s\n", why.c_str());
        // A scene that cannot be drawn as asked exits with 2, like a usage error. Files that
        // cannot be loaded or written exit with 1.
        return 2;
    }
    if (!write_picture_png(picture, output)) {
        std::fprintf(err, "corvane-skin render: cannot write %s\n", output.c_str());
        return 1;
    }
    std::fprintf(out, "%s: %d x %d pixels, %d tracks\n", output.c_str(), int(picture.width), int(picture.height),
                 int(scene.tracks));
    return 0;
}

} // namespace corvane::skintool
