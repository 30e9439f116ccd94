// One user's session with corvane.dll under wine inside Xvfb, through the
// X server's real mouse and keyboard (xdotool): the library's own window,
// opened by command "GUI...", its extra-parameters dialog, its bind popup,
// the Commands popup and the system's file dialogs. Each step checks what
// the host and the console show for it: the values the host receives, where
// the dialogs open, the text of an edit, the filter the next block runs, the
// binding a learned controller makes, the settings file written, and a
// fresh console that reads it back. After each step the screen area of the
// test's windows is kept as build/logs/window-wine-session-*.png.
// (The console inside the library is read through the headers it is built
// from, for what no host callback shows: the filter sections, the binding
// table, the window's mirrors.)
//
// The nested modal loops (the Commands popup, the file dialogs) run inside
// the dispatch of a click, so the keys for them are sent from a thread timer
// that those loops dispatch, without waiting there for xdotool to end.
#include "console/parameters.h"
#include "console/timing.h"
#include "engine/dsp/strip_dsp.h"
#include "resources/resource_ids.h"
#include "window/mixer_window.h"
#include "window/win32/dll_console.h"
#include "window/win32/real_window.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <sstream>
#include <tuple>

namespace corvane::test {
namespace {

constexpr int file_name_box = 0x47c; // the file dialogs' file name box
constexpr int tracks = 8;

std::string at(LONG x, LONG y) { return std::to_string(x) + " " + std::to_string(y); }
POINT centre_of(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::string text_of(HWND window) {
    char text[1100] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// A visible top-level window of this thread with that title (any class
// when `class_name` is null), or null.
struct WindowSearch {
    const char *title, *class_name;
    HWND found;
};

BOOL CALLBACK match_window(HWND h, LPARAM p) {
    WindowSearch &s = *reinterpret_cast<WindowSearch *>(p);
    char name[64] = {};
    GetClassNameA(h, name, sizeof name);
    if (!IsWindowVisible(h) || (s.class_name && lstrcmpiA(name, s.class_name) != 0) ||
        (s.title && text_of(h) != s.title))
        return TRUE;
    s.found = h;
    return FALSE;
}

HWND find_window(const char *title, const char *class_name = nullptr) {
    WindowSearch s{title, class_name, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), match_window, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// This thread's visible top-level windows, the lowest first.
std::vector<HWND> shown_windows() {
    std::vector<HWND> shown;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
        if (IsWindowVisible(h) && GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId()) shown.push_back(h);
    std::reverse(shown.begin(), shown.end());
    return shown;
}

// Keeps the screen area of this thread's visible windows (the console's
// window, its dialogs, a popup menu, a file dialog). The X screen's picture
// shows some of wine's windows black where each window's own picture (xwd
// -id of the X window wine made for it) shows what it drew, so each window
// is laid over the screen's picture in the windows' order.
void keep_screen(const std::string &step) {
    Screenshot screen;
    std::string error;
    if (!take_screenshot(screen, error)) return;
    Rect area{0, 0, 0, 0};
    for (HWND h : shown_windows()) {
        RECT r{};
        if (!GetWindowRect(h, &r) || r.right <= r.left || r.bottom <= r.top) continue;
        const Rect w{int32_t(r.left), int32_t(r.top), int32_t(r.right), int32_t(r.bottom)};
        area = area.empty() ? w
                            : Rect{std::min(area.left, w.left), std::min(area.top, w.top),
                                   std::max(area.right, w.right), std::max(area.bottom, w.bottom)};
        const auto x_window = reinterpret_cast<uintptr_t>(GetPropA(h, "__wine_x11_whole_window"));
        Screenshot own;
        if (!x_window || !take_window_screenshot(x_window, own, error)) continue;
        for (int32_t y = 0; y < own.height; ++y)
            for (int32_t x = 0; x < own.width; ++x) {
                const int32_t sx = w.left + x, sy = w.top + y;
                if (sx >= 0 && sy >= 0 && sx < screen.width && sy < screen.height)
                    screen.pixels[size_t(sy) * size_t(screen.width) + size_t(sx)] = own.at(x, y);
            }
    }
    if (!area.empty()) save_screenshot(crop(screen, area), "session-" + step);
}

// Steps for whatever nested modal loop runs next: a thread timer takes the
// first step once its condition holds. A step starts its input without
// waiting for it; the loop it is meant for receives it. When the steps do
// not all run in time, the popup menu and the file dialogs are cancelled,
// so that the click that started them returns and the test can fail.
class LoopSteps {
public:
    LoopSteps() {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 20, &LoopSteps::turn);
        deadline_ = GetTickCount() + 40000;
    }
    ~LoopSteps() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    void then(std::function<bool()> ready, std::function<void()> action, std::string what) {
        steps_.push_back(Step{std::move(ready), std::move(action), std::move(what)});
    }
    void input(const std::string &command) { commands_.push_back(std::make_unique<UnixCommand>(command)); }
    bool all_taken() const { return steps_.empty(); }
    bool inputs_ended() {
        for (auto &c : commands_)
            if (!c->ended()) return false;
        return true;
    }
    bool inputs_succeeded() {
        for (auto &c : commands_)
            if (!c->ended() || !c->succeeded) return false;
        return true;
    }
    // The step that was waiting when time ran out, or empty.
    std::string abandoned;

private:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> action;
        std::string what;
    };
    static void CALLBACK turn(HWND, UINT, UINT_PTR, DWORD) {
        LoopSteps *s = current_;
        if (!s || s->busy_) return;
        s->busy_ = true;
        if (!s->steps_.empty() && s->steps_.front().ready()) {
            Step step = std::move(s->steps_.front());
            s->steps_.pop_front();
            std::fflush(stderr);
            step.action();
        } else if (!s->steps_.empty() && int32_t(GetTickCount() - s->deadline_) > 0) {
            s->abandoned = s->steps_.front().what;
            keep_screen("abandoned");
            s->steps_.clear();
            EndMenu();
            for (const char *title : {"Save As", "Open"})
                if (HWND d = find_window(title)) PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
        }
        s->busy_ = false;
    }
    static LoopSteps *current_;
    UINT_PTR timer_ = 0;
    DWORD deadline_ = 0;
    bool busy_ = false;
    std::deque<Step> steps_;
    std::vector<std::unique_ptr<UnixCommand>> commands_;
};
LoopSteps *LoopSteps::current_ = nullptr;

// The values the host received for one parameter, in order.
std::vector<int> received(const TestHost &host, int group, int track, int parameter, size_t from = 0) {
    std::vector<int> values;
    for (size_t i = from; i < host.parameter_changes.size(); ++i) {
        const ParameterChange &c = host.parameter_changes[i];
        if (c.group == group && c.track == track && c.parameter == parameter) values.push_back(c.value);
    }
    return values;
}

std::string numbers(const std::vector<int> &values) {
    std::string s;
    for (int v : values) s += (s.empty() ? "" : " ") + std::to_string(v);
    return s.empty() ? "none" : s;
}

// What a settings file carries of a console, read from the console itself:
// the control values of the tracks in use, the groups and the master as
// the window mirrors them, the settings of the extra-parameters dialog,
// the controllers mirrored on the controls, and the binding table.
struct ConsoleSetup {
    std::vector<int32_t> values, extras, controllers;
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>> bindings;
    bool operator==(const ConsoleSetup &o) const {
        return values == o.values && extras == o.extras && controllers == o.controllers && bindings == o.bindings;
    }
};

ConsoleSetup setup_of(const DllConsole &c) {
    ConsoleSetup s;
    const MixerMachine &m = c.inside();
    const MixerWindow &w = *m.window;
    auto strip = [&](const StripView &view, int slots) {
        for (int k = 0; k < slots; ++k) {
            s.values.push_back(view.value[k].load());
            s.controllers.push_back(view.controller[k].load());
        }
    };
    auto eq = [&](const ChannelStrip &strip) {
        s.extras.push_back(strip.high_freq.load());
        s.extras.push_back(strip.mid_width.load());
        s.extras.push_back(strip.low_freq.load());
    };
    for (int t = 0; t < c.tracks; ++t) {
        strip(w.tracks[t], 16);
        const ChannelStrip &track = m.console.tracks[t];
        eq(track);
        s.extras.push_back(track.latency_adjust.load());
        s.extras.push_back(int32_t(track.asymmetry.load()));
        s.extras.push_back(track.delay.load());
    }
    for (int g = 0; g < group_count; ++g) {
        strip(w.groups[g], 13);
        eq(m.console.groups[g]);
    }
    strip(w.master, 1);
    const BindingTable::Table &table = m.console.bindings.published();
    for (int i = 0; i < table.count; ++i) {
        const MidiBinding &b = table.entries[i];
        s.bindings.emplace_back(b.param, b.strip, b.host_group, b.host_track, b.host_param, b.controller);
    }
    std::sort(s.bindings.begin(), s.bindings.end());
    return s;
}

std::string read_text(const std::string &windows_name) {
    std::string text;
    if (std::FILE *f = std::fopen(windows_name.c_str(), "rb")) {
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
        std::fclose(f);
    }
    return text;
}

// The nodes of a whole-console settings file, each as its lines.
std::vector<std::vector<std::string>> nodes_of(const std::string &text) {
    std::vector<std::vector<std::string>> nodes;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("(track ", 0) == 0) nodes.emplace_back();
        if (!nodes.empty() && line != ")") nodes.back().push_back(line);
    }
    return nodes;
}

bool has_line(const std::vector<std::string> &lines, const std::string &line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class ConsoleSession : public HostFolderSuite {
protected:
    // Opens the console's window with "GUI..." and waits until it shows
    // and has the input focus.
    static HWND open_window(DllConsole &c) {
        c.machine->command(command_gui);
        HWND h = c.window();
        if (!h) return nullptr;
        SetForegroundWindow(h);
        pump_until([&] { return IsWindowVisible(h) && c.inside().window->thread_running.load(); }, 5000);
        pump(300);
        return h;
    }
    // The centre of a track control (by control id) on the screen.
    static POINT track_control(const DllConsole &c, int track, int32_t id) {
        const MixerWindow &w = *c.inside().window;
        const Rect client = c.client_on_screen();
        for (const ControlBinding &b : w.skin.track.controls) {
            if (b.id != id || b.graphic == no_graphic) continue;
            const SkinGraphic &g = w.skin.graphics[size_t(b.graphic)];
            return POINT{client.left + w.tracks[track].x + b.x + g.width / 2, client.top + b.y + g.height / 2};
        }
        ADD_FAILURE() << "no control " << id << " on the track strip";
        return POINT{client.left, client.top};
    }
    // Clicks "Commands..." and answers the popup with `keys` and the file
    // dialog titled `title` with `path`, then Enter; true when all of it
    // ran. The name goes into the file name box as a message: keys typed
    // into wine's file dialog cut off this process's standard output (seen
    // under this wine: nothing written to it arrives afterwards, the test's
    // own report included), while the popup's keys and Enter are the real
    // keyboard's.
    static bool run_command(HWND dialog, const std::string &keys, const char *title, const std::string &path,
                            const std::string &step) {
        LoopSteps steps;
        steps.then([] { return find_window(nullptr, "#32768") != nullptr; },
                   [&] {
                       keep_screen(step + "-commands");
                       steps.input("xdotool key --delay 80 " + keys);
                   },
                   "the Commands popup");
        steps.then([&] { return find_window(title) != nullptr; },
                   [&] { SetDlgItemTextA(find_window(title), file_name_box, path.c_str()); }, title);
        steps.then([&] { return text_of(GetDlgItem(find_window(title), file_name_box)) == path; },
                   [&] {
                       keep_screen(step + "-file-dialog");
                       steps.input("xdotool key Return");
                   },
                   "the file name");
        const POINT button = centre_of(GetDlgItem(dialog, EXTRA_COMMANDS));
        steps.input("xdotool mousemove " + at(button.x, button.y) + " click 1");
        const bool done = pump_until(
            [&] {
                return steps.all_taken() && steps.inputs_ended() && !find_window(title) &&
                       !find_window(nullptr, "#32768");
            },
            45000);
        EXPECT_TRUE(done && steps.abandoned.empty()) << "waiting for " << steps.abandoned;
        EXPECT_TRUE(steps.inputs_succeeded());
        return done && steps.abandoned.empty();
    }
};

// The coefficients a strip's high shelf has at `frequency` Hz with the
// gain `gain` (the engine's design at the console's sample rate).
Biquad high_shelf_at(int32_t frequency, double gain) {
    process_timing().sample_rate.store(44100);
    auto strip = std::make_unique<ChannelStrip>();
    strip->high_freq.store(frequency);
    strip->eq_high_gain.current = gain;
    design_high_shelf(*strip);
    return strip->high_shelf;
}

bool same_coefficients(const Biquad &a, const Biquad &b) { return std::equal(a.coef, a.coef + 5, b.coef); }

TEST_F(ConsoleSession, MixBindExportAndImportWithTheRealMouseAndKeyboard) {
    const std::string file = folder->windows_root + "\\session.mix";
    DeleteFileA(file.c_str());
    auto a = std::make_unique<DllConsole>("Mixer", tracks);
    ASSERT_NE(a->machine, nullptr) << "corvane.dll beside the test";
    ExtendedInterface *midi_in = static_cast<ExtendedInterface *>(a->host.extension);
    ASSERT_NE(midi_in, nullptr);
    // A song's values on the other strips, for the settings file to carry;
    // EqHi of track 1 away from 0 dB, so its high shelf shapes the sound.
    const ParameterChange song[] = {
        {2, 0, 10, 96},   {2, 1, 0, 7000}, {2, 1, 6, 20},    {2, 1, 11, 1},  {2, 2, 13, 2},
        {2, 3, 14, 100},  {2, 5, 2, 3000}, {2, 5, 9, 800},   {2, 7, 15, 40}, {1, 0, 0, 12000},
        {1, 0, 14, 9000}, {1, 0, 25, 1},   {1, 0, 49, 2000},
    };
    for (const ParameterChange &p : song) a->set(p.group, p.track, p.parameter, p.value);
    a->host_tick();
    // Extra settings of other strips, as their dialog leaves them (the
    // dialog's own path is taken on track 1 below).
    ConsoleState &state = a->inside().console;
    state.tracks[2].delay.store(120);
    state.tracks[2].latency_adjust.store(-40);
    state.tracks[3].low_freq.store(300);
    request_redesign(state.tracks[3], design_low);
    state.tracks[4].asymmetry.store(1500.0f);
    state.groups[2].mid_width.store(25);
    request_redesign(state.groups[2], design_mid);
    a->work(256);
    HWND window = open_window(*a);
    ASSERT_NE(window, nullptr);
    const MixerWindow &mw = *a->inside().window;
    EXPECT_EQ(mw.tracks[1].value[0].load(), 7000);
    keep_screen("1-opened");

    // Track 1's Level, dragged up 20 pixels with the real mouse: 100 units
    // a pixel, held at the default (10000) for the first 8 pixels, then 800
    // units behind the pointer.
    const POINT level = track_control(*a, 0, 0);
    size_t mark = a->host.parameter_changes.size();
    ASSERT_TRUE(run_unix("xdotool mousemove " + at(level.x, level.y) + " mousedown 1 mousemove " +
                         at(level.x, level.y - 5) + " mousemove " + at(level.x, level.y - 20) + " mouseup 1"));
    EXPECT_TRUE(pump_until(
        [&] { return !received(a->host, 2, 0, 0, mark).empty() && received(a->host, 2, 0, 0, mark).back() == 11200; },
        3000))
        << numbers(received(a->host, 2, 0, 0, mark));
    for (int v : received(a->host, 2, 0, 0, mark)) EXPECT_TRUE(v == 10000 || v == 11200) << v;
    // With Shift, 5 units a pixel.
    mark = a->host.parameter_changes.size();
    ASSERT_TRUE(run_unix("xdotool keydown shift mousemove " + at(level.x, level.y) + " mousedown 1 mousemove " +
                         at(level.x, level.y - 10) + " mouseup 1 keyup shift"));
    EXPECT_TRUE(pump_until(
        [&] { return !received(a->host, 2, 0, 0, mark).empty() && received(a->host, 2, 0, 0, mark).back() == 11250; },
        3000))
        << numbers(received(a->host, 2, 0, 0, mark));
    a->host_tick();
    EXPECT_EQ(mw.tracks[0].value[0].load(), 11250);
    // Off every control, so that the drag's tooltip goes before the picture.
    const Rect client = a->client_on_screen();
    ASSERT_TRUE(run_unix("xdotool mousemove " + at(client.left + 2, client.bottom - 4)));
    pump_until([&] { return !mw.tooltip_visible; }, 3000);
    pump(200);
    keep_screen("2-level-dragged");
    // Ctrl+click: back to the default, and the host is told.
    mark = a->host.parameter_changes.size();
    ASSERT_TRUE(run_unix("xdotool mousemove " + at(level.x, level.y) + " keydown ctrl click 1 keyup ctrl"));
    EXPECT_TRUE(pump_until([&] { return received(a->host, 2, 0, 0, mark) == std::vector<int>{10000}; }, 3000))
        << numbers(received(a->host, 2, 0, 0, mark));
    a->host_tick();
    EXPECT_EQ(mw.tracks[0].value[0].load(), 10000);
    keep_screen("3-level-reset");

    // Ctrl+right-click on track 1's Pan knob: the bind popup opens 20
    // pixels right of the pointer. Learn, then a controller from the host's
    // MIDI input binds the knob and moves it, and so does the next message
    // on that controller: the host receives each value.
    const POINT pan = track_control(*a, 0, 6);
    ASSERT_TRUE(run_unix("xdotool mousemove " + at(pan.x, pan.y) + " keydown ctrl click 3 keyup ctrl"));
    ASSERT_TRUE(pump_until([] { return find_window("Bind...") != nullptr; }, 3000));
    HWND popup = find_window("Bind...");
    EXPECT_EQ(static_cast<HWND>(mw.bind_popup), popup);
    RECT popup_rect{};
    GetWindowRect(popup, &popup_rect);
    EXPECT_EQ(popup_rect.left, pan.x + 20);
    EXPECT_EQ(popup_rect.top, pan.y);
    EXPECT_EQ(SendDlgItemMessageA(popup, BIND_LIST, CB_GETCURSEL, 0, 0), 0); // "off"
    const POINT learn = centre_of(GetDlgItem(popup, BIND_LEARN));
    ASSERT_TRUE(run_unix("xdotool mousemove " + at(learn.x, learn.y) + " click 1"));
    ASSERT_TRUE(pump_until([&] { return mw.learning.load(); }, 3000));
    mark = a->host.parameter_changes.size();
    midi_in->on_midi_control(74, 0, 50);
    EXPECT_TRUE(pump_until([&] { return SendDlgItemMessageA(popup, BIND_LIST, CB_GETCURSEL, 0, 0) == 75; }, 3000));
    EXPECT_FALSE(mw.learning.load());
    EXPECT_EQ(received(a->host, 2, 0, 6, mark), std::vector<int>{50}); // 128 x 50 / 127, truncated
    EXPECT_EQ(mw.tracks[0].controller[6].load(), 75);
    const BindingTable::Table &table = a->inside().console.bindings.published();
    ASSERT_EQ(table.count, 1);
    const MidiBinding &bound = table.entries[0];
    EXPECT_EQ(std::make_tuple(bound.param, bound.strip, bound.host_group, bound.host_track, bound.host_param,
                              bound.controller),
              std::make_tuple(6, 0, 2, 0, 6, 75));
    mark = a->host.parameter_changes.size();
    midi_in->on_midi_control(74, 0, 100);
    EXPECT_EQ(received(a->host, 2, 0, 6, mark), std::vector<int>{100});
    a->host_tick();
    EXPECT_EQ(mw.tracks[0].value[6].load(), 100);
    pump(200);
    keep_screen("4-bound");
    SendMessageA(popup, WM_CLOSE, 0, 0);

    // A right-click on the strip opens "Mixer extra parameters" beside it,
    // at the top of the window's client area, on track 1. (It comes after
    // the popup: wine lets an owned window without WS_POPUP, as this dialog
    // is, go below its owner when the owner is clicked.)
    ASSERT_TRUE(run_unix("xdotool mousemove " + at(level.x, level.y) + " click 3"));
    ASSERT_TRUE(pump_until([] { return find_window("Mixer extra parameters") != nullptr; }, 3000));
    HWND dialog = find_window("Mixer extra parameters");
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), window);
    EXPECT_EQ(static_cast<HWND>(mw.strip_dialog), dialog);
    POINT beside{mw.tracks[0].x + mw.skin.track.width + 3, 0};
    ClientToScreen(window, &beside);
    RECT placed{};
    GetWindowRect(dialog, &placed);
    EXPECT_EQ(placed.left, beside.x);
    EXPECT_EQ(placed.top, beside.y);
    EXPECT_EQ(SendDlgItemMessageA(dialog, EXTRA_STRIP_LIST, CB_GETCURSEL, 0, 0), 0);
    pump(200);
    keep_screen("5-extra-parameters");

    // 50 typed into "Hi freq" is below its range: leaving the edit shows
    // 100, and the next block runs the high shelf designed for 100 Hz.
    const ChannelStrip &track1 = a->inside().console.tracks[0];
    EXPECT_TRUE(same_coefficients(track1.high_shelf, high_shelf_at(5500, track1.eq_high_gain.current)));
    const POINT hi_freq = centre_of(GetDlgItem(dialog, EXTRA_HIGH_FREQ_EDIT));
    const POINT mid_width = centre_of(GetDlgItem(dialog, EXTRA_MID_WIDTH_EDIT));
    ASSERT_TRUE(
        run_unix("xdotool mousemove " + at(hi_freq.x, hi_freq.y) + " click 1 key End shift+Home type --delay 40 50"));
    EXPECT_TRUE(pump_until([&] { return text_of(GetDlgItem(dialog, EXTRA_HIGH_FREQ_EDIT)) == "50"; }, 3000))
        << text_of(GetDlgItem(dialog, EXTRA_HIGH_FREQ_EDIT));
    ASSERT_TRUE(run_unix("xdotool mousemove " + at(mid_width.x, mid_width.y) + " click 1"));
    EXPECT_TRUE(pump_until([&] { return text_of(GetDlgItem(dialog, EXTRA_HIGH_FREQ_EDIT)) == "100"; }, 3000))
        << text_of(GetDlgItem(dialog, EXTRA_HIGH_FREQ_EDIT));
    EXPECT_EQ(track1.high_freq.load(), 100);
    a->work(256);
    const Biquad designed = high_shelf_at(100, track1.eq_high_gain.current);
    EXPECT_TRUE(same_coefficients(track1.high_shelf, designed))
        << track1.high_shelf.coef[0] << " " << track1.high_shelf.coef[2] << " against " << designed.coef[0] << " "
        << designed.coef[2];
    EXPECT_FALSE(same_coefficients(designed, high_shelf_at(5500, track1.eq_high_gain.current)));
    keep_screen("6-hi-freq");

    // "All tracks" -> "Export both..." into a file typed into the save
    // dialog: every strip's parameters and extra settings, and the binding.
    ASSERT_TRUE(run_command(dialog, "a b", "Save As", file, "7-export"));
    const std::string text = read_text(file);
    const std::vector<std::vector<std::string>> nodes = nodes_of(text);
    EXPECT_EQ(text.rfind("(setup type=multi numtracks=8\n", 0), 0u) << text.substr(0, 80);
    ASSERT_EQ(nodes.size(), size_t(tracks + 5)) << text;
    for (int t = 0; t < tracks; ++t) EXPECT_EQ(nodes[size_t(t)][0], "(track type=\"track\"") << t;
    for (int g = 0; g < 4; ++g) EXPECT_EQ(nodes[size_t(tracks + g)][0], "(track type=\"global\"") << g;
    EXPECT_EQ(nodes.back()[0], "(track type=\"master\"");
    const struct {
        size_t node;
        const char *line;
    } lines[] = {
        {0, "(parameter name=\"level\" value=\"10000\")"},
        {0, "(parameter name=\"pan\" value=\"100\")"},
        {0, "(parameter name=\"eqhi\" value=\"96\")"},
        {0, "(parameter name=\"hifreq\" value=\"100\")"},
        {0, "(clearmidi)"},
        {0, "(midibind name=\"pan\" cc=\"74\")"},
        {1, "(parameter name=\"level\" value=\"7000\")"},
        {1, "(parameter name=\"tmode\" value=\"1\")"},
        {1, "(parameter name=\"hifreq\" value=\"5500\")"},
        {5, "(parameter name=\"eqmidfreq\" value=\"800\")"},
        {9, "(parameter name=\"level\" value=\"9000\")"},
        {9, "(parameter name=\"mix\" value=\"1\")"},
        {2, "(parameter name=\"output\" value=\"2\")"},
        {2, "(parameter name=\"delaylen\" value=\"120\")"},
        {2, "(parameter name=\"offset\" value=\"-40\")"},
        {3, "(parameter name=\"lofreq\" value=\"300\")"},
        {4, "(parameter name=\"asymmetry\" value=\"1500\")"},
        {10, "(parameter name=\"midwidth\" value=\"25\")"},
        {11, "(parameter name=\"eqmidfreq\" value=\"2000\")"},
        {11, "(parameter name=\"level\" value=\"10000\")"},
        {12, "(parameter name=\"level\" value=\"12000\")"},
    };
    for (const auto &l : lines) EXPECT_TRUE(has_line(nodes[l.node], l.line)) << "node " << l.node << ": " << l.line;
    for (size_t n = 1; n < nodes.size(); ++n)
        for (const std::string &line : nodes[n]) EXPECT_EQ(line.find("midibind"), std::string::npos) << n;
    EXPECT_EQ(nodes.back().size(), 3u); // the node, "level", "(clearmidi)"
    const ConsoleSetup exported = setup_of(*a);
    a.reset();
    EXPECT_FALSE(IsWindow(window));

    // A fresh console of the same library reads the file back through
    // "All tracks" -> "Import..." and the open dialog: after the host has
    // applied the values, it holds what the first one exported.
    DllConsole b("Mixer 2", tracks);
    ASSERT_NE(b.machine, nullptr);
    HWND fresh = open_window(b);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(setup_of(b) == exported);
    const POINT strip = track_control(b, 2, 0);
    ASSERT_TRUE(run_unix("xdotool mousemove " + at(strip.x, strip.y) + " click 3"));
    ASSERT_TRUE(pump_until([] { return find_window("Mixer extra parameters") != nullptr; }, 3000));
    HWND fresh_dialog = find_window("Mixer extra parameters");
    EXPECT_EQ(GetWindow(fresh_dialog, GW_OWNER), fresh);
    ASSERT_TRUE(run_command(fresh_dialog, "a Return", "Open", file, "8-import"));
    b.host_tick();
    b.work(256);
    const ConsoleSetup imported = setup_of(b);
    EXPECT_EQ(imported.values, exported.values);
    EXPECT_EQ(imported.extras, exported.extras);
    EXPECT_EQ(imported.controllers, exported.controllers);
    EXPECT_EQ(imported.bindings, exported.bindings);
    const ChannelStrip &imported1 = b.inside().console.tracks[0];
    EXPECT_TRUE(same_coefficients(imported1.high_shelf, high_shelf_at(100, imported1.eq_high_gain.current)));
    pump(300);
    keep_screen("9-imported");
}

} // namespace
} // namespace corvane::test
