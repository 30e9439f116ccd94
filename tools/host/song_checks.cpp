/*
 * Tests a song by its declarations, events and numbers alone, without a machine. Each check
 * returns true, or puts one message into `error` and returns false at the first problem it meets.
 * check_tracks() replays connections, renames and track counts in the order Session::play()
 * carries them out; the two walks must stay alike, or a song could pass here and fail halfway
 * through. The output check compares paths and the length check compares frame counts.
 */
#include "song_checks.h"

#include <filesystem>
#include <system_error>

namespace corvane::hostprog {
namespace fs = std::filesystem;

std::string where(const std::string &script_name, int line) {
    if (line <= 0) return {};
    return (script_name.empty() ? std::string("line ") : script_name + ":") + std::to_string(line) + ": ";
}

std::string track_range_message(int max_tracks, int tracks) {
    return "the machine takes 1 to " + std::to_string(max_tracks) + " tracks, not " + std::to_string(tracks);
}

namespace {

// The track of a parameter name "T.NAME"; -1 for a global parameter.
int track_of(const std::string &name) {
    // "2.Gain" gives 2, while "Gain" and ".Gain" give -1. A prefix that parse_int() refuses gives
    // -1 too, and -1 passes the caller's range test.
    size_t dot = name.find('.');
    if (dot == std::string::npos || dot == 0) return -1;
    int track = 0;
    return parse_int(name.substr(0, dot), &track) ? track : -1;
}

// 1 gives "1 track (track 0)" and 4 gives "4 tracks (0 to 3)".
std::string in_use(int tracks) {
    return std::to_string(tracks) +
           (tracks == 1 ? " track (track 0)" : " tracks (0 to " + std::to_string(tracks - 1) + ")");
}

} // namespace

bool check_tracks(const std::vector<InputDeclaration> &inputs, const std::vector<ScriptEvent> &events, int ticks,
                  int tracks, int max_tracks, const std::string &script_name, std::string *error) {
    if (tracks < 1 || tracks > max_tracks) {
        *error = track_range_message(max_tracks, tracks);
        return false;
    }
    // `tracks` is captured by reference, so an input is measured against the count as the events
    // so far have left it. A negative track, where none was named, fits any count.
    auto input_fits = [&](const InputDeclaration &in, int tick) {
        if (in.track < tracks) return true;
        std::string from = in.line > 0 ? where(script_name, in.line) + "input " : "--input ";
        *error = from + in.name + " feeds track " + std::to_string(in.track) + ", but the song has " + in_use(tracks) +
                 " when it connects at tick " + std::to_string(tick);
        return false;
    };
    size_t next = 0;
    // `connected`, `names` and `inputs` share one index. A rename changes only the entry in
    // `names`, so the index stays good for the whole walk.
    std::vector<bool> connected(inputs.size(), false);
    std::vector<std::string> names; // as renames leave them
    for (const InputDeclaration &in : inputs) names.push_back(in.name);
    auto index_of = [&](const std::string &name) {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i);
        return -1;
    };
    // Events at or after the song's end are not looked at, and play() does not reach them either.
    for (int tick = 0; tick < ticks; ++tick) {
        // Inputs due at this tick come before its events. In a song of 2 tracks, an input for
        // track 3 due at tick 4 is refused even if tracks=4 stands at tick 4.
        for (size_t i = 0; i < inputs.size(); ++i)
            if (inputs[i].at == tick && !connected[i]) {
                connected[i] = true;
                if (!input_fits(inputs[i], tick)) return false;
            }
        for (; next < events.size() && events[next].tick <= tick; ++next) {
            const ScriptEvent &e = events[next];
            const std::string from = e.line > 0 ? where(script_name, e.line) : std::string();
            const int i = index_of(e.name);
            auto no_input = [&](const char *item) {
                *error =
                    from + item + "=" + e.name + ": no input named \"" + e.name + "\" at tick " + std::to_string(tick);
                return false;
            };
            if (e.kind == EventKind::tracks) {
                if (e.value < 1 || e.value > max_tracks) {
                    *error =
                        from + "tracks=" + std::to_string(e.value) + ": " + track_range_message(max_tracks, e.value);
                    return false;
                }
                // Holds from the next event on, so within one tick a parameter for a new track
                // must come after the tracks= item.
                tracks = e.value;
            } else if (e.kind == EventKind::parameter) {
                const int t = track_of(e.name);
                if (t >= tracks) {
                    *error = (from.empty() ? "--param " + std::to_string(e.tick) + ":" : from) + e.name + ": track " +
                             std::to_string(t) + " is not in use: the song has " + in_use(tracks) + " at tick " +
                             std::to_string(tick);
                    return false;
                }
            } else if (e.kind == EventKind::connect) {
                if (i < 0) return no_input("connect");
                // Connecting a connected input is accepted here because Session::connect() accepts
                // it as well.
                if (!connected[static_cast<size_t>(i)]) {
                    connected[static_cast<size_t>(i)] = true;
                    if (!input_fits(inputs[static_cast<size_t>(i)], tick)) return false;
                }
            } else if (e.kind == EventKind::disconnect) {
                if (i < 0) return no_input("disconnect");
                if (!connected[static_cast<size_t>(i)]) {
                    *error = from + "disconnect=" + e.name + ": \"" + e.name + "\" is not connected at tick " +
                             std::to_string(tick);
                    return false;
                }
                connected[static_cast<size_t>(i)] = false;
            } else if (e.kind == EventKind::rename) {
                if (i < 0) return no_input("rename");
                // Renaming an input to its own present name is refused too, since the search finds
                // the input itself.
                if (index_of(e.other) >= 0) {
                    *error = from + "rename=" + e.name + ":" + e.other + ": an input named \"" + e.other +
                             "\" exists already";
                    return false;
                }
                names[static_cast<size_t>(i)] = e.other;
            } else if (e.kind == EventKind::channels) {
                if (i < 0) return no_input("channels");
            }
        }
    }
    return true;
}

bool check_output(const std::string &out, const std::vector<std::string> &own_files, std::string *error) {
    if (out == "-") {
        *error = "--out -: the mix cannot go to standard output (a WAV header is finished after the samples); "
                 "give a file name";
        return false;
    }
    std::error_code ec;
    // weakly_canonical also works for a file that does not exist yet, so "songs/../mix.wav" and
    // "mix.wav" compare as the same path.
    const fs::path target = fs::weakly_canonical(fs::absolute(out, ec), ec);
    for (const std::string &own : own_files) {
        std::error_code ec2;
        fs::path p = fs::weakly_canonical(fs::absolute(own, ec2), ec2);
        bool same = !ec && !ec2 && p == target;
        // Paths that differ can still lead to one file, for example through a hard link. When both
        // exist, the files themselves are compared.
        if (!same && fs::exists(out, ec2) && fs::exists(own, ec2)) same = fs::equivalent(out, own, ec2);
        if (same) {
            *error = "--out " + out + " is one of the song's own files (" + own + "): it would be overwritten";
            return false;
        }
    }
    return true;
}

bool check_length(int ticks, int samples_per_tick, int rate, std::string *error) {
    // Multiplied in 64 bits, as long songs exceed 32. A song of exactly one day still passes.
    const uint64_t frames = static_cast<uint64_t>(ticks) * static_cast<uint64_t>(samples_per_tick);
    if (frames <= most_seconds_rendered * static_cast<uint64_t>(rate)) return true;
    // Rounded down to whole ticks: at 44100 Hz and 5512 samples per tick, 3,810,240,000 frames
    // allow 691262 ticks. A zero `samples_per_tick` cannot reach this division, because its zero
    // frames have passed above.
    const uint64_t most_ticks =
        most_seconds_rendered * static_cast<uint64_t>(rate) / static_cast<uint64_t>(samples_per_tick);
    *error = "too long: " + std::to_string(ticks) + " ticks are " + std::to_string(frames / rate / 3600) +
             " hours of audio; a render is at most a day (" + std::to_string(most_ticks) + " ticks at this tempo)";
    return false;
}

} // namespace corvane::hostprog
