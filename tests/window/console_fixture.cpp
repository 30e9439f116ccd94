/*
 * Turns a control's id into the client point where it currently shows, and that point into the
 * mouse event a test sends. Both constructors attach the dialogs and then run the pending redraws,
 * because the points are read from the strip and part positions the window holds at that moment.
 */
#include "console_fixture.h"

#include <cstdlib>

#include "window/render_internal.h"

namespace corvane::test {

const SkinDescription &default_skin() {
    static std::unique_ptr<SkinDescription> skin = load_skin_description(CORVANE_SKIN_ARCHIVE, nullptr, nullptr);
    if (!skin) std::abort(); // the default skin is built with the tree
    return *skin;
}

Console::Console(int32_t tracks, int32_t screen_width) : w(default_skin(), tracks, false, screen_width) {
    window().dialogs = &dialogs;
    settle();
}

Console::Console(SkinDescription skin, int32_t tracks) : w(std::move(skin), tracks, false, 0) {
    window().dialogs = &dialogs;
    settle();
}

// Members are destroyed in reverse order, so dialogs goes before w; clearing the pointer keeps the
// closing window from reaching a destroyed object.
Console::~Console() { window().dialogs = nullptr; }

int32_t Console::position_of(StripKind kind, int32_t id, int32_t value) const {
    const std::vector<ControlBinding> &controls = strip_object(w.skin, kind).controls;
    // The first match wins, so a negative value picks the lowest entry with this id.
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].id == id && (value < 0 || controls[i].value == value)) return int32_t(i);
    return -1;
}

Point Console::at(StripKind kind, int32_t index, int32_t position) const {
    const MixerWindow &win = *w.window;
    const ControlBinding &c = strip_object(w.skin, kind).controls[size_t(position)];
    const SkinGraphic &g = w.skin.graphics[size_t(c.graphic)];
    const PartLayout &p = win.parts[c.part];
    const StripView &v = kind == StripKind::track   ? win.tracks[index]
                         : kind == StripKind::group ? win.groups[index]
                                                    : win.master;
    // Skin y counts from source_y, the window's from client_y: with y 90, source_y 80, client_y 0
    // and height 20 the centre is at 20.
    return Point{v.x + c.x + g.width / 2, c.y + p.client_y - p.source_y + g.height / 2};
}

PointerEvent Console::event(Point client, bool shift, bool ctrl) {
    const Point origin = shell().client_origin();
    PointerEvent e;
    e.client = client;
    e.screen = Point{origin.x + client.x, origin.y + client.y};
    e.shift = shift;
    e.ctrl = ctrl;
    return e;
}

void Console::settle() {
    // The bound ends the loop even if each step asks for another redraw.
    for (int i = 0; i < 4 && window().redraw_request.load() != 0; ++i) window().refresh_step();
}

void Console::narrow_to(int32_t client_width) {
    const Rect r = shell().outer_rect();
    shell().drag_frame(
        SizingEdge::right,
        Rect{r.left, r.top, r.left + client_width + HeadlessShell::frame_left + HeadlessShell::frame_right, r.bottom});
    settle();
}

} // namespace corvane::test
