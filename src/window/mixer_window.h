// The mixer window: one per machine instance, the console's skinned face.
// It mirrors every control value, MIDI binding mark and meter level of the
// strips, composes the window in a 32-bit back buffer from the process-wide
// skin and brings changes to the screen from a refresh thread of its own.
// The object lives from the machine's construction to its destruction; the
// operating-system window (a WindowShell) only between open and close.
//
// Threads (see also the one-line notes at each operation):
//  - window thread: the host's user-interface thread; open, close,
//    set_track_count, refit_width, request_redraw, refresh_names and the
//    shell's events (on_*);
//  - refresh thread: refresh_step in a loop while the window is open;
//  - audio thread: sync_from_engine, feed_meter, meters_on, measuring;
//    lock-free and allocation-free.
// One re-entrant lock guards the back buffer and all layout and drawing
// state; the refresh thread holds it for its passes and never waits for
// the window thread. Fields the audio thread writes are relaxed atomics:
// the mirror values, the dirty flags, bit 1 of redraw_request and the
// meter fields. `busy` counts the passes and changes that pause meter
// feeding; several threads raise and lower it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "console/window_feed.h"
#include "platform/platform.h"
#include "skin/skin_description.h"
#include "window/input_events.h"
#include "window/pixels.h"
#include "window/strip_view.h"
#include "window/window_dialogs.h"
#include "window/window_host.h"
#include "window/window_layout.h"
#include "window/window_shell.h"

namespace corvane {

// Bits of MixerWindow::redraw_request.
enum RedrawRequest : uint32_t {
    redraw_controls = 1,       // repaint every control whose dirty flag is set
    redraw_region_pending = 2, // recompose pending_region
};

// Keys of the strip renderers: -1 the whole strip, 0-255 the controls of
// that id, then the dock button and the meters.
constexpr int32_t key_whole_strip = -1;

enum class MeterPass : int32_t { back_buffer = 0, refresh = 1, to_screen = 2 };
enum class VuMode : int32_t { disable = 0, normal = 1, click_reset = 2 };
enum class DragMode : int32_t { none = 0, control = 1, thumb = 2 };

constexpr int32_t tooltip_text_bytes = 64;
constexpr int32_t refresh_interval_ms = 25;
constexpr int32_t rolled_up_interval_ms = 50;

// A meter graphic's lit frame blended over its unlit frame, and blended
// again over that: the pixels a meter's lit rows and its peak mark get, made
// once per graphic.
struct MeterComposite {
    SkinImage lit_on_unlit;
    SkinImage lit_twice;
};

// The last control found under the mouse (the interaction of the window
// fills it; see hit testing).
struct HotControl {
    int32_t kind = 0; // 1 global, 2 track
    int32_t strip = 0;
    int32_t control_id = -1;
    int32_t position = -1;   // in the strip kind's controls
    int32_t slot = -1;       // control slot c
    int32_t strip_index = 0; // -1 master, group 0-3, or track
};

// The strip under a point: kind 1 with the group index (-1 the master) or
// kind 2 with the track index; kind 0 when there is none.
struct StripHit {
    int32_t kind = 0;
    int32_t strip_index = 0;
};

// The console's engine and machine feed it through WindowFeed
// (console/window_feed.h); everything else it needs of the machine comes
// through WindowHost.
class MixerWindow final : public WindowFeed {
public:
    // ---- life ---------------------------------------------------------
    // Builds the window object of a machine: shares the process-wide skin
    // (loading it from host.skin_path() when none is loaded) and registers
    // the window class. Null, with the host's window_unavailable set, when
    // the skin cannot be loaded. Window thread (machine construction).
    static std::unique_ptr<MixerWindow> initialise_window(WindowHost &host);
    // The same with a given skin (tools, tests): nothing is shared or set.
    MixerWindow(WindowHost &host, const SkinDescription &skin);
    ~MixerWindow(); // closes the window if open
    MixerWindow(const MixerWindow &) = delete;
    MixerWindow &operator=(const MixerWindow &) = delete;

    // Shows the window, creating it and its refresh thread when needed;
    // restores a rolled-up window. Window thread.
    void open();
    // Destroys the window if open (machine destruction). Window thread.
    void close();
    // Tracks in use (2-64): the natural width follows, an open window is
    // resized to it. Window thread.
    void set_track_count(int count) override;
    // After docking or undocking: the natural width follows and the
    // window's right edge moves by the difference; false when unchanged.
    // Window thread.
    bool refit_width();
    // Schedules a region redraw (pending_region grows axis by axis). Window
    // thread.
    void request_redraw(const Rect &rect);
    // Lays out and recomposes a rectangle of the back buffer; neither
    // invalidates nor copies unless `no_invalidate` is false. Takes the
    // lock; refresh thread, size changes, the dialogs.
    void redraw_region(const Rect &rect, bool no_invalidate);
    // Rolls the window up to its caption or back. Window thread.
    void toggle_roll_up();
    // Hides or shows a hideable part: the window's height follows (the part
    // hide buttons). Window thread.
    void set_part_hidden(int32_t part, bool hidden);
    // Docks a strip at the right edge or takes it back (the dock buttons):
    // the width follows, or the strip area is redrawn. Window thread.
    void set_docked(StripKind kind, int32_t index, bool docked);

    // One turn of the refresh thread: a region pass, a controls pass or a
    // meter refresh, as requested. Returns how long the thread sleeps
    // before the next turn (0, 25 or 50 ms). Refresh thread, or the owner
    // of a window opened without one.
    int32_t refresh_step();
    // Runs the refresh turns of `milliseconds` of time at once, as the
    // refresh thread would over that time (a window opened without the
    // thread whose owner keeps its own clock: offline pictures).
    void advance_refresh(int32_t milliseconds);

    // ---- engine feed ----------------------------------------------------
    // Mirrors the tick's values, marks changed controls dirty and echoes
    // bound ones as MIDI control changes. Audio thread, every tick.
    void sync_from_engine() override;
    // One meter level 0-32768: kind 0 master (index 0 left, 1 right), 1
    // group, 2 track. Dropped while busy. Audio thread.
    void feed_meter(int kind, int index, int level) override;
    // True while the VU mode is not disable (the engine then measures
    // solo-silenced delay lines too); measuring: and the window is open.
    // Audio thread.
    bool meters_on() override { return vu_mode.load(std::memory_order_relaxed) != int32_t(VuMode::disable); }
    bool measuring() override { return meters_on() && window_open.load(std::memory_order_relaxed); }
    // Thread of the MIDI input: while the bind popup learns, the
    // controller (0-127) and the message's value go to it on the window
    // thread (learn_sink) and learning ends; true then.
    bool take_learn(int controller, int value) override;
    // Audio thread: takes opened or closed on these tracks; an open
    // extra-parameters dialog is told on the window thread (posted).
    void take_actions_ran(uint64_t tracks) override;
    // Copies the 4 group and 64 track names from the engine (cut to 19
    // characters). Window thread.
    void refresh_names() override;
    // Mirrors one binding's controller (0 none) on a control slot; from a
    // machine binding, on the control it names. Window thread (song load,
    // the bind popup).
    void mirror_binding(StripKind kind, int32_t index, int32_t slot, int32_t controller);
    void mirror_binding(const MidiBinding &binding) override;
    // The inputs feeding a track changed: unless several now feed it, the
    // names are copied again and an open window redraws its client area.
    // Window thread.
    void track_inputs_changed(bool several_inputs) override;

    // ---- the shell's events (window thread) -------------------------------
    void on_client_size(int32_t width, int32_t height);
    // True when handled (outer set back to the rules); false while rolled
    // up (default handling).
    bool on_sizing(SizingEdge edge, Rect &outer);
    int32_t on_hit_test(int32_t code) const;
    void on_position_changing(int32_t &height) const;
    void on_caption_double_click();
    // A key pressed in the window: the space bar rolls it up or back; true
    // when handled (other keys get the system's handling).
    bool on_key_down(int32_t key);
    void on_destroy();

    // ---- interaction: the shell's input events (window thread) -----------
    // Scrollbar row, part hide buttons, dock buttons, meter reset, buttons,
    // Ctrl+click reset, or the start of a control or thumb drag.
    void on_left_button_down(const PointerEvent &event);
    // Ends a drag.
    void on_left_button_up(const PointerEvent &event);
    // Cancels a control drag; Ctrl: the bind popup; else the
    // extra-parameters dialog of the strip.
    void on_right_button_down(const PointerEvent &event);
    // Hover and tooltips, or a running drag.
    void on_mouse_move(const PointerEvent &event);
    // Timers 123 (show the tooltip) and 124 (end of "recently hidden").
    void on_timer(int32_t id);
    // The mouse capture ended (released, or taken by another window): a
    // running drag ends where it is.
    void on_capture_lost();

    // The control under a client point: only where its strip shows (not
    // under the parts panel or the dock border) and in a visible part;
    // false for none. Takes the lock.
    bool hit_control(int32_t x, int32_t y, HotControl &hit);
    // The strip under a client x, with the same precedence and visibility.
    StripHit hit_strip(int32_t x);

    // Shows the extra-parameters dialog pointed at a strip (a track below
    // the tracks in use, then the groups): beside the strip, or left of it
    // near the desktop's right edge; an open dialog only changes its strip.
    void open_strip_dialog(int32_t strip_index);
    // Shows the bind popup at a client point, pointed at a control.
    void open_bind_popup(int32_t x, int32_t y, int32_t kind, int32_t strip, int32_t control_id, int32_t strip_index,
                         int32_t c);

private:
    // interaction.cpp, tooltip.cpp (window thread)
    void hover(const PointerEvent &event);
    void drag_control(const PointerEvent &event);
    void drag_thumb(const PointerEvent &event);
    void click_scrollbar_row(const PointerEvent &event);
    void click_hide_button(int32_t x, int32_t y);
    void click_control(const PointerEvent &event);
    void press_button(StripKind kind, int32_t index, int32_t c, int32_t button_value);
    void start_control_drag();
    void end_drag();
    void hide_tooltip(bool recently);
    // The hot control's strip and its skin control (null when its position
    // no longer names one).
    StripKind hot_strip_kind() const;
    const ControlBinding *hot_binding() const;
    // The tooltip text for a value of the hot control (the machine's words,
    // or the number).
    void describe_hot(int32_t value);
    // Repaints one control of a strip where its strip shows, with
    // invalidation. Lock held.
    void repaint_control(StripKind kind, int32_t index, int32_t c);
    // Grows pending_region over a rectangle without asking for it. Lock
    // held.
    void grow_pending_region(const Rect &rect);

public:
    // ---- rendering (lock held) -----------------------------------------
    void draw_track_strip(int32_t track, int32_t x, int32_t y, int32_t key, const DrawClip &clip);
    void draw_group_strip(int32_t group, int32_t x, int32_t y, int32_t key, const DrawClip &clip);
    void draw_master_strip(int32_t x, int32_t y, int32_t key, const DrawClip &clip);
    void draw_parts_panel(const DrawClip &clip);
    void draw_strips(const DrawClip &clip);
    void draw_scrollbar(const DrawClip &clip);
    void draw_overlays(const Rect &rect);
    void draw_tooltip(const char *text);
    void refresh_meters(const DrawClip &clip);
    void draw_binding_frame(const Rect &frame, const DrawClip &clip);

    // ---- layout (lock held or window thread) -----------------------------
    int32_t compute_natural_width() const;
    int32_t compute_content_height() const;
    int32_t dock_border_width() const;
    bool any_docked() const;
    void parts_pass();
    // Width of a strip kind from the skin (negative widths count as 0).
    int32_t strip_width(StripKind kind) const;
    StripView &strip(StripKind kind, int32_t index);
    std::atomic<uint32_t> &dirty(StripKind kind, int32_t index);
    int32_t tracks_in_use() const { return track_count.load(std::memory_order_relaxed); }

    // Draws into this surface instead of a shell's back buffer (tools and
    // tests); the client size becomes the surface's.
    void use_surface(const PixelSurface &surface);
    WindowShell *shell() const { return shell_.get(); }
    // The refresh thread while the window is open, else null (benchmarks
    // measure its CPU time). Window thread.
    const platform::Thread *refresh_thread() const { return refresh_thread_; }
    // Makes the shell (shell_factory) before the window opens, so that its
    // owner can set it up; the shell, or null when none can be made.
    WindowShell *prepare_shell();

    // ---- fields, grouped as the window keeps them --------------------------
    // owner and lock
    WindowHost &host;
    const SkinDescription &skin;
    platform::ReentrantLock lock;

    // strips
    StripView tracks[window_tracks];
    StripView groups[window_groups];
    StripView master;
    std::atomic<int32_t> track_count{2};

    // redraw
    std::atomic<uint32_t> redraw_request{0};
    Rect pending_region;
    std::atomic<uint32_t> master_dirty{0}; // one bit per dirty flag 0-19
    std::atomic<uint32_t> group_dirty[window_groups] = {};
    std::atomic<uint32_t> track_dirty[window_tracks] = {};

    // layout
    int32_t scroll = 0;
    std::atomic<int32_t> pending_scroll{-1};
    int32_t scroll_right = 0;
    int32_t scroll_max = 1;
    int32_t scrollbar_left = 0;
    int32_t scrollbar_right = 0;
    int32_t thumb_length = 0;
    int32_t natural_width = 0;
    std::atomic<int32_t> content_height{0};
    int32_t outer_width = 0;
    int32_t outer_height = 0;
    int32_t non_client_width = 0;
    int32_t non_client_height = 0;
    std::atomic<uint8_t> scrollbar_shown{0};

    // parts
    PartLayout parts[max_skin_parts];

    // window: the back buffer and the client size (the shell owns the
    // operating-system objects)
    PixelSurface back_buffer;
    int32_t client_width = 0;
    int32_t client_height = 0;

    // roll-up
    std::atomic<uint8_t> rolled_up{0};
    Rect saved_outer;

    // flags
    std::atomic<bool> window_open{false};
    std::atomic<bool> thread_running{false};
    std::atomic<int32_t> busy{0};
    bool full_redraw = false;
    MeterPass meter_pass = MeterPass::back_buffer;
    std::atomic<int32_t> vu_mode{int32_t(VuMode::normal)};
    bool synced_once = false;
    // Open without a refresh thread: the owner calls refresh_step (tests,
    // offline pictures).
    bool manual_refresh = false;
    ShellFactory shell_factory = make_platform_shell;

    // interaction
    HotControl hot;
    std::atomic<int32_t> drag_mode{int32_t(DragMode::none)};
    int32_t drag_kind = 0;
    Point drag_start;
    int32_t start_value = 0;
    int32_t drag_maximum = 0;
    int32_t detent = 0;
    uint8_t fine_mode = 0;

    // tooltip (window thread under the lock; drawn by both threads)
    char tooltip_text[tooltip_text_bytes] = {};
    Rect tooltip_box; // left, top and width, height as right - left, bottom - top
    bool tooltip_visible = false;
    bool tooltip_recently_hidden = false;

    // dialogs (native handles, null while closed); `dialogs` opens them, set
    // by the window's owner (null: no dialogs)
    WindowDialogs *dialogs = nullptr;
    void *strip_dialog = nullptr;
    void *bind_popup = nullptr;
    std::atomic<bool> learning{false};
    int32_t dialog_strip = 0;
    // Where a learned controller goes (the bind popup; called on the window
    // thread from a posted task).
    void (*learn_sink)(void *context, int controller, int value) = nullptr;
    void *learn_context = nullptr;

private:
    void initialise_strips();
    void draw_strip(StripKind kind, int32_t index, int32_t x, int32_t y, int32_t key, const DrawClip &clip);
    void draw_controls(StripKind kind, int32_t index, int32_t x, int32_t y, int32_t key, const DrawClip &clip,
                       bool whole_strip);
    void draw_meter(StripKind kind, int32_t index, int32_t channel, const ControlBinding &control, int32_t x, int32_t y,
                    const DrawClip &clip);
    void draw_strip_name(StripKind kind, int32_t index, int32_t x, int32_t y, const DrawClip &clip);
    void invalidate(const Rect &rect, const DrawClip &clip);
    void send_feedback(StripKind kind, int32_t slot, int32_t value, int32_t controller, int32_t channel);
    bool sync_strip(StripKind kind, int32_t index, const uint8_t *block, int32_t channel);
    void resize_to_natural();
    void start_refresh_thread();
    void peak_hold(MeterChannel &channel);
    void refresh_client_meters();
    void draw_meters_of(StripKind kind, int32_t index, const DrawClip &clip);
    // Every meter's pixels in the back buffer become unknown: the next meter
    // refresh draws them whole. Lock held.
    void forget_meter_pixels();
    const MeterComposite *meter_composite(int32_t graphic);

    static void deliver_learn(void *window);
    static void deliver_take_notices(void *window);

    std::unique_ptr<WindowShell> shell_;
    platform::Thread *refresh_thread_ = nullptr;
    std::atomic<int32_t> learned_{-1};                              // controller << 8 | value, -1 none
    std::atomic<uint64_t> take_notices_{0};                         // tracks whose take changed, not yet told
    int64_t refresh_clock_ = 0;                                     // advance_refresh: time not yet spent in turns
    std::vector<std::unique_ptr<MeterComposite>> meter_composites_; // by graphic; lock held
    // The rows one meter refresh copies to the screen, given to the shell at
    // once; one per meter channel. Lock held.
    Rect meter_copies_[window_tracks + window_groups + 2];
    int32_t meter_copy_count_ = 0;
};

// The shared skin's user counter: 1 at the first successful load, one more
// for every later window object that shares it; never lowered.
int32_t skin_user_count();

} // namespace corvane
