/*
 * Turns the text of a song script, or a single item or input option, into the structures of
 * song_script.h. parse_script goes line by line: the first word marks a song, input or ui line or
 * opens a tick with @, and the remaining items pass one by one through parse_item into
 * Script::add, which keeps the events sorted. parse_input_option splits at colons instead, but
 * shares input_option with the script, so both accept the same keys. The three parsers stop at the
 * first error and fill the caller's structure only on success. The script name used in messages is
 * shared state, set only while parse_script runs.
 */
#include "song_script.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace corvane::hostprog {
namespace {

constexpr int most_ticks = 100000000; // a sane ceiling for tick numbers

// Splits at any white space, so the carriage return of a Windows line end disappears too. There is
// no quoting: a name or path with a blank in it falls apart into several words.
std::vector<std::string> split_words(const std::string &line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// Empty parts are kept: "a::b" gives "a", "" and "b", and an empty text gives one empty part.
// Callers can therefore use parts[0] without a size check, and can tell a missing field from an
// empty one.
std::vector<std::string> split(const std::string &text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// The script's name for messages ("song.txt"); empty: "line N: ".
std::string script_name;

bool fail(std::string *error, int line, const std::string &message) {
    if (line <= 0)
        *error = message;
    else
        *error =
            (script_name.empty() ? std::string("line ") : script_name + ":") + std::to_string(line) + ": " + message;
    return false;
}

// A number that parses but lies outside the tick range has already been written to `out` when this
// returns false, so callers must drop the value on failure.
bool parse_tick(const std::string &text, int *out) { return parse_int(text, out) && *out >= 0 && *out <= most_ticks; }

// "stereo", "mono", "amp=X", "track=T", "at=T"/"at=never": options of an input.
bool input_option(const std::string &word, InputDeclaration *in, std::string *message) {
    if (word == "stereo" || word == "mono") {
        in->stereo = word == "stereo";
        in->stereo_given = true;
        return true;
    }
    // A word without "=" becomes a key with an empty value; the test for npos matters because npos
    // + 1 wraps to 0 and would return the whole word as the value. A bare "amp" thus ends in the
    // message that amp needs a number.
    size_t eq = word.find('=');
    std::string key = word.substr(0, eq), value = eq == std::string::npos ? "" : word.substr(eq + 1);
    if (key == "amp") {
        if (parse_double(value, &in->amplitude) && std::isfinite(in->amplitude)) return true;
        *message = "amp needs a number, not \"" + value + "\"";
        return false;
    }
    if (key == "track") {
        if (parse_int(value, &in->track) && in->track >= 0) return true;
        *message = "track needs a number 0 or more, not \"" + value + "\"";
        return false;
    }
    // -1 can be set only through "never": parse_tick refuses negative numbers, so "at=-1" is an
    // error.
    if (key == "at") {
        if (value == "never") {
            in->at = -1;
            return true;
        }
        if (parse_tick(value, &in->at)) return true;
        *message = "at needs a tick or \"never\", not \"" + value + "\"";
        return false;
    }
    *message = "unknown key \"" + word + "\" (an input takes mono, stereo, amp=, track=, at=)";
    return false;
}

// Writes straight into the settings collected so far, so several song lines add up and a key given
// twice keeps its last value.
bool song_setting(const std::string &word, SongSettings *s, std::string *message) {
    size_t eq = word.find('=');
    if (eq == std::string::npos) {
        *message = "song settings are KEY=VALUE, not \"" + word + "\"";
        return false;
    }
    std::string key = word.substr(0, eq);
    int value = 0;
    // The track count is checked against the machine's range later.
    if (!parse_int(word.substr(eq + 1), &value) || (value <= 0 && key != "tracks")) {
        *message = "\"" + key + "\" needs a whole number above 0";
        return false;
    }
    if (key == "bpm")
        s->bpm = value;
    else if (key == "tpb")
        s->tpb = value;
    else if (key == "rate")
        s->rate = value;
    else if (key == "tracks")
        s->tracks = value;
    else if (key == "ticks")
        s->ticks = value;
    else if (key == "block")
        s->block = value;
    else {
        *message = "unknown key \"" + key + "\" (the song line takes bpm, tpb, rate, tracks, ticks, block)";
        return false;
    }
    return true;
}

} // namespace

// The whole text must be used up: "12x" and a lone "+" fail. The range is symmetric, so
// -2147483648 is refused although an int could hold it. `out` is written only on success.
bool parse_int(const std::string &text, int *out) {
    if (text.empty()) return false;
    char *end = nullptr;
    // strtol sets errno on overflow but does not reset it on success, so an old error would
    // otherwise make a good number fail. Where long has 32 bits, this is also what catches values
    // too large for it.
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < -2147483647L || v > 2147483647L) return false;
    *out = static_cast<int>(v);
    return true;
}

// strtod also takes "inf", "nan" and exponents, and a number too large comes back as infinity
// without an error here. A caller that needs a finite value checks that itself, as input_option
// does for amp.
bool parse_double(const std::string &text, double *out) {
    if (text.empty()) return false;
    char *end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (*end != '\0') return false;
    *out = v;
    return true;
}

// Relies on the order kept by add: the last event has the highest tick. -1 means there are no
// events.
int Script::last_tick() const { return events.empty() ? -1 : events.back().tick; }

// upper_bound finds the first event with a later tick, so a new event lands behind those of its
// own tick and the script order survives. With events at 0, 16, 16 and 32, another one for 16 goes
// in at index 3.
void Script::add(const ScriptEvent &e) {
    auto at = std::upper_bound(events.begin(), events.end(), e.tick,
                               [](int tick, const ScriptEvent &x) { return tick < x.tick; });
    events.insert(at, e);
}

bool parse_item(const std::string &item, int tick, int line, ScriptEvent *out, std::string *error) {
    ScriptEvent e;
    e.tick = tick;
    e.line = line;
    // The bare words come before the search for "=", which would reject them as having no value.
    if (item == "start" || item == "stop") {
        e.kind = EventKind::transport;
        e.value = item == "start";
        *out = e;
        return true;
    }
    if (item == "doubleclick") {
        e.kind = EventKind::doubleclick;
        *out = e;
        return true;
    }
    // The first "=" divides the item, so a value may contain more of them. An item starting with
    // "=" has no name and is refused.
    size_t eq = item.find('=');
    if (eq == std::string::npos || eq == 0)
        return fail(error, line, "\"" + item + "\" is not an item (NAME=VALUE, start, stop, ...)");
    std::string key = item.substr(0, eq), value = item.substr(eq + 1);
    if (key == "transport") {
        if (value != "start" && value != "stop") return fail(error, line, "transport is start or stop");
        e.kind = EventKind::transport;
        e.value = value == "start";
    } else if (key == "position") {
        e.kind = EventKind::position;
        if (!parse_tick(value, &e.value)) return fail(error, line, "position needs a tick");
    } else if (key == "command") {
        e.kind = EventKind::command;
        if (!parse_int(value, &e.value) || e.value < 0) return fail(error, line, "command needs an index");
    } else if (key == "midi") {
        std::vector<std::string> p = split(value, ':');
        e.kind = EventKind::midi;
        // The size is tested first, so the three fields are read only when they exist. "0:7:100"
        // gives channel 0, controller 7 and value 100.
        if (p.size() != 3 || !parse_int(p[0], &e.channel) || !parse_int(p[1], &e.controller) ||
            !parse_int(p[2], &e.value) || e.channel < 0 || e.channel > 15 || e.controller < 0 || e.controller > 127 ||
            e.value < 0 || e.value > 127)
            return fail(error, line, "midi is CHANNEL:CC:VALUE (0-15, 0-127, 0-127)");
    } else if (key == "connect" || key == "disconnect") {
        e.kind = key == "connect" ? EventKind::connect : EventKind::disconnect;
        if (value.empty()) return fail(error, line, key + " needs an input name");
        e.name = value;
    } else if (key == "rename") {
        // Exactly two parts are required, so a name containing a colon cannot be renamed this way,
        // while connect and disconnect take their value whole.
        std::vector<std::string> p = split(value, ':');
        if (p.size() != 2 || p[0].empty() || p[1].empty()) return fail(error, line, "rename is OLD:NEW");
        e.kind = EventKind::rename;
        e.name = p[0];
        e.other = p[1];
    } else if (key == "channels") {
        std::vector<std::string> p = split(value, ':');
        if (p.size() != 2 || p[0].empty() || (p[1] != "mono" && p[1] != "stereo"))
            return fail(error, line, "channels is NAME:mono or NAME:stereo");
        e.kind = EventKind::channels;
        e.name = p[0];
        e.value = p[1] == "stereo";
    } else if (key == "tracks") {
        e.kind = EventKind::tracks;
        // Checked against the machine's range when the song runs.
        if (!parse_int(value, &e.value)) return fail(error, line, "tracks needs a whole number, not \"" + value + "\"");
    } else if (key == "save") {
        if (value.empty()) return fail(error, line, "save needs a file name");
        e.kind = EventKind::save;
        e.name = value;
    } else {
        // Every key not matched above counts as a parameter: "3.Level=5000" becomes the name
        // "3.Level" with value 5000. A misspelled keyword with a whole number therefore parses
        // without error. A parameter named like one of the keywords cannot be set by an item.
        e.kind = EventKind::parameter;
        e.name = key;
        if (!parse_int(value, &e.value))
            return fail(error, line, "parameter " + key + " needs a whole number, not \"" + value + "\"");
    }
    *out = e;
    return true;
}

bool parse_script(const std::string &text, Script *out, std::string *error, const std::string &name) {
    script_name = name;
    // Clears the shared name on every way out, including the early error returns, so that a later
    // message does not carry the name of this script.
    struct Forget {
        ~Forget() { script_name.clear(); }
    } forget;
    // Filled here and moved to `out` at the very end; after an error the caller's script is
    // unchanged.
    Script script;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    int tick = -1; // no @ line yet
    while (std::getline(in, raw)) {
        ++line;
        // "#" starts a comment even in the middle of a word, so names and paths cannot contain it.
        size_t hash = raw.find('#');
        if (hash != std::string::npos) raw.erase(hash);
        std::vector<std::string> words = split_words(raw);
        if (words.empty()) continue;
        const std::string &first = words[0];
        std::string message;
        if (first == "song") {
            for (size_t i = 1; i < words.size(); ++i)
                if (!song_setting(words[i], &script.settings, &message)) return fail(error, line, message);
            continue;
        }
        if (first == "input") {
            if (words.size() < 3) return fail(error, line, "input needs a name and a source");
            InputDeclaration declared;
            declared.name = words[1];
            declared.source = words[2];
            declared.line = line;
            for (size_t i = 3; i < words.size(); ++i)
                if (!input_option(words[i], &declared, &message)) return fail(error, line, message);
            // Names must be unique because events such as connect and rename refer to an input by
            // name alone.
            for (const InputDeclaration &other : script.inputs)
                if (other.name == declared.name)
                    return fail(error, line, "input \"" + declared.name + "\" declared twice");
            script.inputs.push_back(declared);
            continue;
        }
        if (first == "ui") {
            if (words.size() < 2) return fail(error, line, "ui needs a kind and an answer");
            std::string answer;
            // The answer is joined again from its words, so a run of blanks in the script shrinks
            // to one.
            for (size_t i = 2; i < words.size(); ++i) answer += (i > 2 ? " " : "") + words[i];
            script.ui_answers.emplace_back(words[1], answer);
            continue;
        }
        size_t start = 0;
        if (first[0] == '@') {
            std::string t = first.substr(1);
            int value = 0;
            // Counts from the previous @ line, or from 0 when there is none: "@+4" after "@16"
            // opens tick 20, as a first line tick 4. Both terms are at most most_ticks, so the sum
            // fits an int before it is compared with the ceiling.
            if (!t.empty() && t[0] == '+') {
                if (!parse_tick(t.substr(1), &value) || (tick < 0 ? 0 : tick) + value > most_ticks)
                    return fail(error, line, "\"" + first + "\" is not a tick");
                value += tick < 0 ? 0 : tick;
            } else if (!parse_tick(t, &value)) {
                return fail(error, line, "\"" + first + "\" is not a tick");
            }
            // Stays in force for the following lines, also across song, input and ui lines. Ticks
            // may go backwards from one @ line to the next, since add sorts the events in.
            tick = value;
            start = 1;
        } else if (tick < 0) {
            return fail(error, line, "items before the first @TICK line");
        }
        for (size_t i = start; i < words.size(); ++i) {
            ScriptEvent e;
            if (!parse_item(words[i], tick, line, &e, error)) return false;
            script.add(e);
        }
    }
    *out = std::move(script);
    return true;
}

bool parse_input_option(const std::string &option, int number, InputDeclaration *out, std::string *error) {
    InputDeclaration in;
    std::string rest = option;
    // TRACK= prefix.
    size_t eq = rest.find('=');
    // The prefix counts only if its "=" stands before the first colon. "2=pad:pad.wav" names track
    // 2, whereas in "pad.wav:amp=0.5" the "=" belongs to an option.
    size_t colon = rest.find(':');
    if (eq != std::string::npos && (colon == std::string::npos || eq < colon)) {
        if (!parse_int(rest.substr(0, eq), &in.track) || in.track < 0) {
            *error = "--input " + option + ": \"" + rest.substr(0, eq) + "\" is not a track";
            return false;
        }
        rest = rest.substr(eq + 1);
    }
    std::vector<std::string> parts = split(rest, ':');
    // Join a drive letter with its path ("C:\x.wav").
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        // The split has cut a Windows path at its drive colon: "pad:C:\x.wav" arrives as "pad",
        // "C" and "\x.wav", and the last two become one part again. The slash after the letter
        // tells a drive from a one-letter name.
        if (parts[i].size() == 1 && std::isalpha(static_cast<unsigned char>(parts[i][0])) && !parts[i + 1].empty() &&
            (parts[i + 1][0] == '\\' || parts[i + 1][0] == '/')) {
            parts[i] += ":" + parts[i + 1];
            parts.erase(parts.begin() + static_cast<long>(i) + 1);
        }
    }
    auto is_option = [](const std::string &p) {
        return p == "mono" || p == "stereo" || p.rfind("amp=", 0) == 0 || p.rfind("track=", 0) == 0 ||
               p.rfind("at=", 0) == 0;
    };
    auto is_source_start = [](const std::string &p) {
        return p == "gen" || (p.size() > 4 && p.compare(p.size() - 4, 4, ".wav") == 0) ||
               (p.size() > 4 && p.compare(p.size() - 4, 4, ".WAV") == 0);
    };
    size_t i = 0;
    // The first part is a name only if it does not look like a source and no option follows it.
    // "pad:pad.wav" has the name pad, but in "take.aif:stereo" the first part is the source.
    if (parts.size() > 1 && !is_source_start(parts[0]) && !is_option(parts[1]) && !parts[0].empty()) {
        in.name = parts[0];
        i = 1;
    }
    if (i >= parts.size() || parts[i].empty()) {
        *error = "--input " + option + ": no source";
        return false;
    }
    in.source = parts[i++];
    // A generator has arguments of its own divided by colons, so it takes everything up to the
    // first option: "gen:pulse:55:mono" gives the source "gen:pulse:55" and leaves mono for the
    // loop below.
    if (in.source == "gen")
        while (i < parts.size() && !is_option(parts[i])) in.source += ":" + parts[i++];
    for (; i < parts.size(); ++i) {
        std::string message;
        if (!input_option(parts[i], &in, &message)) {
            *error = "--input " + option + ": " + message;
            return false;
        }
    }
    // Done after the options because track= may set or replace the track: "2=gen:pulse:55" is
    // called in2, and with ":track=3" at the end in3.
    if (in.name.empty()) in.name = "in" + std::to_string(in.track >= 0 ? in.track : number);
    *out = in;
    return true;
}

} // namespace corvane::hostprog
