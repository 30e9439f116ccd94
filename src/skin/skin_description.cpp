// Control names, drawability of graphics, and the process-wide description.
#include "skin/skin_description.h"

#include <atomic>
#include <cstring>

#include "platform/platform.h"
#include "skin/skin_archive.h"

namespace corvane {

const ControlId control_ids[] = {
    // Track strip: index within the 17 track parameters.
    {"tlevel", 0},
    {"taux1", 1},
    {"taux2", 2},
    {"taux3", 3},
    {"taux4", 4},
    {"tauxmode", 5},
    {"tpan", 6},
    {"teqlo", 7},
    {"teqmid", 8},
    {"teqmidfreq", 9},
    {"teqhi", 10},
    {"tmode", 11},
    {"trec", 12},
    {"toutput", 13},
    {"tgain", 14},
    {"tdist", 15},
    // Group strip: index within a group's 13 parameters.
    {"glevel", 0},
    {"gaux1", 1},
    {"gaux2", 2},
    {"gaux3", 3},
    {"gaux4", 4},
    {"gauxmode", 5},
    {"gpan", 6},
    {"geqlo", 7},
    {"geqmid", 8},
    {"geqmidfreq", 9},
    {"geqhi", 10},
    {"gmix", 11},
    {"gmode", 12},
    // Master strip and the controls every strip may have.
    {"mlevel", 0},
    {"dock", control_dock},
    {"vu", control_vu},
    {"vuright", control_vu_right},
};
const size_t control_id_count = sizeof control_ids / sizeof control_ids[0];

namespace {

const struct {
    const char *name;
    GraphicKind kind;
} graphic_kinds[] = {
    {"knob", GraphicKind::knob},
    {"slider", GraphicKind::slider},
    {"button", GraphicKind::button},
    {"scrollbar", GraphicKind::scrollbar},
    {"vumeter", GraphicKind::vumeter},
    {"dockborder", GraphicKind::dockborder},
    {"leftborder", GraphicKind::leftborder},
};

} // namespace

GraphicKind graphic_kind_of(const std::string &type) {
    for (const auto &k : graphic_kinds)
        if (type == k.name) return k.kind;
    return GraphicKind::none;
}

const char *graphic_kind_name(GraphicKind kind) {
    for (const auto &k : graphic_kinds)
        if (kind == k.kind) return k.name;
    return "none";
}

int32_t lookup_control_id(const std::string &name) {
    for (const ControlId &c : control_ids)
        if (name == c.name) return c.id;
    return -1;
}

bool control_fits(const std::string &object_type, int32_t id) {
    if (id == control_dock || id == control_vu) return true;
    if (object_type == "track") return id >= 0 && id <= 15;
    if (object_type == "globaltrack") return id >= 0 && id <= 12;
    if (object_type == "mastertrack") return id == 0 || id == control_vu_right;
    return false;
}

const SkinGraphic *graphic_at(const SkinDescription &skin, int32_t position) {
    if (position < 0 || size_t(position) >= skin.graphics.size()) return nullptr;
    return &skin.graphics[size_t(position)];
}

namespace {

bool frame_at_least(const SkinGraphic &g, size_t i, int32_t width, int32_t height) {
    return i < g.frames.size() && g.frames[i].has_image() && g.frames[i].width >= width && g.frames[i].height >= height;
}

bool frames_decoded(const SkinGraphic &g, size_t count) {
    if (g.frames.size() < count) return false;
    for (size_t i = 0; i < count; ++i)
        if (!g.frames[i].has_image()) return false;
    return true;
}

} // namespace

// What the renderer's formulas need: a knob divides by the frame count - 1,
// a slider by its travel (frame 0's height - frame 1's height - 1), a meter
// reads frame 1 over frame 0's rectangle, the scrollbar tiles frame 2 and
// cuts the thumb from frame 3's columns 0..16.
bool graphic_drawable(const SkinGraphic &g) {
    switch (g.kind) {
    case GraphicKind::knob: return frames_decoded(g, 2);
    case GraphicKind::slider: return frames_decoded(g, 2) && int64_t(g.frames[0].height) - g.frames[1].height - 1 >= 1;
    case GraphicKind::button: return frames_decoded(g, 2);
    case GraphicKind::vumeter:
        return frames_decoded(g, 2) && frame_at_least(g, 1, g.frames[0].width, g.frames[0].height);
    case GraphicKind::scrollbar:
        return frames_decoded(g, 4) && frame_at_least(g, 0, 16, 16) && frame_at_least(g, 1, 16, 16) &&
               frame_at_least(g, 2, 1, 16) && frame_at_least(g, 3, 17, 16);
    case GraphicKind::dockborder:
    case GraphicKind::leftborder: return frames_decoded(g, 1);
    case GraphicKind::none: break;
    }
    return false;
}

bool hide_button_drawable(const SkinGraphic &g) { return frames_decoded(g, 2); }

void show_skin_message(void *, const char *text, const char *caption) {
    platform::message_box(nullptr, text, caption, platform::MessageIcon::none, platform::MessageButtons::ok);
}

std::unique_ptr<SkinDescription> load_skin_description(const char *path, SkinMessageSink message, void *message_context,
                                                       SkinLoadObserver *observer) {
    std::unique_ptr<SkinArchive> archive = open_skin_archive(path);
    if (!archive) return nullptr;
    // The archive lives only while the skin loads.
    return load_skin_description(*archive, message, message_context, observer);
}

std::unique_ptr<SkinDescription> load_skin_description(SkinArchive &archive, SkinMessageSink message,
                                                       void *message_context, SkinLoadObserver *observer) {
    if (!archive.exists("gfxindex.cfg")) return nullptr;
    archive.set_read_budget(max_skin_read_bytes);
    auto skin = std::make_unique<SkinDescription>();
    SkinLoadContext context{archive, message ? message : show_skin_message, message_context};
    context.observer = observer;
    std::optional<std::vector<uint8_t>> text = archive.read("gfxindex.cfg");
    if (text) parse_skin_description(context, text->data(), text->size(), *skin);
    if (skin->track.width == 0) return nullptr;
    return skin;
}

namespace {

// Written by load_skin and free_skin on the thread that creates machines or
// unloads the library; read by window threads. Release/acquire hands the
// finished description over with its contents.
std::atomic<SkinDescription *> process_skin{nullptr};

} // namespace

bool load_skin(const char *path) {
    if (process_skin.load(std::memory_order_acquire)) return true;
    std::unique_ptr<SkinDescription> skin = load_skin_description(path);
    if (!skin) return false;
    process_skin.store(skin.release(), std::memory_order_release);
    return true;
}

void free_skin() { delete process_skin.exchange(nullptr, std::memory_order_acq_rel); }

const SkinDescription *current_skin() { return process_skin.load(std::memory_order_acquire); }

} // namespace corvane
