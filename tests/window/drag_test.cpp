// Control drags on the default skin, driven by mouse events: units per
// pixel, fine mode, the detent zone around the default, the EqMidFreq
// decade rule, the limits; Shift pressed or released mid-drag; the
// right-click cancel; the drag's end by button up or by a lost capture; and
// that the host hears of every change only after the window lock is free.
#include "console_fixture.h"

#include <gtest/gtest.h>

#include <ostream>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace corvane {
namespace {

using test::Console;
using test::ParameterChange;

struct DragCase {
    const char *name;
    StripKind kind;
    int32_t index;
    int32_t slot;
    int32_t start;
    int32_t dy; // pixels up
    bool shift;
    int32_t expected;
    int32_t tolerance; // for results of 10^x that lie on an integer
};
void PrintTo(const DragCase &c, std::ostream *os) { *os << c.name; }

// The parameter address toward the host of a slot.
ParameterChange change(StripKind kind, int32_t index, int32_t slot, int32_t value) {
    switch (kind) {
    case StripKind::track: return ParameterChange{2, index, slot, value};
    case StripKind::group: return ParameterChange{1, 0, 1 + 13 * index + slot, value};
    case StripKind::master: break;
    }
    return ParameterChange{1, 0, 0, value};
}

const DragCase drag_cases[] = {
    // Level: 100 a pixel, 5 with Shift; 10000 holds within 8 pixels, then
    // follows 800 behind.
    {"LevelOnePixelUp", StripKind::track, 1, 0, 5000, 1, false, 5100, 0},
    {"LevelOnePixelUpFine", StripKind::track, 1, 0, 5000, 1, true, 5005, 0},
    {"LevelThreePixelsDownFine", StripKind::track, 1, 0, 5000, -3, true, 4985, 0},
    {"LevelDetentHoldsEightUp", StripKind::track, 0, 0, 10000, 8, false, 10000, 0},
    {"LevelDetentHoldsEightDown", StripKind::track, 0, 0, 10000, -8, false, 10000, 0},
    {"LevelLeavesDetentUp", StripKind::track, 0, 0, 10000, 9, false, 10100, 0},
    {"LevelLeavesDetentDown", StripKind::track, 0, 0, 10000, -9, false, 9900, 0},
    {"LevelCrossingStopsAtDetent", StripKind::track, 0, 0, 9500, 12, false, 10000, 0},
    {"LevelCrossingThenFollows", StripKind::track, 0, 0, 9500, 14, false, 10100, 0},
    {"LevelLimitedToMaximum", StripKind::track, 0, 0, 14950, 2, false, 15000, 0},
    {"LevelNeverNegative", StripKind::track, 0, 0, 100, -2, false, 0, 0},
    {"GroupLevel", StripKind::group, 2, 0, 5000, 2, false, 5200, 0},
    {"MasterLevel", StripKind::master, 0, 0, 5000, -2, false, 4800, 0},
    // Pan: one unit a pixel, a zone of 4 around 64.
    {"PanHoldsFourUp", StripKind::track, 1, 6, 64, 4, false, 64, 0},
    {"PanFiveUpGives65", StripKind::track, 1, 6, 64, 5, false, 65, 0},
    {"PanFiveDownGives63", StripKind::track, 1, 6, 64, -5, false, 63, 0},
    {"PanFrom60FourUpReaches64", StripKind::track, 1, 6, 60, 4, false, 64, 0},
    {"PanFrom60HoldsAtEight", StripKind::track, 1, 6, 60, 8, false, 64, 0},
    {"PanFrom60NineUpGives65", StripKind::track, 1, 6, 60, 9, false, 65, 0},
    {"PanFrom70HoldsAtTenDown", StripKind::track, 1, 6, 70, -10, false, 64, 0},
    {"PanFrom70ElevenDownGives63", StripKind::track, 1, 6, 70, -11, false, 63, 0},
    {"PanFineTenthOfAUnit", StripKind::track, 1, 6, 64, 50, true, 65, 0},
    {"PanLimitedToMaximum", StripKind::track, 1, 6, 126, 10, false, 128, 0},
    // Aux sends: 300 a pixel, 15 with Shift, a zone of 4 around 0.
    {"AuxLeavesZeroBehindTheZone", StripKind::track, 2, 1, 0, 1, false, 296, 0},
    {"AuxFine", StripKind::track, 2, 1, 1000, 1, true, 1015, 0},
    {"AuxFineDown", StripKind::track, 2, 1, 1000, -7, true, 895, 0},
    {"AuxLimitedToMaximum", StripKind::track, 2, 1, 32000, 5, false, 32768, 0},
    {"AuxBelowZeroIsZero", StripKind::track, 2, 1, 0, -3, false, 0, 0},
    // EqMidFreq: a decade per 50 pixels, 1 Hz a pixel with Shift, 40 to 16000.
    {"FreqDecadeUp", StripKind::track, 0, 9, 400, 50, false, 4000, 1},
    {"FreqDecadeDown", StripKind::track, 0, 9, 1000, -50, false, 100, 1},
    {"FreqHalfDecadeUpTruncated", StripKind::track, 0, 9, 2400, 25, false, 7589, 0},
    {"FreqHalfDecadeDownTruncated", StripKind::track, 0, 9, 2400, -25, false, 758, 0},
    {"FreqNeverAboveMaximum", StripKind::track, 0, 9, 2400, 50, false, 16000, 0},
    {"FreqNeverBelow40", StripKind::track, 0, 9, 2400, -100, false, 40, 0},
    {"FreqFarUpStaysAtMaximum", StripKind::track, 0, 9, 2400, 100000, false, 16000, 0},
    {"FreqFarDownStaysAt40", StripKind::track, 0, 9, 2400, -100000, false, 40, 0},
    {"FreqFromZeroHz", StripKind::track, 0, 9, 0, 10, false, 40, 0},
    {"FreqFine", StripKind::track, 0, 9, 2400, 7, true, 2407, 0},
    {"FreqFineNeverBelow40", StripKind::track, 0, 9, 45, -10, true, 40, 0},
    {"GroupFreqDecade", StripKind::group, 1, 9, 300, 37, false, 1648, 0},
};

class DragArithmetic : public ::testing::TestWithParam<DragCase> {};

TEST_P(DragArithmetic, TheValueFollowsThePointerAndTheHostHearsIt) {
    const DragCase &d = GetParam();
    Console c;
    c.set_value(d.kind, d.index, d.slot, d.start);
    const Point p = c.control(d.kind, d.index, d.slot);
    c.left_down(p, d.shift);
    ASSERT_EQ(c.window().drag_mode.load(), int32_t(DragMode::control));
    c.move(Console::up(p, d.dy), d.shift);
    const int32_t v = c.value(d.kind, d.index, d.slot);
    EXPECT_NEAR(v, d.expected, d.tolerance);
    ASSERT_EQ(c.host().sets.size(), 1u);
    EXPECT_EQ(c.host().sets.back(), change(d.kind, d.index, d.slot, v));
    EXPECT_TRUE(c.host().queued.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DragArithmetic, ::testing::ValuesIn(drag_cases),
                         [](const ::testing::TestParamInfo<DragCase> &i) { return std::string(i.param.name); });

TEST(DragTest, EveryMoveTellsTheHostAndTheKnobShowsTheValue) {
    Console c;
    c.set_value(StripKind::track, 1, 6, 0);
    const Point p = c.control(StripKind::track, 1, 6);
    c.settle();
    c.left_down(p);
    EXPECT_TRUE(c.window().tooltip_visible);
    EXPECT_TRUE(c.shell().captured());
    const std::vector<uint32_t> at_zero = c.shell().back_buffer_pixels();
    c.move(Console::up(p, 128));
    c.move(Console::up(p, 128)); // unchanged, told again
    ASSERT_EQ(c.host().sets.size(), 2u);
    EXPECT_EQ(c.host().sets[0], (ParameterChange{2, 1, 6, 124}));
    EXPECT_EQ(c.host().sets[1], c.host().sets[0]);
    EXPECT_STREQ(c.window().tooltip_text, "59:124");
    // The knob was repainted in the back buffer: its pixels changed.
    EXPECT_NE(c.shell().back_buffer_pixels(), at_zero);
}

// Steps of one drag: the pointer's height above the press and Shift, and
// the value expected after each move.
struct Step {
    int32_t dy;
    bool shift;
    int32_t expected;
};

void run_steps(Console &c, const Point &p, const std::vector<Step> &steps) {
    for (const Step &s : steps) {
        c.move(Console::up(p, s.dy), s.shift);
        EXPECT_EQ(c.value(StripKind::track, 0, 0), s.expected) << "at dy " << s.dy << (s.shift ? " with Shift" : "");
    }
}

TEST(DragTest, ShiftPressedOrReleasedMidDragContinuesWithoutAJump) {
    Console c;
    c.set_value(StripKind::track, 0, 0, 5000);
    const Point p = c.control(StripKind::track, 0, 0);
    c.left_down(p);
    run_steps(c, p,
              {{10, false, 6000},
               {10, true, 6000},
               {12, true, 6010},
               {12, false, 6010},
               {13, false, 6110},
               {11, false, 5910}});
}

TEST(DragTest, ShiftReleasedAfterAFinePressContinuesCoarse) {
    Console c;
    c.set_value(StripKind::track, 0, 0, 5000);
    const Point p = c.control(StripKind::track, 0, 0);
    c.left_down(p, true);
    run_steps(c, p, {{4, true, 5020}, {4, false, 5020}, {5, false, 5120}});
}

TEST(DragTest, APlainDragAfterAFineOneIsCoarseFromItsFirstMove) {
    Console c;
    c.set_value(StripKind::track, 0, 0, 5000);
    const Point p = c.control(StripKind::track, 0, 0);
    c.left_down(p, true);
    run_steps(c, p, {{2, true, 5010}});
    c.left_up(Console::up(p, 2));
    c.left_down(p);
    run_steps(c, p, {{10, false, 6010}, {12, false, 6210}});
}

TEST(DragTest, RightClickPutsBackTheStartValueAndTellsTheHost) {
    Console c;
    c.set_value(StripKind::track, 0, 0, 5000);
    const Point p = c.control(StripKind::track, 0, 0);
    c.left_down(p);
    c.move(Console::up(p, 10));
    ASSERT_EQ(c.value(StripKind::track, 0, 0), 6000);
    c.window().redraw_request.store(0);
    c.window().track_dirty[0].store(0);
    c.right_down(Console::up(p, 10));
    EXPECT_EQ(c.value(StripKind::track, 0, 0), 5000);
    EXPECT_EQ(c.host().sets.back(), (ParameterChange{2, 0, 0, 5000}));
    EXPECT_EQ(c.window().drag_mode.load(), int32_t(DragMode::none));
    EXPECT_FALSE(c.shell().captured());
    EXPECT_EQ(c.window().track_dirty[0].load() & 1u, 1u);
    EXPECT_EQ(c.window().redraw_request.load(), uint32_t(redraw_controls | redraw_region_pending));
    // The tooltip stays, with the value put back.
    EXPECT_TRUE(c.window().tooltip_visible);
    EXPECT_STREQ(c.window().tooltip_text, "53:5000");
    // No dialog opened, and moving on moves nothing.
    EXPECT_EQ(c.dialogs.strip_dialogs_created, 0);
    c.move(Console::up(p, 30));
    EXPECT_EQ(c.value(StripKind::track, 0, 0), 5000);
}

TEST(DragTest, ACancelAfterAFineSwitchPutsBackTheValueAtTheSwitch) {
    Console c;
    c.set_value(StripKind::track, 0, 0, 5000);
    const Point p = c.control(StripKind::track, 0, 0);
    c.left_down(p);
    c.move(Console::up(p, 10));
    c.move(Console::up(p, 10), true);
    c.move(Console::up(p, 20), true);
    ASSERT_EQ(c.value(StripKind::track, 0, 0), 6050);
    c.right_down(Console::up(p, 20));
    EXPECT_EQ(c.value(StripKind::track, 0, 0), 6000);
}

TEST(DragTest, ButtonUpEndsTheDragAndKeepsTheTooltip) {
    Console c;
    const Point p = c.control(StripKind::track, 0, 6);
    c.left_down(p);
    c.move(Console::up(p, 3));
    c.window().redraw_request.store(0);
    c.left_up(Console::up(p, 3));
    EXPECT_EQ(c.window().drag_mode.load(), int32_t(DragMode::none));
    EXPECT_FALSE(c.shell().captured());
    EXPECT_TRUE(c.window().tooltip_visible);
    EXPECT_NE(c.window().redraw_request.load() & redraw_region_pending, 0u);
    const size_t told = c.host().sets.size();
    c.move(Console::up(p, 20));
    EXPECT_EQ(c.host().sets.size(), told);
}

TEST(DragTest, ALostCaptureEndsAControlDragWhereItIs) {
    Console c;
    c.set_value(StripKind::track, 0, 0, 5000);
    const Point p = c.control(StripKind::track, 0, 0);
    c.left_down(p);
    c.move(Console::up(p, 5));
    c.shell().take_capture(); // another window took the mouse
    EXPECT_EQ(c.window().drag_mode.load(), int32_t(DragMode::none));
    c.move(Console::up(p, 40));
    EXPECT_EQ(c.value(StripKind::track, 0, 0), 5500);
    EXPECT_EQ(c.host().sets.size(), 1u);
    // A later button up finds no drag and releases nothing.
    c.left_up(Console::up(p, 40));
    EXPECT_FALSE(c.shell().captured());
}

// While the host is told, another thread can take the window lock (a host
// that waits for a thread drawing the window would otherwise deadlock).
class LockProbe {
public:
    explicit LockProbe(MixerWindow &window) : window_(window) {}
    ~LockProbe() {
        for (std::thread &t : threads_) t.join();
    }
    void probe() {
        auto got = std::make_shared<std::atomic<bool>>(false);
        platform::ReentrantLock &lock = window_.lock;
        threads_.emplace_back([&lock, got] {
            lock.lock();
            got->store(true);
            lock.unlock();
        });
        // Generous: the other thread only has to start.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!got->load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        results.push_back(got->load());
    }
    std::vector<bool> results;

private:
    MixerWindow &window_;
    std::vector<std::thread> threads_;
};

TEST(DragTest, TheHostIsToldWithTheWindowLockReleased) {
    Console c;
    LockProbe probe(c.window());
    c.host().on_set = [&] { probe.probe(); };
    const Point level = c.control(StripKind::track, 0, 0);
    c.left_down(level);
    c.move(Console::up(level, 4));                               // a drag move
    c.right_down(Console::up(level, 4));                         // a cancel
    c.left_down(c.control(StripKind::track, 1, 6), false, true); // a Ctrl+click reset
    ASSERT_EQ(probe.results.size(), 3u);
    for (size_t i = 0; i < probe.results.size(); ++i) EXPECT_TRUE(probe.results[i]) << "call " << i;
}

} // namespace
} // namespace corvane
