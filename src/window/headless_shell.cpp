/*
 * Plays the operating system's part for a MixerWindow, entirely in memory. The window draws into
 * the pixels handed out by make_back_buffer, invalidate collects the area still to be shown, and
 * paint or copy_to_screen carries pixels over to the screen array. Changes of size, timers and
 * capture go back to the window as direct calls, made before the shell's method returns. Until
 * create has succeeded, moves, timers, capture and paint do nothing.
 */
#include "window/headless_shell.h"

#include "window/mixer_window.h"

#include <cstddef>
#include <cstring>

namespace corvane {
namespace {

// Where the system puts a new window (its default position).
constexpr int32_t default_left = 100, default_top = 100;

// An empty rectangle adds nothing. Without the two checks, an empty one at 0,0 joined with
// 50,50,60,60 would give 0,0,60,60.
Rect bounding(const Rect &a, const Rect &b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return Rect{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top, a.right > b.right ? a.right : b.right,
                a.bottom > b.bottom ? a.bottom : b.bottom};
}

} // namespace

Size HeadlessShell::outer_size(int32_t client_width, int32_t client_height) {
    return Size{client_width + frame_left + frame_right, client_height + frame_top + frame_bottom};
}

Size HeadlessShell::client_size() const {
    const int32_t w = outer_.width() - frame_left - frame_right, h = outer_.height() - frame_top - frame_bottom;
    return Size{w > 0 ? w : 0, h > 0 ? h : 0};
}

bool HeadlessShell::create(const char *title, void *owner, int32_t outer_width, int32_t outer_height) {
    if (refuse_create || exists_) return false;
    exists_ = true;
    shown_ = false;
    ++created_;
    title_ = title ? title : "";
    owner_ = owner;
    // Narrowed before the client size is worked out: with a screen of 800, a request for 1000
    // reports a client width of 792.
    if (screen_width > 0 && outer_width > screen_width) outer_width = screen_width;
    outer_ = Rect{default_left, default_top, default_left + outer_width, default_top + outer_height};
    const Size client = client_size();
    window_.on_client_size(client.width, client.height);
    return true;
}

void HeadlessShell::destroy() {
    if (!exists_) return;
    // The system ends a destroyed window's capture and its timers.
    if (captured_) {
        // Cleared before the report, so a release_mouse call from the handler returns at once
        // instead of reporting twice.
        captured_ = false;
        window_.on_capture_lost();
    }
    timers_.clear();
    // The window still exists and its back buffer is still allocated during this call; the pixels
    // go only afterwards.
    window_.on_destroy();
    exists_ = false;
    shown_ = false;
    buffer_.clear();
    buffer_width_ = buffer_height_ = 0;
}

void HeadlessShell::move(int32_t left, int32_t top, int32_t width, int32_t height) {
    if (!exists_) return;
    // The limits below come after this call, so they have the last word on the size.
    window_.on_position_changing(height);
    const int32_t lowest = frame_top + frame_bottom; // the caption stays
    if (height < lowest) height = lowest;
    if (width < frame_left + frame_right) width = frame_left + frame_right;
    if (screen_width > 0 && width > screen_width) width = screen_width;
    const Size before = client_size();
    outer_ = Rect{left, top, left + width, top + height};
    const Size after = client_size();
    // Compared after limiting, so a plain change of position reports nothing.
    if (after.width != before.width || after.height != before.height) window_.on_client_size(after.width, after.height);
}

// The surface points into buffer_, so it holds only until the next call or destroy. On refusal the
// buffer size stays 0, and later copies are clipped to nothing.
PixelSurface HeadlessShell::make_back_buffer(int32_t width, int32_t height) {
    platform::LockGuard hold(records_lock_);
    buffer_.clear();
    buffer_width_ = buffer_height_ = 0;
    if (refuse_buffer || width <= 0 || height <= 0) return PixelSurface{};
    buffer_.assign(size_t(width) * size_t(height), 0);
    screen_.assign(size_t(width) * size_t(height), 0);
    buffer_width_ = width;
    buffer_height_ = height;
    invalid_ = Rect{};
    return PixelSurface{buffer_.data(), width, height};
}

void HeadlessShell::invalidate(const Rect &rect) {
    platform::LockGuard hold(records_lock_);
    invalidations_.push_back(rect);
    invalid_ = bounding(invalid_, rect);
}

void HeadlessShell::validate(const Rect &rect) {
    platform::LockGuard hold(records_lock_);
    // All or nothing: validating only a part leaves the whole invalid area pending.
    if (contains(rect, invalid_)) invalid_ = Rect{};
}

void HeadlessShell::copy(const Rect &rect) {
    // Clipping to the buffer keeps the row offsets below inside both arrays, which
    // make_back_buffer sizes alike.
    const Rect r = intersect(rect, Rect{0, 0, buffer_width_, buffer_height_});
    for (int32_t y = r.top; y < r.bottom; ++y) {
        const size_t i = size_t(y) * size_t(buffer_width_) + size_t(r.left);
        std::memcpy(&screen_[i], &buffer_[i], size_t(r.width()) * sizeof(uint32_t));
    }
}

void HeadlessShell::copy_to_screen(const Rect &rect) {
    platform::LockGuard hold(records_lock_);
    copies_.push_back(rect);
    copy(rect);
}

void HeadlessShell::paint() {
    if (!exists_ || window_.rolled_up.load(std::memory_order_relaxed)) return;
    // Window lock first, then the records lock: a thread that draws under the window lock and then
    // records a copy takes them in the same order, so neither blocks the other for good.
    platform::LockGuard drawing(window_.lock);
    platform::LockGuard hold(records_lock_);
    copy(invalid_);
    invalid_ = Rect{};
}

void HeadlessShell::drag_frame(SizingEdge edge, const Rect &proposed) {
    Rect r = proposed;
    window_.on_sizing(edge, r);
    move(r.left, r.top, r.width(), r.height());
}

void HeadlessShell::double_click_caption() { window_.on_caption_double_click(); }

void HeadlessShell::key_down(int32_t key) { window_.on_key_down(key); }

void HeadlessShell::set_timer(int32_t id, int32_t milliseconds) {
    if (!exists_) return;
    // An id has at most one entry, which is why kill_timer can stop at the first match.
    for (Timer &t : timers_)
        if (t.id == id) {
            t.milliseconds = milliseconds;
            return;
        }
    timers_.push_back(Timer{id, milliseconds});
}

void HeadlessShell::kill_timer(int32_t id) {
    for (size_t i = 0; i < timers_.size(); ++i)
        if (timers_[i].id == id) {
            timers_.erase(timers_.begin() + std::ptrdiff_t(i));
            return;
        }
}

int32_t HeadlessShell::timer_interval(int32_t id) const {
    for (const Timer &t : timers_)
        if (t.id == id) return t.milliseconds;
    return 0;
}

bool HeadlessShell::fire_timer(int32_t id) {
    if (!exists_ || timer_interval(id) == 0) return false;
    // The timer stays in the list and can be fired again until kill_timer removes it.
    window_.on_timer(id);
    return true;
}

void HeadlessShell::capture_mouse() {
    if (exists_) captured_ = true;
}

void HeadlessShell::release_mouse() {
    if (!captured_) return;
    captured_ = false;
    window_.on_capture_lost();
}

// A drag in progress ends here through on_capture_lost, without a button release.
void HeadlessShell::take_capture() { release_mouse(); }

int32_t HeadlessShell::hit_test(int32_t system_code) const { return window_.on_hit_test(system_code); }

std::vector<Rect> HeadlessShell::invalidations() {
    platform::LockGuard hold(records_lock_);
    return invalidations_;
}

std::vector<Rect> HeadlessShell::screen_copies() {
    platform::LockGuard hold(records_lock_);
    return copies_;
}

// Empties the two lists only; the pending invalid area and the screen's pixels stay.
void HeadlessShell::clear_records() {
    platform::LockGuard hold(records_lock_);
    invalidations_.clear();
    copies_.clear();
}

std::vector<uint32_t> HeadlessShell::screen() {
    platform::LockGuard hold(records_lock_);
    return screen_;
}

Rect HeadlessShell::invalid_area() {
    platform::LockGuard hold(records_lock_);
    return invalid_;
}

} // namespace corvane
