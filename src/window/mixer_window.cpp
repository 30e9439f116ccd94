// The window object's life: construction with the shared skin, opening
// and closing the operating-system window, sizing, roll-up, and the
// shell's events.
#include "window/mixer_window.h"

#include "window/busy_scope.h"

namespace corvane {
namespace {

// Set to 1 by the first window object that loads the skin, raised by every
// later one; never lowered (the skin stays until the library unloads).
std::atomic<int32_t> skin_users{0};

// Runs refresh_step until window_open is cleared. The step's result is the pause before the next
// one, and zero or less goes round again without sleeping.
void refresh_thread_main(void *argument) {
    MixerWindow &w = *static_cast<MixerWindow *>(argument);
    while (w.window_open.load(std::memory_order_acquire)) {
        int32_t ms = w.refresh_step();
        if (ms > 0) platform::sleep_ms(unsigned(ms));
    }
    // This is the thread's last touch of the window. on_destroy waits for it, so nothing in this
    // function may use w afterwards.
    w.thread_running.store(false, std::memory_order_release);
}

} // namespace

int32_t skin_user_count() { return skin_users.load(std::memory_order_relaxed); }

// Returns null, with the host marked unavailable, when no skin is loaded and none can be. The mark
// is cleared first, so an earlier failure does not outlast a successful new attempt.
std::unique_ptr<MixerWindow> MixerWindow::initialise_window(WindowHost &host) {
    host.set_window_unavailable(false);
    const SkinDescription *skin = current_skin();
    if (skin) {
        skin_users.fetch_add(1, std::memory_order_relaxed);
    } else {
        const char *path = host.skin_path();
        // The tests run left to right: a null or empty path never reaches load_skin, and skin is
        // fetched again only after a load that succeeded.
        if (!path || !*path || !load_skin(path) || !(skin = current_skin())) {
            host.set_window_unavailable(true);
            return nullptr;
        }
        skin_users.store(1, std::memory_order_relaxed);
    }
    register_window_class();
    return std::make_unique<MixerWindow>(host, *skin);
}

// The strips are set up before the widths are computed, because the natural width includes the
// dock border, which depends on the docked flags.
MixerWindow::MixerWindow(WindowHost &owner, const SkinDescription &shared_skin) : host(owner), skin(shared_skin) {
    initialise_strips();
    refresh_names();
    natural_width = compute_natural_width();
    content_height.store(compute_content_height(), std::memory_order_relaxed);
}

// on_destroy may run twice here, once through the shell and once directly. The second run finds no
// thread to wait for and resets state that is already reset.
MixerWindow::~MixerWindow() {
    if (shell_ && shell_->exists()) {
        rolled_up.store(0, std::memory_order_relaxed);
        shell_->destroy();
    }
    // A window whose shell failed to report its destruction still stops
    // its thread before the object goes.
    on_destroy();
    // Comes after on_destroy, when the refresh thread has ended, so that tasks posted for this
    // object up to that point are covered too.
    platform::cancel_posted_tasks(this);
}

void MixerWindow::initialise_strips() {
    auto fill = [](StripView &v, StripKind kind) {
        for (int32_t c = 0; c < max_control_slots; ++c) {
            // A slot without a parameter gets a default and maximum of 0, so code that walks all
            // the slots still reads defined values.
            const ParameterSpec *spec = control_slot(kind, c);
            v.default_value[c] = spec ? spec->default_value : 0;
            v.maximum[c] = spec ? spec->maximum : 0;
            v.value[c].store(0, std::memory_order_relaxed);
            v.controller[c].store(0, std::memory_order_relaxed);
        }
        // Only the master starts docked. That alone makes any_docked true, so a drawable dock
        // border counts in the first natural width.
        v.docked = kind == StripKind::master ? 1 : 0;
        v.name[0] = 0;
    };
    for (StripView &t : tracks) fill(t, StripKind::track);
    for (StripView &g : groups) fill(g, StripKind::group);
    fill(master, StripKind::master);
}

// The index is not checked for tracks and groups, so the caller must keep it in range. For the
// master it is ignored.
StripView &MixerWindow::strip(StripKind kind, int32_t index) {
    switch (kind) {
    case StripKind::track: return tracks[index];
    case StripKind::group: return groups[index];
    case StripKind::master: break;
    }
    return master;
}

std::atomic<uint32_t> &MixerWindow::dirty(StripKind kind, int32_t index) {
    switch (kind) {
    case StripKind::track: return track_dirty[index];
    case StripKind::group: return group_dirty[index];
    case StripKind::master: break;
    }
    return master_dirty;
}

// The client size is taken from the surface under the same lock, so that drawing sees a buffer and
// a size that match. The new pixels hold no meters yet, hence the remembered ones are dropped.
void MixerWindow::use_surface(const PixelSurface &surface) {
    platform::LockGuard hold(lock);
    back_buffer = surface;
    forget_meter_pixels();
    client_width = surface.width;
    client_height = surface.height;
}

// A window that already exists is unrolled, shown and focused. Otherwise the sizes are computed
// afresh and the window is created; a failure marks the host unavailable, which makes later calls
// return at once.
void MixerWindow::open() {
    if (host.window_unavailable()) return;
    if (shell_ && shell_->exists()) {
        if (rolled_up.load(std::memory_order_relaxed)) toggle_roll_up();
        shell_->show();
        shell_->focus();
        return;
    }
    rolled_up.store(0, std::memory_order_relaxed);
    {
        platform::LockGuard hold(lock);
        scroll = 0;
        scrollbar_shown.store(0, std::memory_order_relaxed);
    }
    const int32_t height = compute_content_height();
    content_height.store(height, std::memory_order_relaxed);
    natural_width = compute_natural_width();
    if (!prepare_shell()) {
        host.set_window_unavailable(true);
        return;
    }
    const Size outer = shell_->outer_size(natural_width, height);
    outer_width = outer.width;
    outer_height = outer.height;
    // The frame's share of the outer size, kept for later conversions: a client width of 800 with
    // an outer width of 816 gives 16.
    non_client_width = outer.width - natural_width;
    non_client_height = outer.height - height;
    const char *title = host.machine_name();
    if (!shell_->create(title ? title : "", host.owner_window(), outer.width, outer.height)) {
        host.set_window_unavailable(true);
        return;
    }
    // The system may make the window narrower than asked (a small screen):
    // then the scrollbar row is added.
    const Rect made = shell_->outer_rect();
    if (made.width() < natural_width + non_client_width) {
        scrollbar_shown.store(1, std::memory_order_relaxed);
        const Size with_row = shell_->outer_size(natural_width, height + scrollbar_row_height);
        shell_->move(made.left, made.top, with_row.width, with_row.height);
    }
    shell_->show();
    // Set before the thread starts, because its loop ends as soon as it reads false.
    window_open.store(true, std::memory_order_release);
    if (!manual_refresh) start_refresh_thread();
}

// The shell object is built on first use and kept for later openings. The result is null when
// there is no shell and no factory, or the factory yields none.
WindowShell *MixerWindow::prepare_shell() {
    if (!shell_ && shell_factory) shell_ = shell_factory(*this);
    return shell_.get();
}

void MixerWindow::start_refresh_thread() {
    // Set before the start, not after: a thread that ended quickly could otherwise clear the flag
    // first, and on_destroy would then wait forever. A failed start clears it for the same reason.
    thread_running.store(true, std::memory_order_release);
    refresh_thread_ = platform::thread_start(refresh_thread_main, this);
    if (!refresh_thread_) thread_running.store(false, std::memory_order_release);
}

void MixerWindow::close() {
    if (host.window_unavailable()) return;
    if (shell_ && shell_->exists()) {
        rolled_up.store(0, std::memory_order_relaxed);
        shell_->destroy();
    }
    window_open.store(false, std::memory_order_release);
}

// The order matters: the loop is told to stop, its end is awaited and the thread joined, and only
// then are the buffer and the dialog pointers dropped.
void MixerWindow::on_destroy() {
    window_open.store(false, std::memory_order_release);
    while (thread_running.load(std::memory_order_acquire)) platform::sleep_ms(1);
    if (refresh_thread_) {
        platform::thread_join(refresh_thread_);
        refresh_thread_ = nullptr;
    }
    // Taken only after the join. Holding it earlier would block a refresh step that is waiting for
    // the lock, and the wait above would not end.
    platform::LockGuard hold(lock);
    back_buffer = PixelSurface{};
    // The dialogs are owned by the window and go with it.
    strip_dialog = nullptr;
    bind_popup = nullptr;
    tooltip_visible = false;
    // The window's timers went with it: a reopened window starts without a
    // recently hidden tooltip and without a hot control.
    tooltip_recently_hidden = false;
    hot = HotControl{};
    drag_mode.store(int32_t(DragMode::none), std::memory_order_relaxed);
}

// The shell must exist. The window is first asked for its full width; if the system grants less, a
// second move adds the scrollbar row's height.
void MixerWindow::resize_to_natural() {
    const Rect at = shell_->outer_rect();
    const int32_t height = content_height.load(std::memory_order_relaxed);
    // The row is taken away before the first resize, so that the redraw the
    // resize brings lays out without it.
    scrollbar_shown.store(0, std::memory_order_relaxed);
    Size size = shell_->outer_size(natural_width, height);
    shell_->move(at.left, at.top, size.width, size.height);
    const Rect made = shell_->outer_rect();
    if (made.width() < natural_width + non_client_width) {
        scrollbar_shown.store(1, std::memory_order_relaxed);
        size = shell_->outer_size(natural_width, height + scrollbar_row_height);
        shell_->move(made.left, made.top, size.width, size.height);
    }
}

void MixerWindow::set_track_count(int count) {
    // Clamped to between 2 and window_tracks, so a count of 0 gives 2. It is stored even when the
    // window is unavailable.
    const int32_t n = count < 2 ? 2 : count > window_tracks ? window_tracks : count;
    track_count.store(n, std::memory_order_relaxed);
    if (host.window_unavailable()) return;
    natural_width = compute_natural_width();
    if (shell_ && shell_->exists()) {
        BusyScope busy_now(busy);
        resize_to_natural();
        if (strip_dialog && dialogs) dialogs->refresh_strip_list(strip_dialog);
    }
}

// Moves the outer width by the change instead of setting the natural width, so a narrowed window
// stays narrowed: when the natural width goes from 1000 to 1010, a window 700 wide becomes 710.
// Returns whether the natural width changed.
bool MixerWindow::refit_width() {
    const int32_t width = compute_natural_width();
    if (width == natural_width) return false;
    const int32_t difference = width - natural_width;
    if (shell_ && shell_->exists()) {
        const Rect at = shell_->outer_rect();
        shell_->move(at.left, at.top, at.width() + difference, at.height());
    }
    natural_width = width;
    return true;
}

// Merges the rectangle into the pending region and draws nothing itself. Region and flag change
// under one lock, as redraw_region clears them together.
void MixerWindow::request_redraw(const Rect &rect) {
    platform::LockGuard hold(lock);
    grow_pending_region(rect);
    redraw_request.fetch_or(redraw_region_pending, std::memory_order_relaxed);
}

void MixerWindow::toggle_roll_up() {
    if (!shell_ || !shell_->exists()) return;
    if (!rolled_up.load(std::memory_order_relaxed)) {
        saved_outer = shell_->outer_rect();
        // Rolled up before the move: the move then keeps the caption's
        // height and the zero-height client rebuilds no back buffer.
        rolled_up.store(1, std::memory_order_relaxed);
        const Size adjusted = shell_->outer_size(saved_outer.width() - non_client_width, 0);
        const Rect r = roll_up_rect(saved_outer, adjusted.width);
        shell_->move(r.left, r.top, r.width(), 0);
    } else {
        const Rect at = shell_->outer_rect();
        // Cleared before the move, so the height limit does not hold it
        // and the size change rebuilds the back buffer.
        rolled_up.store(0, std::memory_order_relaxed);
        // The size comes from before the roll-up but the position from now, so a window dragged
        // while rolled up opens where it stands.
        shell_->move(at.left, at.top, saved_outer.width(), saved_outer.height());
    }
}

void MixerWindow::set_part_hidden(int32_t part, bool hidden) {
    if (part < 0 || part >= skin.part_count || !skin.parts[part].hide) return;
    {
        // parts_pass reads the hidden flags under this lock, so a layout in progress does not see
        // one change halfway.
        platform::LockGuard hold(lock);
        parts[part].hidden = hidden ? 1 : 0;
    }
    const int32_t height = compute_content_height();
    content_height.store(height, std::memory_order_relaxed);
    if (!shell_ || !shell_->exists() || rolled_up.load(std::memory_order_relaxed)) return;
    const Rect at = shell_->outer_rect();
    const bool row = scrollbar_shown.load(std::memory_order_relaxed) != 0;
    // The width stays as it is; only the height follows the content, plus the scrollbar row when
    // that is shown.
    const Size size = shell_->outer_size(at.width() - non_client_width, height + (row ? scrollbar_row_height : 0));
    if (size.height == at.height())
        request_redraw(Rect{0, 0, client_width, client_height}); // a part of no height: only its button changes
    else
        shell_->move(at.left, at.top, at.width(), size.height);
}

// The index is checked against the fixed number of strips, not the tracks in use, so a track
// beyond the current count can be docked as well.
void MixerWindow::set_docked(StripKind kind, int32_t index, bool docked) {
    const int32_t strips = kind == StripKind::track ? window_tracks : kind == StripKind::group ? window_groups : 1;
    if (index < 0 || index >= strips) return;
    {
        platform::LockGuard hold(lock);
        strip(kind, index).docked = docked ? 1 : 0;
    }
    // A strip counts the same in the natural width docked or not, so the width changes only when
    // the first strip docks or the last undocks and the border comes or goes. Otherwise a redraw
    // right of the parts panel is enough.
    if (!refit_width()) request_redraw(Rect{skin.parts_width, 0, client_width, client_height});
}

// Ignored while rolled up, which keeps the existing buffer. Buffer, size and redraw share one hold
// of the lock; redraw_region takes it again, so the lock must allow re-entry by the same thread.
void MixerWindow::on_client_size(int32_t width, int32_t height) {
    if (rolled_up.load(std::memory_order_relaxed) || !shell_) return;
    BusyScope busy_now(busy);
    platform::LockGuard hold(lock);
    back_buffer = shell_->make_back_buffer(width, height);
    client_width = width;
    client_height = height;
    const Rect whole{0, 0, width, height};
    // Drawn without invalidating piece by piece; the whole client area is invalidated once
    // afterwards.
    redraw_region(whole, true);
    shell_->invalidate(whole);
}

// Rewrites the proposed outer rectangle by the sizing rules and returns true. While rolled up it
// leaves the rectangle alone and returns false.
bool MixerWindow::on_sizing(SizingEdge edge, Rect &outer) {
    if (rolled_up.load(std::memory_order_relaxed)) return false;
    SizingLimits limits;
    limits.natural_width = natural_width;
    limits.content_height = content_height.load(std::memory_order_relaxed);
    limits.non_client_width = non_client_width;
    limits.non_client_height = non_client_height;
    limits.parts_width = skin.parts_width;
    const SizingResult r = apply_sizing_rules(outer, edge, limits);
    scrollbar_shown.store(r.scrollbar_shown ? 1 : 0, std::memory_order_relaxed);
    outer = r.outer;
    return true;
}

int32_t MixerWindow::on_hit_test(int32_t code) const {
    return rolled_up.load(std::memory_order_relaxed) ? rolled_up_hit(code) : code;
}

// Caps the height only while rolled up. toggle_roll_up therefore sets or clears rolled_up before
// it moves the window.
void MixerWindow::on_position_changing(int32_t &height) const {
    if (rolled_up.load(std::memory_order_relaxed) && height > rolled_up_height_limit) height = rolled_up_height_limit;
}

void MixerWindow::on_caption_double_click() { toggle_roll_up(); }

bool MixerWindow::on_key_down(int32_t key) {
    if (key != ' ') return false;
    toggle_roll_up();
    return true;
}

} // namespace corvane
