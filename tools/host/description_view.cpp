/*
 * Turns the raw description record of a loaded machine library into the host's own strings and
 * vectors, and prints them as text. read checks the counts, then walks the parameter table and
 * works out the byte offsets; find and display_name translate between script names and positions
 * in those vectors, so they need a successful read first. format_description adds what chosen
 * values mean, asking the machine through a callback; value_meanings and unity_value pick those
 * values.
 */
#include "description_view.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace corvane::hostprog {
namespace {

// Sanity limits for counts read from a loaded library.
constexpr int most_parameters = 1024;
constexpr int most_tracks = 256;

std::string text(const char *s) { return s ? s : ""; }

// The casts matter: tolower takes unsigned char values, and a plain char may be negative beyond
// ASCII.
bool same_ignoring_case(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Appends `count` descriptors starting at table[first]; globals and track parameters share one
// table, globals first. Offsets are a running sum of sizes: a word, a byte and a switch land at 0,
// 2 and 3 and make a block of 4 bytes. On a null descriptor `out` keeps the entries read so far
// and block_bytes is not set.
bool read_parameters(const ParameterRecord *const *table, int first, int count, std::vector<ParameterInfo> *out,
                     int *block_bytes, std::string *error) {
    int offset = 0;
    for (int i = 0; i < count; ++i) {
        const ParameterRecord *p = table[first + i];
        if (!p) {
            *error = "parameter " + std::to_string(first + i) + " has no descriptor";
            return false;
        }
        ParameterInfo info;
        info.index = i;
        info.kind = p->kind;
        info.name = text(p->name);
        info.description = text(p->description);
        info.minimum = p->minimum;
        info.maximum = p->maximum;
        info.no_value = p->no_value;
        info.flags = p->flags;
        info.default_value = p->default_value;
        info.offset = offset;
        offset += info.size();
        out->push_back(info);
    }
    *block_bytes = offset;
    return true;
}

const char *kind_name(int kind) {
    switch (kind) {
    case kind_switch: return "switch";
    case kind_byte: return "byte";
    case kind_word: return "word";
    }
    return "?";
}

} // namespace

// The plain fields and names are copied before the checks, so after a false return the view may
// mix new and old content.
bool DescriptionView::read(const DescriptionRecord *record, std::string *error) {
    if (!record) {
        *error = "GetInfo returned null";
        return false;
    }
    type = record->type;
    version = record->version;
    flags = record->flags;
    min_tracks = record->min_tracks;
    max_tracks = record->max_tracks;
    name = text(record->name);
    short_name = text(record->short_name);
    author = text(record->author);
    if (record->global_count < 0 || record->track_count < 0 ||
        record->global_count + record->track_count > most_parameters || max_tracks < 0 || max_tracks > most_tracks) {
        *error = "description counts out of range";
        return false;
    }
    // A machine without parameters may leave the table null; nothing reads it then.
    if (record->global_count + record->track_count > 0 && !record->parameters) {
        *error = "description has no parameter table";
        return false;
    }
    globals.clear();
    tracks.clear();
    if (!read_parameters(record->parameters, 0, record->global_count, &globals, &global_block_bytes, error))
        return false;
    if (!read_parameters(record->parameters, record->global_count, record->track_count, &tracks, &track_block_bytes,
                         error))
        return false;
    commands.clear();
    std::string list = text(record->commands);
    size_t start = 0;
    // With `<=` a trailing newline yields an empty last name: "A\nB\n" gives "A", "B" and "".
    // Blank names are kept, so later commands keep their positions.
    while (!list.empty() && start <= list.size()) {
        size_t end = list.find('\n', start);
        if (end == std::string::npos) end = list.size();
        commands.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

// A number before the first dot chooses the track: "3.Level" looks up "Level" among the track
// parameters. A name with no dot, or with the dot first, is looked up among the globals. The first
// match in table order wins, and `out` is written only on success.
bool DescriptionView::find(const std::string &script_name, ParameterAddress *out) const {
    size_t dot = script_name.find('.');
    if (dot != std::string::npos && dot > 0) {
        int track = 0;
        for (size_t i = 0; i < dot; ++i) {
            // The size test runs before a further digit is added, so track cannot exceed 256 * 10
            // + 9 = 2569 and the int cannot overflow; the test against max_tracks refuses what is
            // too large.
            if (!std::isdigit(static_cast<unsigned char>(script_name[i])) || track > most_tracks) return false;
            track = track * 10 + (script_name[i] - '0');
        }
        if (track >= max_tracks) return false;
        std::string rest = script_name.substr(dot + 1);
        for (const ParameterInfo &p : tracks) {
            if (same_ignoring_case(p.name, rest)) {
                *out = ParameterAddress{Group::track, track, p.index};
                return true;
            }
        }
        return false;
    }
    for (const ParameterInfo &p : globals) {
        if (same_ignoring_case(p.name, script_name)) {
            *out = ParameterAddress{Group::global, 0, p.index};
            return true;
        }
    }
    return false;
}

std::string DescriptionView::display_name(const ParameterAddress &a) const {
    if (a.group == Group::global)
        return a.parameter < static_cast<int>(globals.size()) ? globals[a.parameter].name
                                                              : "global " + std::to_string(a.parameter);
    std::string base = a.parameter < static_cast<int>(tracks.size()) ? tracks[a.parameter].name
                                                                     : "parameter " + std::to_string(a.parameter);
    return std::to_string(a.track) + "." + base;
}

namespace {

// The decibels of a text like "-6.02 dB"; false for any other text. A
// text with a minus sign counts as below 0 dB ("-0.00 dB" is a hair under).
bool decibels(const std::string &text, double *db) {
    char *end = nullptr;
    *db = std::strtod(text.c_str(), &end);
    // strtod leaves `end` at the start when it finds no number, and the rest must be exactly "
    // dB", so "-6.02" and "50 %" are both refused.
    if (end == text.c_str() || std::string(end) != " dB") return false;
    // strtod reads "-0.00" as negative zero, which compares equal to 0, so the sign has to be
    // taken from the text.
    if (!text.empty() && text[0] == '-' && *db >= 0) *db = -1e-9;
    return true;
}

// The smallest value that the machine describes as 0 dB or more, when the
// texts of the range are decibels rising through 0 dB (a level's unity
// point); -1 otherwise. The texts are taken as monotonic.
int unity_value(const ParameterInfo &p, int index, const DescribeValue &describe) {
    double low = 0, high = 0;
    int lo = p.minimum, hi = p.maximum;
    const bool low_is_silence = describe(index, lo) == "-inf dB";
    if (low_is_silence) ++lo;
    if (lo >= hi || !decibels(describe(index, lo), &low) || !decibels(describe(index, hi), &high)) return -1;
    if (!(low < 0 && high >= 0)) return -1;
    // lo stays below 0 dB and hi at or above it, so once they are neighbours hi is the answer. For
    // 1 to 15000 with 0 dB at 10000, the midpoint 7500 moves lo, 11250 moves hi, and the search
    // closes in on 10000.
    while (lo + 1 < hi) {
        const int mid = lo + (hi - lo) / 2;
        double db = 0;
        if (!decibels(describe(index, mid), &db)) return -1;
        (db >= 0 ? hi : lo) = mid;
    }
    return hi;
}

} // namespace

std::string value_meanings(const ParameterInfo &p, int index, const DescribeValue &describe) {
    if (!describe) return {};
    std::vector<int> values;
    constexpr int small_range = 8; // ranges up to this many values are listed whole
    // The difference is one less than the number of values: 0 to 7 is listed whole, 0 to 8 is not.
    if (p.maximum - p.minimum < small_range) {
        for (int v = p.minimum; v <= p.maximum; ++v) values.push_back(v);
    } else {
        values = {p.minimum, p.default_value, p.maximum};
        // A default equal to a limit leaves just the two limits; one outside the range is put back
        // between them by the next test.
        if (p.default_value <= p.minimum || p.default_value >= p.maximum) values = {p.minimum, p.maximum};
        if (p.default_value < p.minimum || p.default_value > p.maximum)
            values.insert(values.begin() + 1, p.default_value);
        const int unity = unity_value(p, index, describe);
        if (unity >= 0 && unity != p.default_value) {
            values.push_back(unity);
            std::sort(values.begin(), values.end());
        }
    }
    std::string out;
    bool any = false;
    for (int v : values) {
        std::string text = describe(index, v);
        any = any || !text.empty();
        if (!out.empty()) out += ", ";
        out += std::to_string(v) + " = " + (text.empty() ? "(no text)" : "\"" + text + "\"");
        if (v == p.default_value) out += " (default)";
    }
    // One non-empty text is enough to keep the list; with none, the empty result makes
    // format_description print "raw numbers".
    return any ? out : std::string();
}

std::string format_description(const DescriptionView &d, const DescribeValue &describe) {
    std::string out;
    char line[512];
    std::snprintf(line, sizeof line, "name: %s (short name %s), author: %s\n", d.name.c_str(), d.short_name.c_str(),
                  d.author.c_str());
    out += line;
    std::snprintf(line, sizeof line, "type %d, interface version %d, flags %d, tracks %d to %d\n", d.type, d.version,
                  d.flags, d.min_tracks, d.max_tracks);
    out += line;
    std::snprintf(line, sizeof line,
                  "parameters: %zu global (%d-byte block), %zu per track (%d bytes per track), %zu in all\n",
                  d.globals.size(), d.global_block_bytes, d.tracks.size(), d.track_block_bytes,
                  d.globals.size() + d.tracks.size());
    out += line;
    out += "  group  #  name            kind    min    max  none  flags  default  offset  description\n";
    auto add = [&](const char *group, const ParameterInfo &p, int index) {
        std::snprintf(line, sizeof line, "  %-5s %2d  %-15s %-6s %5d %6d %5d  %5d  %7d  %6d  %s\n", group, p.index,
                      p.name.c_str(), kind_name(p.kind), p.minimum, p.maximum, p.no_value, p.flags, p.default_value,
                      p.offset, p.description.c_str());
        out += line;
        std::string meanings = value_meanings(p, index, describe);
        if (describe)
            out += "             values: " + (meanings.empty() ? std::string("raw numbers") : meanings) + "\n";
    };
    for (const ParameterInfo &p : d.globals) add("glob", p, p.index);
    // The callback counts through the combined table: with 5 globals, track parameter 2 is asked
    // for as index 7, while the # column shows 2.
    for (const ParameterInfo &p : d.tracks) add("track", p, static_cast<int>(d.globals.size()) + p.index);
    std::snprintf(line, sizeof line, "commands: %zu\n", d.commands.size());
    out += line;
    for (size_t i = 0; i < d.commands.size(); ++i) {
        std::snprintf(line, sizeof line, "  %2zu  %s\n", i, d.commands[i].c_str());
        out += line;
    }
    return out;
}

} // namespace corvane::hostprog
