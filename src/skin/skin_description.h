// The skin description: what "gfxindex.cfg" of the skin says, with every
// picture decoded.
//
// One SkinDescription per process, shared read-only by every machine
// instance: load_skin builds it (on the thread that creates a machine,
// before any window thread exists) and publishes it; current_skin() hands
// it to the window, whose drawing thread and window procedure read it
// without locks; free_skin releases it at library unload, when no window
// exists. Nothing changes a published description.
//
// load_skin_description builds a description without publishing it (the
// skin tool, tests). Missing image files and unknown graphics are reported
// through a SkinMessageSink; the default one shows the message boxes
// "Could not find file" and "Could not find gfx" (no owner, OK button).
//
// The description keeps what the file says, with numbers read as written,
// except that positions and sizes are limited to +-skin_coordinate_limit so
// that sums of them cannot overflow. Whether a graphic can be drawn for its
// kind (a knob needs two frames, ...) is answered by graphic_drawable(); a
// renderer checks it before any formula that divides by a frame count or a
// size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "skin/skin_image.h"
#include "skin/skin_load_observer.h"

namespace corvane {

class SkinArchive;

enum class GraphicKind : int32_t {
    none = -1,
    knob = 0,
    slider = 1,
    button = 2,
    scrollbar = 3,
    vumeter = 4,
    dockborder = 5,
    leftborder = 6,
};

// The type names "gfxindex.cfg" gives the kinds ("knob", ...): the kind of
// a type name (none for any other name), and the name of a kind ("none" for
// GraphicKind::none).
GraphicKind graphic_kind_of(const std::string &type);
const char *graphic_kind_name(GraphicKind kind);

struct SkinGraphic {
    std::string name;
    int32_t width = -1; // size of the first decoded frame; -1 while none
    int32_t height = -1;
    GraphicKind kind = GraphicKind::none;
    std::vector<SkinImage> frames; // decoded images in file order
};

// Where and how a strip's name is written (track and group strips only).
// All zero and an empty font when the strip has no name control.
struct NameLabel {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0; // strip coordinates
    int32_t rgb = 0;                        // Windows colour value 0xBBGGRR
    std::string font;                       // face name
    int32_t size = 0;                       // font height
};

// Ids of the controls. 0 to 15 are the parameter's index within its strip's
// own parameter list; the three below are the strip's extra controls.
enum ControlIdValue : int32_t {
    control_dock = 256,
    control_vu = 257,
    control_vu_right = 258,
};

// One row of the control name table.
struct ControlId {
    const char *name;
    int32_t id;
};

// The table of control names, written once for the loader, the renderer
// and the skin tool.
extern const ControlId control_ids[];
extern const size_t control_id_count;

// The id of a control name ("tlevel" 0, "glevel" 0, "vu" 257, ...), or -1.
int32_t lookup_control_id(const std::string &name);

// Whether a strip of this object type ("track", "globaltrack",
// "mastertrack") has a control with this id: tracks 0-15, groups 0-12, the
// master 0; all three the dock button and the meter, the master also the
// right meter. The loader ignores controls that do not fit their strip, so
// that a track-only id on a group never addresses another parameter.
bool control_fits(const std::string &object_type, int32_t id);

constexpr int32_t no_graphic = -1;

struct ControlBinding {
    int32_t id = 0;               // ControlId
    int32_t value = 0;            // button graphics: the value the button stands for
    int32_t graphic = no_graphic; // position in SkinDescription::graphics
    int32_t x = 0, y = 0;         // strip coordinates
    int32_t part = -1;            // part whose band holds y, or -1
};

struct SkinObject {
    SkinImage background;
    int32_t width = 0;
    std::vector<ControlBinding> controls; // file order
    NameLabel label;
};

struct SkinPart {
    int32_t height = 0;
    int32_t hide = 0;             // non-zero: the user can hide the section
    int32_t x = 0, y = 0;         // the hide button's position
    int32_t graphic = no_graphic; // hide button, set only when hide is non-zero
};

constexpr int32_t max_skin_parts = 10;
constexpr int32_t skin_coordinate_limit = 1000000;
// Pixels of all images of one skin together (128 MiB); images beyond it are
// left out like images that cannot be decoded.
constexpr int64_t max_skin_pixels = 32 << 20;
// Bytes one skin load may read or inflate from its archive, "gfxindex.cfg"
// included: twice the pixel budget's bytes (256 MiB). A skin of
// uncompressed images that fills the pixel budget needs about half of it;
// beyond it the archive hands out no more files, so a hostile skin that
// names large members under many names ends within a second.
constexpr uint64_t max_skin_read_bytes = 2 * 4 * uint64_t(max_skin_pixels);

struct SkinDescription {
    std::vector<SkinGraphic> graphics; // file order; positions never change
    SkinObject globaltrack;
    SkinObject track;
    SkinObject mastertrack;
    int32_t parts_width = 0;
    SkinPart parts[max_skin_parts];
    int32_t part_count = 0;
    SkinImage parts_background;
    int32_t leftborder_graphic = no_graphic; // last graphic of that kind, or -1
    int32_t dockborder_graphic = no_graphic;
    int32_t scrollbar_graphic = no_graphic;
    int32_t bgcolor = 0;         // pixel value 0xRRGGBB
    int32_t ttcolor0 = 255;      // Windows colour value (red)
    int32_t ttcolor1 = 16777215; // Windows colour value (white)
    int32_t vupeakheight = 2;    // rows of a meter's peak mark
};

// The graphic at a position, or null for -1 or any position out of range.
const SkinGraphic *graphic_at(const SkinDescription &skin, int32_t position);

// True when the graphic has what drawing it as a control of its own kind
// needs: knob two frames; slider two frames with frame 0 at least two rows
// taller than frame 1; button two frames; vumeter two frames, frame 1 at
// least as large as frame 0; scrollbar four frames, arrows and thumb 16
// rows, arrows 16 wide, thumb at least 17 wide; dockborder and leftborder
// one frame. Kind none draws nothing and is not drawable.
bool graphic_drawable(const SkinGraphic &graphic);
// True when the graphic can serve as a part's hide button (two frames).
bool hide_button_drawable(const SkinGraphic &graphic);

// Receives the loader's two messages: text (a file or graphic name) and
// caption ("Could not find file" or "Could not find gfx").
using SkinMessageSink = void (*)(void *context, const char *text, const char *caption);
// The default sink: a modal message box with no owner and an OK button.
void show_skin_message(void *context, const char *text, const char *caption);

// What one file name of the skin gave, the first time it was asked for.
struct LoadedSkinFile {
    bool found = false;      // false: reported as missing
    bool unreadable = false; // in the skin, but its bytes could not be had
    SkinImage image;         // the decoded image, or none
};

struct SkinLoadContext {
    SkinArchive &archive;
    SkinMessageSink message = show_skin_message;
    void *message_context = nullptr;
    int64_t pixel_budget = max_skin_pixels;                  // lowered by every newly decoded image
    std::unordered_map<std::string, LoadedSkinFile> files{}; // by name, for this load
    SkinLoadObserver *observer = nullptr;                    // told what the loader reads, when set
    bool unreadable_reported = false;                        // one message for all unreadable files
};

// Reads `name` from the archive and decodes it into `target`: ".tga"
// anywhere in the name picks TGA, else ".png" anywhere picks PNG (both
// case-sensitive), else nothing is decoded. A missing file reports "Could
// not find file" and leaves `target` unchanged. Each name is read and
// decoded once per context: a later reference gets the same image (sharing
// its pixels, charged to the pixel budget once) or the same failure, and a
// missing file is reported again. A name that no decoder takes, and any name
// once the pixel budget is spent, is only looked up, not read. A file that
// is in the skin but cannot be read (damaged, or beyond the load's read
// budget) is reported once per load, with the first such name: a skin that
// names one damaged or huge member under thousands of names would otherwise
// put up a message box for each.
void load_skin_image(SkinLoadContext &context, const std::string &name, SkinImage &target);

// Fills `skin` (which holds the start values) from the bytes of
// "gfxindex.cfg", loading the images it names from the context's archive.
void parse_skin_description(SkinLoadContext &context, const uint8_t *bytes, size_t length, SkinDescription &skin);

// Opens the skin at `path` and builds its description; null when the path
// names nothing, there is no "gfxindex.cfg" or the track strip has width 0.
// `observer`, when given, is told what the loader reads.
std::unique_ptr<SkinDescription> load_skin_description(const char *path, SkinMessageSink message = show_skin_message,
                                                       void *message_context = nullptr,
                                                       SkinLoadObserver *observer = nullptr);
// The same from an archive already open (fuzzing: a ZIP in memory); sets
// the archive's read budget for the load.
std::unique_ptr<SkinDescription> load_skin_description(SkinArchive &archive, SkinMessageSink message,
                                                       void *message_context, SkinLoadObserver *observer = nullptr);

// Loads the skin at `path` and makes it the process-wide description.
// True on success. When a description is already loaded it is kept (a
// window may be reading it) and true is returned without reading `path`.
// Thread: the thread creating a machine instance.
bool load_skin(const char *path);
// Releases the process-wide description; afterwards current_skin() is null.
// Thread: library unload, when no window exists.
void free_skin();
// The process-wide description, or null. Any thread.
const SkinDescription *current_skin();

} // namespace corvane
