// Strip rendering on the small skin (window_fixture.h): which knob frame,
// where the slider handle, which radio button, the binding outline, part
// offsets, and skins that would draw out of bounds.
#include "window/render_internal.h"
#include "window/window_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace corvane {
namespace {

using test::WindowBench;

// Track t's strip starts at x = 10 + 20 t (parts panel 10 wide).
constexpr int32_t track_x(int32_t t) { return 10 + 20 * t; }

uint32_t opaque_over(uint32_t frame) { return blend_pixel(frame, 0); }

struct KnobCase {
    int32_t value;
    int32_t frame;
};

TEST(KnobRender, PanKnobShowsTheNearestFrame) {
    // Five frames for 0..128: frames at 0, 32, 64, 96, 128.
    const KnobCase cases[] = {{0, 0}, {15, 0}, {16, 1}, {30, 1}, {64, 2}, {100, 3}, {112, 4}, {128, 4}, {250, 4}};
    for (const KnobCase &c : cases) {
        WindowBench b;
        b.host.set(StripKind::track, 1, 6, c.value);
        b.window->sync_from_engine();
        b.draw_all();
        EXPECT_EQ(b.at(track_x(1) + 2 + 3, 2 + 3), opaque_over(test::knob_colour(c.frame))) << "value " << c.value;
        EXPECT_TRUE(b.all(Rect{track_x(1) + 2, 2, track_x(1) + 8, 8}, opaque_over(test::knob_colour(c.frame))));
    }
}

TEST(KnobRender, EqMidFreqMapsHertzLogarithmically) {
    // 65 frames over 20..16000 Hz; 0 Hz (the mirror before the first tick)
    // and values past the maximum stay within the frames.
    const KnobCase cases[] = {{20, 0}, {565, 32}, {16000, 64}, {0, 0}, {19, 0}, {2400, 46}, {65534, 64}};
    for (const KnobCase &c : cases) {
        EXPECT_EQ(knob_frame(c.value, 16000, 65, true), c.frame) << c.value << " Hz";
        WindowBench b;
        b.host.set(StripKind::track, 0, 9, c.value);
        b.window->sync_from_engine();
        b.draw_all();
        EXPECT_EQ(b.at(track_x(0) + 14, 3), opaque_over(test::freq_colour(c.frame))) << c.value << " Hz";
    }
}

TEST(KnobRender, FrameStaysWithinTheFramesForAnyValueAndCount) {
    for (int32_t frames : {2, 3, 64, 200})
        for (int32_t maximum : {1, 2, 128, 15000, 32768})
            for (int32_t value : {-5, 0, 1, maximum / 2, maximum, maximum + 1, 1 << 30}) {
                const int32_t f = knob_frame(value, maximum, frames, false);
                ASSERT_GE(f, 0);
                ASSERT_LT(f, frames) << value << "/" << maximum;
            }
    EXPECT_EQ(knob_frame(1, 1, 64, false), 63); // AuxMode on a 64-frame knob
}

TEST(SliderRender, HandleAtTheTopAtMaximumAndTravelBelowAtZero) {
    // Track 0's Level slider: track 4 x 20 at (20, 22), handle 4 x 5, travel 14.
    struct Case {
        int32_t value, offset;
    };
    const Case cases[] = {{15000, 0}, {0, 14}, {10000, 5}, {7500, 7}, {20000, 0}};
    for (const Case &c : cases) {
        WindowBench b;
        b.host.set(StripKind::track, 0, 0, c.value);
        b.window->sync_from_engine();
        b.draw_all();
        const int32_t x = track_x(0) + 10, top = 22 + c.offset;
        EXPECT_TRUE(b.all(Rect{x, top, x + 4, top + 5}, opaque_over(test::slider_handle_colour))) << c.value;
        if (c.offset > 0) {
            EXPECT_EQ(b.at(x, top - 1), test::slider_track_colour) << c.value;
        }
        if (top + 5 < 42) {
            EXPECT_EQ(b.at(x, top + 5), test::slider_track_colour) << c.value;
        }
    }
}

TEST(ButtonRender, ButtonsOfOneParameterFormARadioGroup) {
    // Mode buttons of track 2 at (12, 40) for value 1 and (16, 40) for 2.
    const uint32_t on = opaque_over(test::button_on_colour), off = opaque_over(test::button_off_colour);
    struct Case {
        int32_t value;
        uint32_t first, second;
    };
    const Case cases[] = {{0, off, off}, {1, on, off}, {2, off, on}, {3, off, off}};
    for (const Case &c : cases) {
        WindowBench b;
        b.host.set(StripKind::track, 2, 11, c.value);
        b.window->sync_from_engine();
        b.draw_all();
        EXPECT_EQ(b.at(track_x(2) + 3, 41), c.first) << "Mode " << c.value;
        EXPECT_EQ(b.at(track_x(2) + 7, 41), c.second) << "Mode " << c.value;
    }
}

TEST(ButtonRender, DockButtonShowsTheDockedState) {
    WindowBench b;
    b.window->tracks[1].docked = 1;
    b.draw_all();
    // Track 1 now sits in the docked area, left of the master.
    const int32_t x = b.window->tracks[1].x;
    EXPECT_GT(x, b.window->groups[3].x);
    EXPECT_EQ(b.at(x + 15 + 1, 45), opaque_over(0xff1010f0u));
    EXPECT_EQ(b.at(track_x(0) + 15 + 1, 45), opaque_over(0xff101010u));
}

TEST(BindingOutline, IsDrawnForBoundControlsAndGoneAfterUnbinding) {
    WindowBench b;
    b.host.set(StripKind::track, 0, 6, 64);
    b.window->sync_from_engine();
    b.window->mirror_binding(StripKind::track, 0, 6, 8);
    b.draw_all();
    // The knob's frame is (12, 2)-(18, 8): the outline runs one pixel inside
    // at the top and left and on the last row and column.
    const uint32_t red = 0x00ff0000u, knob = opaque_over(test::knob_colour(2));
    const int32_t x1 = track_x(0) + 2, y1 = 2, x2 = x1 + 6, y2 = y1 + 6;
    for (int32_t x = x1 + 1; x <= x2 - 1; ++x) {
        EXPECT_EQ(b.at(x, y1 + 1), red) << x;
        EXPECT_EQ(b.at(x, y2 - 1), red) << x;
    }
    for (int32_t y = y1 + 1; y <= y2 - 1; ++y) {
        EXPECT_EQ(b.at(x1 + 1, y), red) << y;
        EXPECT_EQ(b.at(x2 - 1, y), red) << y;
    }
    EXPECT_EQ(b.at(x1, y1), knob);
    EXPECT_EQ(b.at(x1 + 3, y1 + 3), knob);

    // Unbound: repainting the control alone takes the outline away.
    b.window->mirror_binding(StripKind::track, 0, 6, 0);
    {
        platform::LockGuard hold(b.window->lock);
        b.window->draw_track_strip(0, track_x(0), 0, 6, draw_clip(Rect{0, 0, b.width, b.height}, true));
    }
    EXPECT_TRUE(b.all(Rect{x1, y1, x2, y2}, knob));
}

TEST(BindingOutline, OnlyTheButtonStandingForOneIsOutlined) {
    WindowBench b;
    b.window->mirror_binding(StripKind::track, 0, 11, 3);
    b.draw_all();
    EXPECT_EQ(b.at(track_x(0) + 3, 41), 0x00ff0000u); // value 1 (Mute)
    EXPECT_NE(b.at(track_x(0) + 7, 41), 0x00ff0000u); // value 2 (Solo)
}

TEST(PartOffsets, ControlsFollowTheirPartWhenAPartAboveHides) {
    WindowBench b;
    b.window->parts[0].hidden = 1;
    b.host.set(StripKind::track, 0, 0, 15000);
    b.window->sync_from_engine();
    b.draw_all();
    ASSERT_EQ(b.height, 30);
    // Part 1 now starts at row 0: the slider's top is at 22 - 20.
    EXPECT_EQ(b.at(track_x(0) + 10, 2), opaque_over(test::slider_handle_colour));
    // The background band of part 1 starts at client row 0.
    EXPECT_EQ(b.at(track_x(0), 0), b.skin.track.background.at(0, 20));
}

TEST(PartOffsets, AControlOfPartMinusOneIsDrawnUnshiftedAndNeverHidden) {
    WindowBench b;
    for (ControlBinding &c : b.skin.track.controls)
        if (c.id == 6) c.part = -1; // as after a parts node placed behind the objects
    b.window->parts[0].hidden = 1;
    b.host.set(StripKind::track, 0, 6, 128);
    b.window->sync_from_engine();
    b.draw_all();
    EXPECT_EQ(b.at(track_x(0) + 3, 3), opaque_over(test::knob_colour(4)));
}

TEST(StripNames, AreCutTo19CharactersAndDrawnInTheLabel) {
    WindowBench b;
    std::snprintf(b.host.names[1][0], 20, "%s", "ABCDEFGHIJKLMNOPQRS");
    std::memset(b.host.names[1][1], 'x', 20); // no terminating zero from the engine
    b.window->refresh_names();
    EXPECT_STREQ(b.window->tracks[0].name, "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(std::strlen(b.window->tracks[1].name), 19u);
    b.draw_all();
    // Text lands inside the label box (1, 46)-(12, 50) of the strip, and
    // nowhere else in the strip.
    WindowBench blank;
    for (int t = 0; t < 64; ++t) blank.host.names[1][t][0] = 0;
    blank.window->refresh_names();
    blank.draw_all();
    bool inside = false;
    for (int32_t y = 0; y < b.height; ++y)
        for (int32_t x = track_x(0); x < track_x(1); ++x) {
            const bool in_label = x >= track_x(0) + 1 && x < track_x(0) + 12 && y >= 46 && y < 50;
            if (b.at(x, y) != blank.at(x, y)) {
                EXPECT_TRUE(in_label) << x << "," << y;
                inside = true;
            }
        }
    EXPECT_TRUE(inside) << "no text drawn (is fonts-dejavu-core installed?)";
}

// Skins a skin author can get wrong: nothing is drawn outside the buffer
// (AddressSanitizer watches), nothing divides by zero, and what cannot be
// drawn is left out.
TEST(HostileSkins, DrawNothingOutsideTheBufferAndSkipWhatCannotBeDrawn) {
    SkinDescription s = test::small_skin();
    s.graphics[size_t(test::graphic_index(s, "knob"))].frames.resize(1);                             // one frame
    s.graphics[size_t(test::graphic_index(s, "fader"))].frames[1] = test::solid(4, 19, 0xffffffffu); // no travel
    s.graphics[size_t(test::graphic_index(s, "meter"))].frames.clear();                              // no frames
    s.graphics[size_t(test::graphic_index(s, "scrollbar"))].frames.resize(3);
    s.graphics[size_t(test::graphic_index(s, "dockbutton"))].frames.resize(1);
    s.vupeakheight = 100000;
    s.parts[1].height = 5000; // taller than every background
    s.track.controls.push_back(ControlBinding{6, 0, test::graphic_index(s, "freq"), -100000, 900000, -1});
    s.track.controls.push_back(ControlBinding{9, 0, test::graphic_index(s, "freq"), 1 << 30, 1 << 30, 1});
    s.track.controls.push_back(ControlBinding{0, 0, no_graphic, 0, 0, 0});
    s.globaltrack.width = -40;
    s.mastertrack.width = 0;
    WindowBench b(s, 6);
    b.host.set(StripKind::track, 0, 6, 128);
    b.window->sync_from_engine();
    b.window->scrollbar_shown.store(1);
    b.draw_all(50, 70);
    for (int32_t i = 0; i < 40; ++i) {
        b.window->feed_meter(2, 0, 32768);
        b.window->refresh_meters(draw_clip(Rect{0, 0, 50, 70}, true));
    }
    // The one-frame knob is not drawn: the background shows.
    EXPECT_EQ(b.at(track_x(0) + 3, 3), b.skin.track.background.at(3, 3));
    // The slider without travel is not drawn either.
    EXPECT_EQ(b.at(track_x(0) + 10, 30), b.skin.track.background.at(10, 30));
}

} // namespace
} // namespace corvane
