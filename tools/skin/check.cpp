/*
 * Loads a skin with the console's loader and turns the outcome into listing lines and problems.
 * While the loader runs, its messages and a collector's record of file and control references
 * gather in the checker; later steps join the two, so that a bare message can name the objects
 * that caused it. Those steps therefore make sense only after the load. A skin that loads is then
 * measured against the height its parts add up to, and the command's exit code follows from
 * whether a problem was recorded.
 */
#include "check.h"

#include "archive_damage.h"
#include "commands.h"
#include "skin_references.h"

#include "skin/skin_archive.h"
#include "skin/skin_description.h"
#include "skin/zip_archive.h"

#include <cstdarg>
#include <cstdio>
#include <set>

namespace corvane::skintool {
namespace {

struct Message {
    std::string text, caption;
};

// The loader's message callback: context is the vector to append to. Null strings become empty
// ones, because a std::string must not be built from a null pointer.
void collect_message(void *context, const char *text, const char *caption) {
    static_cast<std::vector<Message> *>(context)->push_back({text ? text : "", caption ? caption : ""});
}

std::string format(const char *pattern, ...) __attribute__((format(printf, 1, 2)));
// The printf attribute makes the compiler check arguments against the pattern, hence the int and
// unsigned casts at the calls. Text beyond 1023 characters is cut off.
std::string format(const char *pattern, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

// The table's name for an id on a strip whose control names begin with
// `prefix` ('t', 'g' or 'm'); ids 0..15 are shared by the three strips.
const char *control_name(int32_t id, char prefix) {
    // Without a row for the strip's own prefix, the last row with this id supplies the name; an id
    // absent from the table gives "?".
    const char *fallback = "?";
    for (size_t i = 0; i < control_id_count; ++i) {
        if (control_ids[i].id != id) continue;
        if (id >= control_dock || control_ids[i].name[0] == prefix) return control_ids[i].name;
        fallback = control_ids[i].name;
    }
    return fallback;
}

std::string size_text(const SkinImage &image) {
    return image.has_image() ? format("%dx%d", int(image.width), int(image.height)) : std::string("none");
}

// Why a graphic cannot be drawn as its kind, or "" when it can.
std::string graphic_fault(const SkinGraphic &g) {
    // Each case tests the frame count before it indexes frames, so frames[0] and frames[1] exist
    // wherever sizes are compared. The first fault found is the one returned.
    const size_t n = g.frames.size();
    auto frames = [n](size_t need, const char *what) {
        return format("has %u frame%s; %s needs at least %u", unsigned(n), n == 1 ? "" : "s", what, unsigned(need));
    };
    switch (g.kind) {
    case GraphicKind::none: return "has no known type, it draws nothing";
    case GraphicKind::knob:
        if (n < 2) return frames(2, "a knob");
        break;
    case GraphicKind::slider:
        if (n < 2) return frames(2, "a slider (track and handle)");
        // Travel is track height minus handle height minus 1 and must be at least 1: in a track of
        // 100 rows a handle of 98 leaves 1 and passes, one of 99 leaves 0 and is reported. The
        // 64-bit subtraction lets a handle taller than its track come out negative.
        if (int64_t(g.frames[0].height) - g.frames[1].height - 1 < 1)
            return format("handle of %d rows leaves no travel in a track of %d rows", int(g.frames[1].height),
                          int(g.frames[0].height));
        if (g.frames[1].width > g.frames[0].width)
            return format("handle (%d wide) is wider than its track (%d wide)", int(g.frames[1].width),
                          int(g.frames[0].width));
        break;
    case GraphicKind::button:
        if (n < 2) return frames(2, "a button (off and on)");
        break;
    case GraphicKind::vumeter:
        if (n < 2) return frames(2, "a meter (unlit and lit)");
        if (g.frames[0].height != g.frames[1].height)
            return format("meter frames have different heights (%d and %d)", int(g.frames[0].height),
                          int(g.frames[1].height));
        if (g.frames[1].width < g.frames[0].width)
            return format("lit frame (%d wide) is narrower than the unlit one (%d wide)", int(g.frames[1].width),
                          int(g.frames[0].width));
        break;
    case GraphicKind::scrollbar:
        if (n < 4) return frames(4, "a scrollbar (arrows, track, thumb)");
        break;
    case GraphicKind::dockborder:
    case GraphicKind::leftborder:
        if (n < 1) return frames(1, "a border");
        break;
    }
    // Last resort for whatever the drawing code's own test rejects and the cases above did not
    // name; it comes after them so that the more exact reason wins.
    if (!graphic_drawable(g)) {
        if (g.kind == GraphicKind::scrollbar)
            return "cannot be drawn: arrows must be 16x16, the track 16 rows, the thumb at least 17x16";
        return "cannot be drawn as its kind";
    }
    return "";
}

// Which graphics a control draws with: the dock button a button, the
// meters a meter, the parameter controls a knob, a slider or a button.
bool kind_suits(GraphicKind kind, int32_t id) {
    if (id == control_dock) return kind == GraphicKind::button;
    if (id == control_vu || id == control_vu_right) return kind == GraphicKind::vumeter;
    return kind == GraphicKind::knob || kind == GraphicKind::slider || kind == GraphicKind::button;
}

// Serves one check: run() moves the report out on each return path, so a second call on the same
// object would start from leftovers.
class Checker {
public:
    explicit Checker(const std::string &path) : path_(path) {}

    SkinReport run() {
        std::unique_ptr<SkinArchive> archive = open_skin_archive(path_.c_str());
        if (!archive) {
            problem("nothing at " + path_);
            return std::move(report_);
        }
        // The casts tell which kind of archive was opened. A ZIP archive without a reader or
        // without entries is reported here, but the run goes on to the tests below.
        auto *zip = dynamic_cast<ZipSkinArchive *>(archive.get());
        bool directory = dynamic_cast<DirectorySkinArchive *>(archive.get()) != nullptr;
        line("skin " + path_ + (directory ? " (directory)" : " (ZIP file)"));
        if (!directory && zip && (!zip->zip() || zip->zip()->entries().empty()))
            problem(path_ + " is neither a directory nor a ZIP file with members");
        // The root cause first, once: the members it lost follow.
        if (!directory) {
            std::string damage = zip_damage(path_);
            if (!damage.empty()) problem(damage);
        }
        if (!archive->exists("gfxindex.cfg")) {
            problem("no gfxindex.cfg in the skin");
            return std::move(report_);
        }
        // Tested apart from exists() so that a member which is listed but cannot be extracted is
        // not reported as absent.
        if (!archive->read("gfxindex.cfg")) {
            problem("gfxindex.cfg cannot be read");
            return std::move(report_);
        }
        // What the loader reads, as it reads it.
        ReferenceCollector collector(refs_);
        // The loader is given the path, not the archive opened above, which stays open for the
        // reports below. Its messages land in messages_ and the references it meets in refs_; both
        // must be filled before the report functions run.
        std::unique_ptr<SkinDescription> skin =
            load_skin_description(path_.c_str(), collect_message, &messages_, &collector);
        if (!refs_.parsed)
            problem(refs_.parse_error.empty() ? "gfxindex.cfg cannot be read"
                                              : "gfxindex.cfg cannot be parsed: " + refs_.parse_error);
        // These run before the test for a null skin, so a skin that fails to load still gets its
        // missing files and bad controls listed.
        report_messages(*archive);
        report_undecodable(*archive);
        report_unknown_controls();
        if (!skin) {
            problem("the skin does not load: the track object is missing or has width 0");
            return std::move(report_);
        }
        report_.loaded = true;
        describe(*skin);
        return std::move(report_);
    }

private:
    void line(const std::string &text) { report_.lines.push_back(text); }
    // Several paths can produce the same sentence, for instance two messages about one missing
    // file. Only the first is kept, and the order of discovery is preserved.
    void problem(const std::string &text) {
        if (seen_.insert(text).second) report_.problems.push_back(text);
    }

    void report_messages(SkinArchive &archive) {
        // The caption decides what the text means: a file name in the first case, a graphic's name
        // in the second. The comparison is exact, so these strings must match the loader's
        // captions; any other message is passed on word for word.
        for (const Message &m : messages_) {
            if (m.caption == "Could not find file") {
                if (archive.exists(m.text))
                    problem("file " + m.text + " cannot be read (damaged member)" + owners(m.text));
                else
                    problem("missing file " + m.text + owners(m.text));
            } else if (m.caption == "Could not find gfx") {
                bool located = false;
                for (const ControlReference &c : refs_.controls) {
                    // A control whose graphic was declared ahead of it is not at fault, even if it
                    // uses the same name as one that is. Of two controls naming "knob1", one
                    // before and one after its declaration, only the former is reported.
                    if (c.gfx != m.text || c.gfx_declared_before) continue;
                    located = true;
                    problem("control " + c.object + "/" + c.name + " names unknown graphic " + c.gfx +
                            (refs_.declared(c.gfx) ? " (it is declared after the control)" : ""));
                }
                // Keeps the message from being lost when no recorded control accounts for it.
                if (!located) problem("a control names unknown graphic " + m.text);
            } else {
                problem("loader message \"" + m.caption + "\": " + m.text);
            }
        }
    }

    // Lists who refers to a file, ready to append to a sentence: owners a and b give " (a, b)",
    // and no owner gives an empty string.
    std::string owners(const std::string &file) const {
        std::string out;
        for (const FileReference &r : refs_.files)
            if (r.file == file) out += (out.empty() ? " (" : ", ") + r.owner;
        return out.empty() ? out : out + ")";
    }

    // Decodes the referenced images a second time, because a failed decode has to be told apart
    // from a missing file. Messages from this pass go to a throwaway list, so they do not reach
    // report_messages.
    void report_undecodable(SkinArchive &archive) {
        std::vector<Message> ignored;
        SkinLoadContext context{archive, collect_message, &ignored};
        std::set<std::string> done;
        for (const FileReference &r : refs_.files) {
            // Each file is tried once however many objects share it; absent ones are skipped,
            // since the missing file wording belongs to report_messages.
            if (!done.insert(r.file).second || !archive.exists(r.file)) continue;
            SkinImage image;
            load_skin_image(context, r.file, image);
            if (image.has_image()) continue;
            // The extension is looked for anywhere in the name and in lower case only, so
            // "KNOB.TGA" gets this message.
            if (r.file.find(".tga") == std::string::npos && r.file.find(".png") == std::string::npos)
                problem("image " + r.file + " is named neither .tga nor .png, so it is not decoded" + owners(r.file));
            else if (archive.read(r.file))
                problem("image " + r.file + " does not decode" + owners(r.file));
        }
    }

    void report_unknown_controls() {
        for (const ControlReference &c : refs_.controls) {
            // An entry called "name" is exempt from all the tests below, including the one for
            // missing attributes.
            if (c.name == "name") continue;
            // The order of the tests matters: an entry with missing attributes is reported as such
            // before its name is looked up, and control_fits is asked only about ids that the
            // lookup found. One entry yields at most one problem here.
            if (c.name.empty() || c.gfx.empty() || !c.has_x || !c.has_y)
                problem("control " + c.object + "/" + (c.name.empty() ? "?" : c.name) +
                        " lacks name, gfx, x or y and is ignored");
            else if (lookup_control_id(c.name) < 0)
                problem("control " + c.object + "/" + c.name + " is not a known control name and is ignored");
            else if (!control_fits(c.object, lookup_control_id(c.name)))
                problem("control " + c.object + "/" + c.name + " is not a control of a " + c.object +
                        " strip and is ignored");
        }
    }

    void describe(const SkinDescription &skin) {
        line(format("colours bgcolor=0x%06x ttcolor0=0x%06x ttcolor1=0x%06x vupeakheight=%d", unsigned(skin.bgcolor),
                    unsigned(skin.ttcolor0), unsigned(skin.ttcolor1), int(skin.vupeakheight)));
        for (const SkinGraphic &g : skin.graphics) {
            line(format("graphic %s %s, %u frame%s, %dx%d", g.name.c_str(), graphic_kind_name(g.kind),
                        unsigned(g.frames.size()), g.frames.size() == 1 ? "" : "s", int(g.width), int(g.height)));
            std::string fault = graphic_fault(g);
            if (!fault.empty()) problem("graphic " + g.name + " (" + graphic_kind_name(g.kind) + ") " + fault);
        }
        // Prints the border's line and also returns the graphic, null when there is none, so the
        // height tests further down can use it.
        auto border = [&](const char *what, int32_t position) {
            const SkinGraphic *g = graphic_at(skin, position);
            line(std::string(what) + " " + (g ? g->name : std::string("none")));
            return g;
        };
        border("scrollbar", skin.scrollbar_graphic);
        const SkinGraphic *dock = border("dockborder", skin.dockborder_graphic);
        const SkinGraphic *left = border("leftborder", skin.leftborder_graphic);

        int stacked = 0; // heights are limited to skin_coordinate_limit, ten parts fit an int
        line(format("parts panel width %d, background %s, %d part%s", int(skin.parts_width),
                    size_text(skin.parts_background).c_str(), int(skin.part_count), skin.part_count == 1 ? "" : "s"));
        for (int32_t k = 0; k < skin.part_count; ++k) {
            // stacked holds the heights of the parts above this one, so it is also this part's y.
            // Parts 100 and 60 rows high sit at 0 and 100 and leave stacked at 160. Hideable parts
            // count like the others.
            const SkinPart &p = skin.parts[k];
            const SkinGraphic *button = graphic_at(skin, p.graphic);
            std::string text = format("part %d height %d at y %d", int(k), int(p.height), int(stacked));
            if (p.hide)
                text += format(", hideable, button %s at (%d,%d)", button ? button->name.c_str() : "none", int(p.x),
                               int(p.y));
            line(text);
            // The missing button must be handled first, as the next branch dereferences the
            // pointer.
            if (p.hide && !button)
                problem(format("part %d is hideable but has no hide button graphic", int(k)));
            else if (p.hide && !hide_button_drawable(*button))
                problem(
                    format("part %d: hide button %s needs two frames (shown, hidden)", int(k), button->name.c_str()));
            stacked += p.height;
        }
        // parts_count comes from the collected references and part_count from the loaded skin, so
        // surplus nodes show up only in this comparison.
        if (refs_.parts_count > max_skin_parts)
            problem(format("%d part nodes; only the first %d are used", refs_.parts_count, int(max_skin_parts)));

        // Called only once the loop has finished, when stacked is the full height. An image
        // exactly that high passes, and a negative height is ignored.
        auto tall_enough = [&](const std::string &what, int32_t height) {
            if (height >= 0 && height < stacked)
                problem(format("%s is %d rows, shorter than the stacked parts (%d rows)", what.c_str(), int(height),
                               int(stacked)));
        };
        if (skin.parts_background.has_image()) tall_enough("parts background", skin.parts_background.height);
        // A border without frames is left out here, because graphic_fault already reports it.
        if (dock && !dock->frames.empty()) tall_enough("dock border " + dock->name, dock->height);
        if (left && !left->frames.empty()) tall_enough("left border " + left->name, left->height);

        // The type strings do double duty: they key the background lookup in refs_, and their
        // first letters t, g and m are the prefixes control_name expects. The master strip passes
        // false, so no name label is listed for it.
        describe_object(skin, "track", skin.track, true, stacked);
        describe_object(skin, "globaltrack", skin.globaltrack, true, stacked);
        describe_object(skin, "mastertrack", skin.mastertrack, false, stacked);
        size_t controls =
            skin.track.controls.size() + skin.globaltrack.controls.size() + skin.mastertrack.controls.size();
        report_.summary = format("%u graphics, %u controls, %d parts", unsigned(skin.graphics.size()),
                                 unsigned(controls), int(skin.part_count));
    }

    void describe_object(const SkinDescription &skin, const char *type, const SkinObject &o, bool named, int stacked) {
        std::string text =
            format("object %s width %d, background %s, %u control%s", type, int(o.width),
                   size_text(o.background).c_str(), unsigned(o.controls.size()), o.controls.size() == 1 ? "" : "s");
        const NameLabel &l = o.label;
        if (named && (l.x2 > l.x1 || !l.font.empty()))
            text += format(", name label (%d,%d)-(%d,%d) font \"%s\" size %d rgb 0x%06x", int(l.x1), int(l.y1),
                           int(l.x2), int(l.y2), l.font.c_str(), int(l.size), unsigned(l.rgb));
        line(text);
        // Complains only when no background was referenced at all. One that was named but did not
        // load is left to the file and image reports, which avoids a second problem for one cause.
        if (o.width > 0 && !o.background.has_image() && !refs_.has_background(type))
            problem(std::string("object ") + type + " has no background image");
        if (o.background.has_image()) {
            if (o.background.height < stacked)
                problem(format("object %s background is %d rows, shorter than the stacked parts (%d rows)", type,
                               int(o.background.height), int(stacked)));
            if (o.background.width < o.width)
                problem(format("object %s background is %d wide, narrower than the strip (%d)", type,
                               int(o.background.width), int(o.width)));
        }
        for (const ControlBinding &c : o.controls) {
            const SkinGraphic *g = graphic_at(skin, c.graphic);
            std::string row = format("control %s %s (id %d) graphic %s", type, control_name(c.id, type[0]), int(c.id),
                                     g ? g->name.c_str() : "none");
            if (g) row += format(" (%s)", graphic_kind_name(g->kind));
            row += format(" at (%d,%d) part %d", int(c.x), int(c.y), int(c.part));
            // The value is printed only for button graphics on ids below control_dock; the dock
            // button and controls drawn otherwise are listed without it.
            if (g && g->kind == GraphicKind::button && c.id < control_dock) row += format(" value %d", int(c.value));
            line(row);
            // A control without a graphic is not judged here, since there is no kind to compare.
            if (g && !kind_suits(g->kind, c.id))
                problem(format("control %s %s draws nothing: a %s graphic does not suit it", type,
                               control_name(c.id, type[0]), graphic_kind_name(g->kind)));
        }
    }

    std::string path_;
    SkinReport report_;
    SkinReferences refs_;
    std::vector<Message> messages_;
    std::set<std::string> seen_;
};

} // namespace

SkinReport check_skin(const std::string &path) { return Checker(path).run(); }

// Problems go to the normal output together with the listing; the error stream carries only the
// usage line. The exit code is 1 for any problem, even when the skin loaded.
int run_check(const Arguments &arguments, std::FILE *out, std::FILE *err) {
    if (arguments.size() != 1) {
        std::fprintf(err, "usage: corvane-skin check SKIN\n");
        return 2;
    }
    SkinReport report = check_skin(arguments[0]);
    for (const std::string &l : report.lines) std::fprintf(out, "%s\n", l.c_str());
    for (const std::string &p : report.problems) std::fprintf(out, "problem: %s\n", p.c_str());
    std::fprintf(out, "summary: %s, %u problem%s\n", report.loaded ? report.summary.c_str() : "the skin does not load",
                 unsigned(report.problems.size()), report.problems.size() == 1 ? "" : "s");
    return report.problems.empty() ? 0 : 1;
}

} // namespace corvane::skintool
