// Reading "gfxindex.cfg" into a SkinDescription.
//
// Order in the file matters: a control or part refers only to graphics
// declared before it, and a control's part index comes from the parts read
// before it. Graphics of one name: a part's hide button takes the first, a
// control the last; both are found through an index of names kept while
// the description is built, so long hostile files cost linear time.
#include <algorithm>
#include <unordered_map>

#include "settings/config_text.h"
#include "skin/skin_archive.h"
#include "skin/skin_description.h"

namespace corvane {
namespace {

// Maps a name to the first and last position it was declared at. Names "a", "b", "a" at positions
// 0, 1, 2 give "a" the pair 0 and 2, and "b" the pair 1 and 1.
struct GraphicNames {
    std::unordered_map<std::string, std::pair<int32_t, int32_t>> positions; // first, last

    // Callers add positions in rising order: the first call for a name fixes both halves of the
    // pair, and later calls move just the second half.
    void add(const std::string &name, int32_t position) {
        auto found = positions.find(name);
        if (found == positions.end())
            positions.emplace(name, std::make_pair(position, position));
        else
            found->second.second = position;
    }
    // An undeclared name gives no_graphic, which callers must test before they index the graphics
    // with the result.
    int32_t first(const std::string &name) const {
        auto found = positions.find(name);
        return found == positions.end() ? no_graphic : found->second.first;
    }
    int32_t last(const std::string &name) const {
        auto found = positions.find(name);
        return found == positions.end() ? no_graphic : found->second.second;
    }
};

// An attribute with an empty value counts as not given, so the caller's default or earlier value
// stands.
bool present(const std::string &value) { return !value.empty(); }

// Positions and sizes from the file, limited so that the renderer's sums of
// a few of them stay far inside int32.
int32_t geometry(const std::string &value) {
    // std::clamp returns a reference, here possibly to a temporary, so the result has to leave as
    // a value. A written 2500000 becomes 1000000.
    return std::clamp(parse_decimal(value), -skin_coordinate_limit, skin_coordinate_limit);
}

// Walks the parsed nodes once, in file order, and writes straight into the description. Names are
// resolved against what has been read so far, with no second pass, so moving a step can change
// which graphic or part a control gets.
class DescriptionParser {
public:
    // Keeps references to both arguments, so they must outlive the parser.
    DescriptionParser(SkinLoadContext &context, SkinDescription &skin) : context_(context), skin_(skin) {}

    void parse(const ConfigNode &root) {
        std::string value;
        if (present(value = get(root, "bgcolor"))) skin_.bgcolor = parse_prefixed(value);
        if (present(value = get(root, "ttcolor0"))) skin_.ttcolor0 = parse_prefixed(value);
        if (present(value = get(root, "ttcolor1"))) skin_.ttcolor1 = parse_prefixed(value);
        // Unlike the colours above, which keep their start value when absent, this one is set back
        // to 2.
        value = get(root, "vupeakheight");
        skin_.vupeakheight = present(value) ? geometry_prefixed(value) : 2;

        for (int32_t i = 0; i < root.child_count; ++i) {
            std::optional<ConfigNode> node = child(root, i);
            if (!node) continue;
            std::string kind = name(*node);
            if (kind == "gfx")
                read_graphic(*node);
            else if (kind == "parts")
                read_parts(*node);
            else if (kind == "object")
                read_object(*node);
        }
    }

private:
    // Same limits as geometry(), for the attribute that is read with parse_prefixed instead of
    // parse_decimal.
    static int32_t geometry_prefixed(const std::string &value) {
        return std::clamp(parse_prefixed(value), -skin_coordinate_limit, skin_coordinate_limit);
    }

    // Collects the decoded images first and appends the graphic last, so its position is the size
    // of the list before the push. A graphic whose images all fail is still appended and can be
    // found by name, with no frames and size -1.
    void read_graphic(const ConfigNode &node) {
        SkinGraphic graphic;
        graphic.name = get(node, "name");
        if (graphic.name.empty()) return;
        if (context_.observer) context_.observer->graphic(graphic.name);
        graphic.kind = graphic_kind_of(get(node, "type"));
        for (int32_t i = 0; i < node.child_count; ++i) {
            std::optional<ConfigNode> img = child(node, i);
            if (!img || name(*img) != "img") continue;
            std::string src = get(*img, "src");
            if (src.empty()) continue;
            SkinImage frame;
            load_image(src, "graphic " + graphic.name, frame);
            // The width is still -1 when the file was missing and also when it was found but not
            // decoded. Such an image leaves no gap: if the second of three fails, the third
            // becomes frame 1.
            if (frame.width == -1) continue;
            if (graphic.width == -1) {
                graphic.width = frame.width;
                graphic.height = frame.height;
            }
            graphic.frames.push_back(std::move(frame));
        }
        int32_t position = int32_t(skin_.graphics.size());
        names_.add(graphic.name, position);
        // Copied out because the graphic is moved into the list before the kind is tested.
        GraphicKind kind = graphic.kind;
        skin_.graphics.push_back(std::move(graphic));
        // Each later graphic of the same kind replaces the position, so the last one in the file
        // wins, even if it has no frames.
        if (kind == GraphicKind::scrollbar) skin_.scrollbar_graphic = position;
        if (kind == GraphicKind::dockborder) skin_.dockborder_graphic = position;
        if (kind == GraphicKind::leftborder) skin_.leftborder_graphic = position;
    }

    // Part nodes past the tenth are ignored.
    void read_parts(const ConfigNode &node) {
        // A further parts node starts again at part 0 instead of adding to the parts of an earlier
        // one. The background is loaded before the width is looked at, so a node without a width
        // still sets it but ends with no parts.
        skin_.part_count = 0;
        std::string background = get(node, "background");
        if (present(background)) load_image(background, "parts background", skin_.parts_background);
        std::string width = get(node, "width");
        if (!present(width)) {
            skin_.parts_width = 0;
            return;
        }
        skin_.parts_width = geometry(width);
        // Counted in a separate pass because the loop below stops at max_skin_parts, while the
        // observer is told the full number.
        if (context_.observer) {
            int32_t part_nodes = 0;
            for (int32_t i = 0; i < node.child_count; ++i) {
                std::optional<ConfigNode> part_node = child(node, i);
                if (part_node && name(*part_node) == "part") ++part_nodes;
            }
            context_.observer->parts(part_nodes);
        }
        for (int32_t i = 0; i < node.child_count && skin_.part_count < max_skin_parts; ++i) {
            std::optional<ConfigNode> part_node = child(node, i);
            if (!part_node || name(*part_node) != "part") continue;
            SkinPart &part = skin_.parts[skin_.part_count];
            std::string height = get(*part_node, "height");
            if (present(height)) part.height = geometry(height);
            part.hide = parse_decimal(get(*part_node, "hide"));
            part.x = geometry(get(*part_node, "x"));
            part.y = geometry(get(*part_node, "y"));
            part.graphic = no_graphic;
            std::string gfx = get(*part_node, "gfx");
            // The graphic must already be declared. An unknown name quietly leaves no_graphic
            // here, whereas a control with an unknown graphic puts up a message.
            if (part.hide != 0 && present(gfx)) part.graphic = names_.first(gfx);
            ++skin_.part_count;
        }
    }

    // Picks the strip by type and ignores the node, controls included, for any other type. A
    // second node of the same type adds its controls to those already there and replaces the width
    // only if it gives one.
    void read_object(const ConfigNode &node) {
        std::string type = get(node, "type");
        SkinObject *object = nullptr;
        bool has_label = true;
        if (type == "track") {
            object = &skin_.track;
        } else if (type == "globaltrack") {
            object = &skin_.globaltrack;
        } else if (type == "mastertrack") {
            object = &skin_.mastertrack;
            has_label = false;
        } else {
            return;
        }
        std::string value;
        if (present(value = get(node, "width"))) object->width = geometry(value);
        if (present(value = get(node, "background"))) load_image(value, type + " background", object->background);

        for (int32_t i = 0; i < node.child_count; ++i) {
            std::optional<ConfigNode> control = child(node, i);
            if (!control || name(*control) != "control") continue;
            read_control(*control, *object, type, has_label);
        }
    }

    // The observer hears of the control before the checks that may drop it, so it also learns of
    // incomplete and unfitting ones.
    void read_control(const ConfigNode &node, SkinObject &object, const std::string &type, bool has_label) {
        std::string control_name = get(node, "name");
        if (control_name == "name" && !has_label) return;
        if (context_.observer) {
            const std::string gfx = get(node, "gfx");
            context_.observer->control(type, control_name, gfx, present(get(node, "x")), present(get(node, "y")),
                                       names_.last(gfx) != no_graphic);
        }
        // Handled before the test for gfx, x and y, since a label needs none of them. Every field
        // is assigned, so a second label replaces the first completely.
        if (control_name == "name") {
            NameLabel &label = object.label;
            label.x1 = geometry(get(node, "x1"));
            label.y1 = geometry(get(node, "y1"));
            label.x2 = geometry(get(node, "x2"));
            label.y2 = geometry(get(node, "y2"));
            label.rgb = parse_prefixed(get(node, "rgb"));
            label.font = get(node, "font");
            label.size = geometry(get(node, "size"));
            return;
        }
        std::string gfx = get(node, "gfx");
        std::string x = get(node, "x");
        std::string y = get(node, "y");
        if (!present(control_name) || !present(gfx) || !present(x) || !present(y)) return;
        int32_t id = lookup_control_id(control_name);
        // Tested before the graphic is looked up, so a control that does not belong on this strip
        // is dropped without a message about its graphic.
        if (id < 0 || !control_fits(type, id)) return;

        ControlBinding binding;
        binding.id = id;
        binding.graphic = names_.last(gfx);
        // The control is kept even when its graphic is unknown; its binding then holds no_graphic,
        // and users of the list must expect that.
        if (binding.graphic == no_graphic) {
            context_.message(context_.message_context, gfx.c_str(), "Could not find gfx");
        } else if (skin_.graphics[size_t(binding.graphic)].kind == GraphicKind::button) {
            std::string value = get(node, "value");
            if (present(value)) binding.value = parse_decimal(value);
        }
        binding.x = geometry(x);
        binding.y = geometry(y);
        // Uses the limited y and the parts known at this moment. A parts node further down the
        // file does not change bindings already made.
        binding.part = part_of(binding.y);
        object.controls.push_back(binding);
    }

    // Stacks the parts from y 0 downwards, each band including its top row and excluding its
    // bottom. With heights 40 and 30, y 39 is in part 0, y 40 in part 1 and y 70 in none (-1). A
    // part of height 0 holds no y.
    int32_t part_of(int32_t y) const {
        int64_t top = 0;
        for (int32_t k = 0; k < skin_.part_count; ++k) {
            int64_t height = skin_.parts[k].height;
            if (top <= y && y < top + height) return k;
            top += height;
        }
        return -1;
    }

    // An image of the skin, told to the observer with what uses it.
    void load_image(const std::string &file, const std::string &owner, SkinImage &target) {
        if (context_.observer) context_.observer->file(file, owner);
        load_skin_image(context_, file, target);
    }

    SkinLoadContext &context_;
    SkinDescription &skin_;
    // Starts empty with each parser, so graphics already in the description before parsing cannot
    // be found by name.
    GraphicNames names_;
};

} // namespace

// Works in two steps: the first request for a name settles its outcome in the context's table,
// then each request, first or repeated, is answered from that entry. Failures are stored too, so a
// bad file is not read again.
void load_skin_image(SkinLoadContext &context, const std::string &name, SkinImage &target) {
    const bool tga = name.find(".tga") != std::string::npos;
    const bool png = !tga && name.find(".png") != std::string::npos;
    auto cached = context.files.find(name);
    if (cached == context.files.end()) {
        LoadedSkinFile loaded;
        if ((!tga && !png) || context.pixel_budget <= 0) {
            // Nothing would be decoded: no bytes are needed to know that.
            loaded.found = context.archive.exists(name);
        } else if (std::optional<std::vector<uint8_t>> bytes = context.archive.read(name)) {
            loaded.found = true;
            if (tga)
                decode_tga(loaded.image, bytes->data(), bytes->size(), context.pixel_budget);
            else
                decode_png(loaded.image, bytes->data(), bytes->size(), context.pixel_budget);
            // The decoder was given the remaining budget as its limit, so the subtraction does not
            // go below zero. A 1024 by 1024 image takes 1048576 from the starting 33554432.
            if (loaded.image.has_image()) context.pixel_budget -= int64_t(loaded.image.width) * loaded.image.height;
        } else {
            // The read gave nothing; asking whether the name exists separates a damaged or refused
            // file from a missing one. found stays false in both cases.
            loaded.unreadable = context.archive.exists(name);
        }
        cached = context.files.emplace(name, std::move(loaded)).first;
    }
    const LoadedSkinFile &file = cached->second;
    // The first unreadable file falls through to the message below, as found is false; later ones
    // return silently with the target unchanged.
    if (file.unreadable) {
        if (context.unreadable_reported) return;
        context.unreadable_reported = true;
    }
    if (!file.found) {
        context.message(context.message_context, name.c_str(), "Could not find file");
        return;
    }
    // A file that was found but not decoded replaces the target with an empty image, while a name
    // of neither type leaves it as it was.
    if (tga || png) target = file.image;
}

// The three positions are reset before the text is parsed, so they are no_graphic even when there
// is no root node. The observer is told the outcome first, then parsing either stops or goes on.
void parse_skin_description(SkinLoadContext &context, const uint8_t *bytes, size_t length, SkinDescription &skin) {
    skin.leftborder_graphic = no_graphic;
    skin.dockborder_graphic = no_graphic;
    skin.scrollbar_graphic = no_graphic;
    ConfigText text = make_config_text(bytes, length);
    std::optional<ConfigNode> root = parse_root(text);
    if (context.observer) context.observer->index_read(bytes, length, root.has_value());
    if (!root) return;
    DescriptionParser(context, skin).parse(*root);
}

} // namespace corvane
