/*
 * Formats a render's progress and keeps redrawing it on one line of standard error. ProgressLine
 * measures wall time from its construction; update decides whether a redraw is due, and finish
 * closes the line. The width of the last text is remembered so that a shorter one can cover it.
 */
#include "progress.h"

#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace corvane::hostprog {
namespace {

constexpr double first_show_seconds = 3.0; // renders shorter than this stay quiet
constexpr double redraw_seconds = 0.25;

// Fractions are cut off from one minute up: 75.9 gives "1 min 15 s" and 3725 gives "1 h 02 min".
std::string seconds_text(double s) {
    char text[32];
    if (s < 60)
        std::snprintf(text, sizeof text, "%.1f s", s);
    else if (s < 3600)
        std::snprintf(text, sizeof text, "%d min %02d s", static_cast<int>(s) / 60, static_cast<int>(s) % 60);
    else
        std::snprintf(text, sizeof text, "%d h %02d min", static_cast<int>(s) / 3600, static_cast<int>(s) % 3600 / 60);
    return text;
}

} // namespace

// The estimate assumes the rest runs at the average speed so far. With 441000 of 1764000 frames at
// 44100 Hz after 2 s, a quarter is done: 10 s of audio is 5.0x, and 2 * 0.75 / 0.25 leaves 6 s. A
// total of zero counts as finished, and the other guards avoid dividing by zero.
std::string progress_text(uint64_t done, uint64_t total, int rate, int tick, int ticks, double elapsed) {
    const double fraction = total ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    const double audio = rate > 0 ? static_cast<double>(done) / rate : 0.0;
    const double speed = elapsed > 0 ? audio / elapsed : 0.0;
    const double left = fraction > 0 ? elapsed * (1.0 - fraction) / fraction : 0.0;
    char text[160];
    // One decimal for slow renders, where it tells 0.2x from 0.9x.
    std::snprintf(text, sizeof text,
                  speed < 10 ? "rendering %3d%% (%d of %d ticks), %s, %.1fx real time, about %s left"
                             : "rendering %3d%% (%d of %d ticks), %s, %.0fx real time, about %s left",
                  static_cast<int>(fraction * 100), tick, ticks, seconds_text(elapsed).c_str(), speed,
                  seconds_text(left).c_str());
    return text;
}

bool stderr_is_terminal() {
#if defined(_WIN32)
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

ProgressLine::ProgressLine(bool enabled, uint64_t total_frames, int rate, int ticks)
    : enabled_(enabled), total_(total_frames), rate_(rate), ticks_(ticks), start_(Clock::now()), last_(start_) {}

void ProgressLine::update(uint64_t done, int ticks_done) {
    if (!enabled_) return;
    const Clock::time_point now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    // last_ moves only when a line is drawn, so calls that come too early do not push the next
    // redraw back.
    if (elapsed < first_show_seconds || std::chrono::duration<double>(now - last_).count() < redraw_seconds) return;
    last_ = now;
    std::string text = progress_text(done, total_, rate_, ticks_done, ticks_, elapsed);
    // Blanks over the rest of a longer earlier line.
    const size_t width = text.size();
    if (width < width_) text.append(width_ - width, ' ');
    // The width without the blanks is kept, since they have already erased the older text.
    width_ = width;
    std::fprintf(stderr, "\r%s", text.c_str());
    std::fflush(stderr);
    shown_ = true;
}

void ProgressLine::finish() {
    // Clearing shown_ below makes a second call do nothing, and a render that never drew a line
    // gets no stray newline.
    if (!shown_) return;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
    std::string text = progress_text(total_, total_, rate_, ticks_, ticks_, elapsed);
    if (text.size() < width_) text.append(width_ - text.size(), ' ');
    std::fprintf(stderr, "\r%s\n", text.c_str());
    shown_ = false;
}

} // namespace corvane::hostprog
