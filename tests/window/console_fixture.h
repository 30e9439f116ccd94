// The fixture of the interaction tests: the default skin (built with the
// tree) in a window opened on the headless shell, with the headless
// dialogs, driven by plain mouse and keyboard events at the places where
// the skin's controls show.
//
// Facts of the default skin the tests rely on: the parts panel is 24 wide;
// the five parts are 80, 95, 98, 36 and 341 high, the first four hideable;
// track and group strips are 88 wide, the master 84; the master starts
// docked. Controls are found by id (and button value) in the skin, never
// by a copied coordinate.
#pragma once

#include "window/headless_dialogs.h"
#include "window/window_fixture.h"

namespace corvane::test {

// Loaded once per test program.
const SkinDescription &default_skin();

class Console {
public:
    explicit Console(int32_t tracks = 4, int32_t screen_width = 0);
    // The same over another skin (a changed copy of the default one).
    Console(SkinDescription skin, int32_t tracks);
    ~Console();

    MixerWindow &window() { return *w.window; }
    HeadlessShell &shell() { return w.shell(); }
    FakeHost &host() { return w.host; }

    // Entry of a strip kind's controls with this id (and, for buttons, this
    // value; -1 any), or -1.
    int32_t position_of(StripKind kind, int32_t id, int32_t value = -1) const;
    // The centre of a control as it shows now (layout of the last redraw).
    Point at(StripKind kind, int32_t index, int32_t position) const;
    Point control(StripKind kind, int32_t index, int32_t id, int32_t value = -1) const {
        return at(kind, index, position_of(kind, id, value));
    }
    // A mouse event at a client point (the screen point follows from the
    // window's client origin).
    PointerEvent event(Point client, bool shift = false, bool ctrl = false);

    void move(Point p, bool shift = false, bool ctrl = false) { window().on_mouse_move(event(p, shift, ctrl)); }
    void left_down(Point p, bool shift = false, bool ctrl = false) {
        window().on_left_button_down(event(p, shift, ctrl));
    }
    void left_up(Point p) { window().on_left_button_up(event(p)); }
    void right_down(Point p, bool ctrl = false) { window().on_right_button_down(event(p, false, ctrl)); }
    // A point `dy` pixels above p.
    static Point up(Point p, int32_t dy) { return Point{p.x, p.y - dy}; }

    // Runs refresh turns until nothing is asked (at most a few).
    void settle();
    // Narrows the window by dragging its right edge to this client width.
    void narrow_to(int32_t client_width);
    int32_t value(StripKind kind, int32_t index, int32_t c) { return window().strip(kind, index).value[c].load(); }
    void set_value(StripKind kind, int32_t index, int32_t c, int32_t v) {
        window().strip(kind, index).value[c].store(v);
    }

    OpenWindow w;
    HeadlessDialogs dialogs;
};

} // namespace corvane::test
