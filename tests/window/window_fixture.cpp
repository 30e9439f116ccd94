/*
 * Builds mixer windows out of in-memory parts, so that tests can check drawing and behaviour
 * against known pixels. WindowBench and OpenWindow each hand their own FakeHost and skin to a
 * MixerWindow; the bench draws into its own buffer when draw_all is called, while OpenWindow opens
 * the window on a HeadlessShell. Tests change the host's value blocks through set, and the window
 * gets at those blocks through pointers. Order counts during setup: graphics and parts come before
 * the controls that refer to them, and the shell before open.
 */
#include "window/window_fixture.h"

#include <cstdio>
#include <cstring>

namespace corvane::test {

FakeHost::FakeHost() {
    no_values();
    for (int g = 0; g < 4; ++g) std::snprintf(names[0][g], 20, "Group %d", g + 1);
    for (int t = 0; t < 64; ++t) std::snprintf(names[1][t], 20, "%d", t);
}

void FakeHost::no_values() {
    std::memset(global, 0xff, sizeof global);
    std::memset(track, 0xff, sizeof track);
}

// Tracks have a row each, while the other kinds share the global block and are told apart by
// slot_value_offset. The slot must exist for the kind, since control_slot's result is dereferenced
// at once. Other fields keep earlier values until no_values runs.
void FakeHost::set(StripKind kind, int32_t index, int32_t slot, int32_t value) {
    write_packed_value(kind == StripKind::track ? track[index] : global, slot_value_offset(kind, index, slot),
                       *control_slot(kind, slot), value);
}

// Copies the full 20 bytes whatever the name's length, so out needs room for 20. Kind 1 selects
// the groups, any other kind the tracks.
void FakeHost::strip_name(int32_t kind, int32_t index, char *out) const {
    std::memcpy(out, names[kind == 1 ? 0 : 1][index], 20);
}

// no_words wins over words, and words over the formatted text. That text needs a caller's buffer
// of 16 bytes: parameter 6 with value 128 gives 6:128.
const char *FakeHost::describe_value(int32_t parameter, int32_t value, char *buffer) {
    if (no_words) return nullptr;
    if (words) return words;
    std::snprintf(buffer, 16, "%d:%d", parameter, value);
    return buffer;
}

SkinImage solid(int32_t width, int32_t height, uint32_t pixel) {
    SkinImage image;
    image.width = width;
    image.height = height;
    image.pixels = std::shared_ptr<uint32_t[]>(new uint32_t[size_t(width) * size_t(height)]);
    for (int32_t i = 0; i < width * height; ++i) image.pixels[size_t(i)] = pixel;
    return image;
}

// x adds to the lowest byte and y to the next, so the pixel at (3, 2) over base 0xff400000 is
// 0xff400203. Pixels stay distinct while the width is at most 256; beyond that x would carry into
// the byte of y.
SkinImage pattern(int32_t width, int32_t height, uint32_t base) {
    SkinImage image = solid(width, height, 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            image.pixels[size_t(y) * size_t(width) + size_t(x)] = base + uint32_t(x) + (uint32_t(y) << 8);
    return image;
}

// The frame number sits in the third byte: frame 4 gives 0xff241111. One pixel read back therefore
// names the frame drawn.
uint32_t knob_colour(int32_t frame) { return 0xff000000u | uint32_t(0x20 + frame) << 16 | 0x1111u; }
uint32_t freq_colour(int32_t frame) { return 0xff000000u | 0x00550000u | uint32_t(frame); }

namespace {

int32_t add_graphic(SkinDescription &skin, const std::string &name, GraphicKind kind, std::vector<SkinImage> frames) {
    SkinGraphic g;
    g.name = name;
    g.kind = kind;
    // The size is that of the first frame, read before the frames are moved away; the fader counts
    // as 4x20 although its handle is 4x5.
    g.width = frames.empty() ? -1 : frames[0].width;
    g.height = frames.empty() ? -1 : frames[0].height;
    g.frames = std::move(frames);
    skin.graphics.push_back(std::move(g));
    return int32_t(skin.graphics.size() - 1);
}

// Adds up part heights from the top: with heights 20 and 30, y = 22 falls in part 1 and y = 50
// gives -1.
int32_t part_of(const SkinDescription &skin, int32_t y) {
    int32_t top = 0;
    for (int32_t k = 0; k < skin.part_count; ++k) {
        if (y >= top && y < top + skin.parts[k].height) return k;
        top += skin.parts[k].height;
    }
    return -1;
}

void add_control(SkinDescription &skin, SkinObject &o, int32_t id, int32_t graphic, int32_t x, int32_t y,
                 int32_t value = 0) {
    ControlBinding b;
    b.id = id;
    b.graphic = graphic;
    b.x = x;
    b.y = y;
    b.value = value;
    // Depends on the skin's parts being filled in already; with part_count still 0 every control
    // would get part -1.
    b.part = part_of(skin, y);
    o.controls.push_back(b);
}

} // namespace

SkinDescription small_skin() {
    SkinDescription s;
    s.bgcolor = 0x123456;
    s.ttcolor0 = 0x0000ff; // red, as a Windows colour value
    s.ttcolor1 = 0xffffff;
    s.vupeakheight = 2;

    std::vector<SkinImage> knob_frames;
    for (int32_t k = 0; k < 5; ++k) knob_frames.push_back(solid(6, 6, knob_colour(k)));
    const int32_t knob = add_graphic(s, "knob", GraphicKind::knob, knob_frames);
    std::vector<SkinImage> freq_frames;
    for (int32_t k = 0; k < 65; ++k) freq_frames.push_back(solid(3, 3, freq_colour(k)));
    const int32_t freq = add_graphic(s, "freq", GraphicKind::knob, freq_frames);
    const int32_t fader = add_graphic(s, "fader", GraphicKind::slider,
                                      {solid(4, 20, slider_track_colour), solid(4, 5, slider_handle_colour)});
    const int32_t button =
        add_graphic(s, "button", GraphicKind::button, {solid(4, 4, button_off_colour), solid(4, 4, button_on_colour)});
    const int32_t dock =
        add_graphic(s, "dockbutton", GraphicKind::button, {solid(3, 3, 0xff101010u), solid(3, 3, 0xff1010f0u)});
    const int32_t meter = add_graphic(s, "meter", GraphicKind::vumeter,
                                      {solid(2, 20, meter_unlit_colour), solid(2, 20, meter_lit_colour)});
    const int32_t hide =
        add_graphic(s, "hide", GraphicKind::button, {solid(4, 4, 0xff00ff00u), solid(4, 4, 0xffff00ffu)});
    s.scrollbar_graphic = add_graphic(s, "scrollbar", GraphicKind::scrollbar,
                                      {solid(16, 16, 0xff0000a0u), solid(16, 16, 0xff0000b0u),
                                       solid(5, 16, 0xff0000c0u), pattern(20, 16, 0xff00d000u)});
    s.dockborder_graphic = add_graphic(s, "dockborder", GraphicKind::dockborder, {solid(2, 50, 0xffe0e000u)});
    s.leftborder_graphic = add_graphic(s, "leftborder", GraphicKind::leftborder, {solid(2, 50, 0xff00e0e0u)});

    s.parts_width = 10;
    s.parts_background = pattern(10, 50, 0xff600000u);
    s.part_count = 2;
    s.parts[0] = SkinPart{20, 1, 1, 2, hide};
    s.parts[1] = SkinPart{30, 0, 0, 0, no_graphic};

    SkinObject &t = s.track;
    t.width = 20;
    t.background = pattern(20, 50, 0xff400000u);
    t.label = NameLabel{1, 46, 12, 50, 0xffffff, "Tahoma", 8};
    add_control(s, t, 6, knob, 2, 2);
    add_control(s, t, 9, freq, 13, 2);
    add_control(s, t, 0, fader, 10, 22);
    add_control(s, t, control_vu, meter, 16, 22);
    add_control(s, t, 11, button, 2, 40, 1);
    add_control(s, t, 11, button, 6, 40, 2);
    add_control(s, t, control_dock, dock, 15, 44);

    SkinObject &g = s.globaltrack;
    g.width = 15;
    g.background = pattern(15, 50, 0xff500000u);
    g.label = NameLabel{1, 46, 10, 50, 0xffffff, "Tahoma", 8};
    add_control(s, g, 6, knob, 2, 2);
    add_control(s, g, 0, fader, 5, 22);
    add_control(s, g, control_vu, meter, 12, 22);
    add_control(s, g, 12, button, 2, 40, 1);
    add_control(s, g, 12, button, 6, 40, 2);
    add_control(s, g, control_dock, dock, 11, 44);

    SkinObject &m = s.mastertrack;
    m.width = 12;
    m.background = pattern(12, 50, 0xff700000u);
    add_control(s, m, 0, fader, 2, 22);
    add_control(s, m, control_vu, meter, 7, 22);
    add_control(s, m, control_vu_right, meter, 9, 22);
    add_control(s, m, control_dock, dock, 8, 44);
    return s;
}

int32_t graphic_index(const SkinDescription &skin, const std::string &name) {
    for (size_t i = 0; i < skin.graphics.size(); ++i)
        if (skin.graphics[i].name == name) return int32_t(i);
    return -1;
}

WindowBench::WindowBench(SkinDescription s, int32_t tracks) : skin(std::move(s)) {
    host.tracks = tracks;
    window = std::make_unique<MixerWindow>(host, skin);
    window->set_track_count(tracks);
}

void WindowBench::draw_all(int32_t w, int32_t h) {
    MixerWindow &win = *window;
    win.natural_width = win.compute_natural_width();
    win.content_height.store(win.compute_content_height());
    width = w > 0 ? w : win.natural_width;
    height = h > 0 ? h : win.content_height.load();
    pixels.assign(size_t(width) * size_t(height), 0xdeadbeefu);
    // The surface points into pixels, so it is handed over anew after each assign, which may move
    // the storage.
    win.use_surface(PixelSurface{pixels.data(), width, height});
    win.redraw_region(Rect{0, 0, width, height}, true);
}

// Right and bottom are exclusive, an empty rectangle gives true, and the rectangle must lie inside
// the buffer.
bool WindowBench::all(const Rect &r, uint32_t pixel) const {
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
            if (at(x, y) != pixel) return false;
    return true;
}

// The factory must be in place before prepare_shell asks for a shell; the cast relies on that
// shell being the one made here.
HeadlessShell &headless(MixerWindow &window) {
    window.shell_factory = [](MixerWindow &w) -> std::unique_ptr<WindowShell> {
        return std::make_unique<HeadlessShell>(w);
    };
    return *static_cast<HeadlessShell *>(window.prepare_shell());
}

OpenWindow::OpenWindow(SkinDescription s, int32_t tracks, bool thread, int32_t screen_width) : skin(std::move(s)) {
    host.tracks = tracks;
    window = std::make_unique<MixerWindow>(host, skin);
    // Set before open, so that without a thread the tests run refresh_step themselves.
    window->manual_refresh = !thread;
    window->set_track_count(tracks);
    headless(*window).screen_width = screen_width;
    window->open();
}

// Closes while host and skin still exist, so a running refresh thread has ended before the members
// are destroyed.
OpenWindow::~OpenWindow() { window->close(); }

} // namespace corvane::test
