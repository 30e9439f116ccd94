/*
 * Collects level figures while a song plays and turns them into the text of the render summary.
 * Audio arrives block by block through add_track and add_master, which only update running peaks,
 * sums of squares and counts; decibels are worked out when a row is formatted. The master feeds
 * three things at once: its own meter, the loudness meter and the meter of the current section.
 * Calling summary or clipping_warning changes nothing, so either can be read at any point and
 * shows the blocks added so far.
 */
#include "meters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace corvane::hostprog {
namespace {

// Amplitude to decibels: 1.0 gives 0 dB and 0.5 about -6.02 dB. Zero has no logarithm, so it
// becomes minus infinity, which format_db prints as "-inf".
double to_db(double linear) { return linear > 0 ? 20.0 * std::log10(linear) : -HUGE_VAL; }

} // namespace

double LevelMeter::peak_db() const { return to_db(peak); }
// A meter that got no samples would divide by zero; it counts as silence instead.
double LevelMeter::rms_db() const { return count ? to_db(std::sqrt(sum_squares / count)) : -HUGE_VAL; }

// `samples` must hold 2 * frames floats, left at the even indices and right at the odd ones.
void StereoMeter::add_stereo(const float *samples, size_t frames, int clip_bits) {
    for (size_t i = 0; i < frames; ++i) {
        left.add(samples[2 * i], clip_bits);
        right.add(samples[2 * i + 1], clip_bits);
    }
}

double StereoMeter::peak_db() const { return to_db(left.peak > right.peak ? left.peak : right.peak); }

// Pools the energy of both channels rather than averaging two dB figures. With the left at a
// constant 1.0 and the right silent for as long, the result is sqrt(0.5), about -3.01 dB.
double StereoMeter::rms_db() const {
    uint64_t n = left.count + right.count;
    return n ? to_db(std::sqrt((left.sum_squares + right.sum_squares) / n)) : -HUGE_VAL;
}

std::string format_db(double db) {
    if (std::isnan(db)) return "nan";
    if (std::isinf(db)) return db < 0 ? "-inf" : "+inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", db);
    return text;
}

// A section length of zero or less falls back to 16, because add_master divides by it.
RenderMeters::RenderMeters(int tracks, int section_ticks, int rate, int clip_bits)
    : tracks_(static_cast<size_t>(tracks)), used_(static_cast<size_t>(tracks), false),
      labels_(static_cast<size_t>(tracks)), section_ticks_(section_ticks > 0 ? section_ticks : 16),
      clip_bits_(clip_bits), loudness_(rate, 2) {}

void RenderMeters::add_track(int track, const float *stereo, size_t frames) {
    if (track < 0 || track >= static_cast<int>(tracks_.size())) return;
    used_[static_cast<size_t>(track)] = true;
    // No clip_bits is passed here or for the sections, so only the master counts clipped samples.
    tracks_[static_cast<size_t>(track)].add_stereo(stereo, frames);
}

void RenderMeters::add_master(int tick, const float *stereo, size_t frames) {
    master_.add_stereo(stereo, frames, clip_bits_);
    loudness_.add(stereo, frames);
    // The tick must not be negative, as the quotient becomes an unsigned index. With 16 ticks per
    // section, tick 35 lands in section 2; sections skipped on the way there exist as empty meters
    // and print as silence.
    size_t s = static_cast<size_t>(tick / section_ticks_);
    if (sections_.size() <= s) sections_.resize(s + 1);
    sections_[s].add_stereo(stereo, frames);
}

void RenderMeters::set_track_label(int track, const std::string &label) {
    if (track < 0 || track >= static_cast<int>(labels_.size())) return;
    std::string &l = labels_[static_cast<size_t>(track)];
    // Several labels on one track are joined, "bass" and then "pad" giving "bass+pad". A labelled
    // track gets its row in the summary even if no audio reaches it.
    l = l.empty() ? label : l + "+" + label;
    used_[static_cast<size_t>(track)] = true;
}

std::string RenderMeters::row(const std::string &name, const StereoMeter &m) {
    char line[256];
    std::snprintf(line, sizeof line, "  %-26s peak %8s  rms %8s  (L peak %8s rms %8s | R peak %8s rms %8s)\n",
                  name.c_str(), format_db(m.peak_db()).c_str(), format_db(m.rms_db()).c_str(),
                  format_db(m.left.peak_db()).c_str(), format_db(m.left.rms_db()).c_str(),
                  format_db(m.right.peak_db()).c_str(), format_db(m.right.rms_db()).c_str());
    return line;
}

std::string RenderMeters::summary(int song_ticks, const std::string &mix_rows, const std::string &extra) const {
    std::string out = "summary (dBFS)\n";
    char line[256];
    out += " fed to the tracks (the inputs times their amplitude, before the strip):\n";
    for (size_t t = 0; t < tracks_.size(); ++t) {
        if (!used_[t]) continue;
        std::string name = "track " + std::to_string(t);
        if (!labels_[t].empty()) name += " (" + labels_[t] + ")";
        out += row(name, tracks_[t]);
    }
    if (!mix_rows.empty())
        out +=
            " in the mix (what each track contributes: after its strip, its group and the master fader):\n" + mix_rows;
    out += " the mix:\n";
    out += row("master", master_);
    std::snprintf(line, sizeof line, "  %-26s L %s dBTP, R %s dBTP\n", "master true peak",
                  format_db(loudness_.true_peak(0)).c_str(), format_db(loudness_.true_peak(1)).c_str());
    out += line;
    std::snprintf(line, sizeof line, "  %-26s %s LUFS integrated (EBU R128)\n", "master loudness",
                  format_db(loudness_.integrated()).c_str());
    out += line;
    std::snprintf(line, sizeof line, "  %-26s L %llu, R %llu samples\n", "master over 0 dBFS",
                  static_cast<unsigned long long>(master_.left.over),
                  static_cast<unsigned long long>(master_.right.over));
    out += line;
    out += extra;
    std::snprintf(line, sizeof line, "master by section of %d ticks:\n", section_ticks_);
    out += line;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const int first = static_cast<int>(s) * section_ticks_;
        // The last section is cut at the song's end: with 16 ticks per section and a song of 40,
        // the third row reads 32-39. A section that starts at or after the song's end keeps its
        // full length.
        const int last = std::min(first + section_ticks_, song_ticks > first ? song_ticks : first + section_ticks_) - 1;
        out += row("ticks " + std::to_string(first) + "-" + std::to_string(last), sections_[s]);
    }
    return out;
}

std::string RenderMeters::clipping_warning(const char *format_name) const {
    const uint64_t over = master_.left.over + master_.right.over;
    const uint64_t clipped = master_.left.clipped + master_.right.clipped;
    // Both counts are needed: a sample of exactly 1.0 is not over full scale, yet a 16-bit file
    // clips it, since 32768 is above the limit of 32767.5.
    if (over == 0 && clipped == 0) return {};
    std::string text = "warning: the master goes over 0 dBFS in " + std::to_string(over) + " samples (L " +
                       std::to_string(master_.left.over) + ", R " + std::to_string(master_.right.over) + ")";
    if (clip_bits_ > 0)
        text += "; the " + std::string(format_name) + " file clips " + std::to_string(clipped) + " samples";
    else
        text += "; the float file keeps them, but players and converters will clip";
    return text + ": lower the master or the loudest tracks\n";
}

} // namespace corvane::hostprog
