/*
 * Turns the program's arguments into an Options value, or into a message with a result that says
 * whether to stop. Two tables drive it: one lists the subcommands, the other the options, each
 * with a bit mask of the subcommands that take it. The parser registers matching rows with CLI11,
 * whose callbacks run the row's function on a local Options. A bad value throws from that function
 * and is turned into the message in one place. The caller's Options is written only when
 * everything was accepted.
 */
#include "command_line.h"

#include "loudness.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <sstream>

#ifndef CORVANE_VERSION
// Used when the build does not define the version itself.
#define CORVANE_VERSION "unknown"
#endif

namespace corvane::hostprog {
namespace {

// Subcommands an option belongs to.
enum : unsigned {
    // One bit for each subcommand, so that an option's row can name several: on_song is 2 + 4 + 8
    // = 14 and covers run, render and demo.
    on_info = 1,
    on_run = 2,
    on_render = 4,
    on_demo = 8,
    on_generate = 16,
    on_song = on_run | on_render | on_demo,
};

// ValidationError is a CLI::ParseError, so the handler in parse_command_line() catches it and
// reports its text. Call this only from code that runs inside app.parse(), as the table's
// functions do.
[[noreturn]] void refuse(const char *option, const std::string &message) {
    throw CLI::ValidationError(option, message);
}

// Both limits are included. The parse is tested first, so n is compared only after it has been
// read; text that is no number and a number out of range give the same message.
int whole_number(const char *option, const std::string &v, int lowest, int highest) {
    int n = 0;
    if (!parse_int(v, &n) || n < lowest || n > highest)
        refuse(option, "needs a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest) +
                           ", not \"" + v + "\"");
    return n;
}

// Song lengths and rates past these are not a song any more; the session
// refuses lengths beyond a day of audio once it knows the tempo.
constexpr int most_rate = 768000;
// Also the upper limit for --sections, which is counted in ticks too.
constexpr int most_ticks_given = 100000000;
constexpr double most_seconds = 86400.0; // generate: a day of audio

// The function is a plain pointer, so the lambdas in the table can capture nothing: all they
// change must be reached through the Options they are given. A flag's function gets an empty
// string.
struct OptionRow {
    const char *name;  // "--tracks"
    const char *value; // "N"; null for a flag
    unsigned commands;
    const char *help;
    void (*apply)(Options &o, const std::string &value);
};

// The options, in the order the help lists them.
const OptionRow option_table[] = {
    {"--tracks", "N", on_song, "track count for set_track_count (default: the description's minimum)",
     [](Options &o, const std::string &v) {
         // The range is the machine's: the session checks it.
         o.song.tracks = whole_number("--tracks", v, -2147483647, 2147483647);
     }},
    {"--rate", "HZ", on_song | on_generate, "song rate (44100)",
     [](Options &o, const std::string &v) { o.song.rate = whole_number("--rate", v, 1, most_rate); }},
    {"--bpm", "N", on_song | on_generate, "tempo in beats per minute (126)",
     [](Options &o, const std::string &v) { o.song.bpm = whole_number("--bpm", v, 1, 100000); }},
    {"--tpb", "N", on_song | on_generate, "ticks per beat (4)",
     [](Options &o, const std::string &v) { o.song.tpb = whole_number("--tpb", v, 1, 10000); }},
    {"--ticks", "N", on_song, "song length in ticks (default: the script's, else the longest input)",
     [](Options &o, const std::string &v) { o.song.ticks = whole_number("--ticks", v, 1, most_ticks_given); }},
    {"--block", "FRAMES", on_song, "frames per work call, 1 to 256 (256)",
     [](Options &o, const std::string &v) { o.song.block = whole_number("--block", v, 1, 256); }},
    {"--script", "FILE", on_run | on_render, "the song script (parameters per tick, inputs, transport, ...)",
     [](Options &o, const std::string &v) { o.script = v; }},
    {"--load", "FILE", on_run | on_render, "song data handed to init",
     [](Options &o, const std::string &v) { o.load = v; }},
    {"--save", "FILE", on_song, "song data written by save after the last tick",
     [](Options &o, const std::string &v) { o.save = v; }},
    {"--input", "INPUT", on_run | on_render,
     "an input machine: [TRACK=][NAME:]FILE|gen:KIND[:ARG..][:mono|:stereo][:amp=X][:track=T][:at=T]",
     [](Options &o, const std::string &v) {
         // The number of inputs accepted so far is passed along as this one's index, so the order
         // of --input on the command line matters.
         InputDeclaration declared;
         std::string error;
         if (!parse_input_option(v, static_cast<int>(o.inputs.size()), &declared, &error)) refuse("--input", error);
         o.inputs.push_back(declared);
     }},
    {"--inputs-answer", "NAME=TRACK", on_run | on_render,
     "the track chosen when the machine asks which track NAME feeds",
     [](Options &o, const std::string &v) {
         // Splits at the last '=', so a name may hold one itself: "a=b=2" answers track 2 for the
         // input "a=b". An empty name and a negative track are refused; whether the track exists
         // is not checked here.
         size_t eq = v.rfind('=');
         int track = 0;
         if (eq == std::string::npos || eq == 0 || !parse_int(v.substr(eq + 1), &track) || track < 0)
             refuse("--inputs-answer", "is NAME=TRACK, not \"" + v + "\"");
         o.inputs_answers.emplace_back(v.substr(0, eq), track);
     }},
    {"--param", "TICK:NAME=VALUE", on_run | on_render, "a parameter value at a tick (Master, G1-Level, 3.Level, ...)",
     [](Options &o, const std::string &v) {
         // The part before the first ':' is the tick, and the rest goes to the script's own item
         // parser, so both places read values alike: "8:Master=100" is the item "Master=100" at
         // tick 8.
         size_t colon = v.find(':');
         int tick = 0;
         ScriptEvent e;
         std::string error;
         if (colon == std::string::npos || !parse_int(v.substr(0, colon), &tick) || tick < 0)
             refuse("--param", "is TICK:NAME=VALUE, not \"" + v + "\"");
         if (!parse_item(v.substr(colon + 1), tick, 0, &e, &error)) refuse("--param", error);
         // The item parser also accepts script items that are not parameters; those are refused
         // here, since this option is for parameter values.
         if (e.kind != EventKind::parameter) refuse("--param", "is TICK:NAME=VALUE, not \"" + v + "\"");
         o.events.push_back(e);
     }},
    {"--command", "INDEX[@TICK]", on_run | on_render, "run machine command INDEX (at tick 0 unless given)",
     [](Options &o, const std::string &v) {
         size_t at = v.find('@');
         ScriptEvent e;
         e.kind = EventKind::command;
         // Without '@' the position is npos, so substr(0, at) is the whole text and the event
         // keeps its default tick. "3@16" gives command 3 at tick 16, while "3@" is refused
         // because the tick is empty.
         if (!parse_int(v.substr(0, at), &e.value) || e.value < 0 ||
             (at != std::string::npos && (!parse_int(v.substr(at + 1), &e.tick) || e.tick < 0)))
             refuse("--command", "is INDEX or INDEX@TICK, not \"" + v + "\"");
         o.events.push_back(e);
     }},
    {"--midi", "TICK:CHANNEL:CC:VALUE", on_run | on_render, "a MIDI control change into the machine",
     [](Options &o, const std::string &v) {
         size_t colon = v.find(':');
         int tick = 0;
         ScriptEvent e;
         std::string error;
         // Rebuilds a script item so that the ranges are checked in one place: "4:0:7:100" becomes
         // "midi=0:7:100" at tick 4. The parser's own error text is dropped for a message that
         // shows this option's form.
         if (colon == std::string::npos || !parse_int(v.substr(0, colon), &tick) || tick < 0 ||
             !parse_item("midi=" + v.substr(colon + 1), tick, 0, &e, &error))
             refuse("--midi", "is TICK:CHANNEL:CC:VALUE (channel 0-15, cc and value 0-127), not \"" + v + "\"");
         o.events.push_back(e);
     }},
    {"--ui-answer", "'KIND ANSWER'", on_song, "a scripted answer for the native stand-ins ('message ok', 'inputs 3')",
     [](Options &o, const std::string &v) {
         // Splits at the first space, so the answer may contain more of them: "message ok" gives
         // the kind "message" and the answer "ok". The kind must not be empty, and it is not
         // checked against a list here.
         size_t space = v.find(' ');
         if (space == std::string::npos || space == 0)
             refuse("--ui-answer", "is 'KIND ANSWER' (for example 'message ok')");
         o.ui_answers.emplace_back(v.substr(0, space), v.substr(space + 1));
     }},
    {"--ui-script", "FILE", on_song, "where the host writes the answers for the native stand-ins",
     [](Options &o, const std::string &v) { o.ui_script = v; }},
    {"--ui-log", "FILE", on_song, "where the native stand-ins log what they showed",
     [](Options &o, const std::string &v) { o.ui_log = v; }},
    {"--install-folder", "DIR", on_song, "lay out DIR/Gear/Effects with the machine and point BuzzPath at DIR",
     [](Options &o, const std::string &v) { o.install_folder = v; }},
    {"--name", "NAME", on_song, "the console's machine name as the host reports it (corvane)",
     [](Options &o, const std::string &v) { o.console_name = v; }},
    {"--stopped", nullptr, on_run | on_render, "the transport starts stopped (it plays by default)",
     [](Options &o, const std::string &) { o.stopped = true; }},
    {"--short-table", nullptr, on_run | on_render, "the callback table ends at slot 47",
     [](Options &o, const std::string &) { o.short_table = true; }},
    {"--mode", "N", on_run | on_render, "the mode passed to work_stereo, 0 to 3 (3)",
     [](Options &o, const std::string &v) { o.work_mode = whole_number("--mode", v, 0, 3); }},
    {"--machine", "MACHINE", on_demo, "the machine library (default: the one beside the host)",
     [](Options &o, const std::string &v) { o.machine = v; }},
    {"--out", "FILE", on_render | on_demo, "the mix written (32-bit float stereo WAV unless --format)",
     [](Options &o, const std::string &v) { o.out = v; }},
    {"--format", "pcm16|pcm24|float32", on_render | on_demo | on_generate, "sample format of the WAV written",
     [](Options &o, const std::string &v) {
         // The names must match exactly, in lower case. A new format needs a branch here and a
         // mention in both the value text and the refusal.
         if (v == "pcm16")
             o.format = WavFormat::pcm16;
         else if (v == "pcm24")
             o.format = WavFormat::pcm24;
         else if (v == "float32")
             o.format = WavFormat::float32;
         else
             refuse("--format", "is pcm16, pcm24 or float32, not \"" + v + "\"");
     }},
    {"--seconds", "S", on_generate, "length of the generated file (4)",
     [](Options &o, const std::string &v) {
         double s = 0;
         // Written as !(s > 0) rather than s <= 0 so that a NaN is refused too, since every
         // comparison with it is false. The upper limit is tested the same way and also stops
         // infinity.
         if (!parse_double(v, &s) || !(s > 0)) refuse("--seconds", "needs a duration above 0, not \"" + v + "\"");
         if (!(s <= most_seconds)) refuse("--seconds", "too long: at most a day (86400 seconds)");
         o.seconds = s;
     }},
    {"--snapshot", "TICK:FILE.png", on_render,
     "a picture of the console's window after that tick, meters and peak marks included (repeatable; the native "
     "machine, its skin from --install-folder)",
     [](Options &o, const std::string &v) {
         // Splits at the first ':', so the path may contain others: "8:C:\shot.png" is tick 8 and
         // the file "C:\shot.png". A missing path or a negative tick is refused. Pictures add up
         // in the order given.
         const size_t colon = v.find(':');
         int tick = 0;
         if (colon == std::string::npos || colon + 1 == v.size() || !parse_int(v.substr(0, colon), &tick) || tick < 0)
             refuse("--snapshot", "is TICK:FILE.png, not \"" + v + "\"");
         o.snapshots.emplace_back(tick, v.substr(colon + 1));
     }},
    {"--sections", "TICKS", on_render | on_demo, "summary section length (16, longer for long songs)",
     [](Options &o, const std::string &v) { o.section_ticks = whole_number("--sections", v, 1, most_ticks_given); }},
    // Pictures of the mixer window at a tick belong here (render).
    {"--progress", nullptr, on_render | on_demo, "a progress line on long renders even when not on a terminal",
     [](Options &o, const std::string &) { o.progress = 1; }},
    {"--no-progress", nullptr, on_render | on_demo, "no progress line",
     [](Options &o, const std::string &) { o.progress = 0; }},
    {"--quiet", nullptr, on_run, "no per-call lines", [](Options &o, const std::string &) { o.quiet = true; }},
    {"--verbose", nullptr, on_render | on_demo, "the per-call lines too (connections, dialogs, posted tasks)",
     [](Options &o, const std::string &) { o.verbose = true; }},
};

// The bit must be a single one of the on_ values: it selects the option rows by mask and the
// positional arguments by an exact switch.
struct CommandRow {
    const char *name;
    unsigned bit;
    const char *help;
};

// A new subcommand needs more than a row here: its bit in the enum, a case in add_positionals(),
// and its name in the "unknown command" message, which spells the list out.
const CommandRow command_table[] = {
    {"info", on_info, "print the machine's description: parameters with their meaning and units, commands"},
    {"run", on_run, "play a song into the machine and print every call it makes back"},
    {"render", on_render, "play a song into the machine, write the mix and print its levels"},
    {"demo", on_demo, "write the demo's sources and song into OUTDIR and render OUTDIR/mix.wav"},
    {"generate", on_generate, "write one generated source (gen:...) as a WAV file"},
};

// Binds the arguments straight to fields of o, so o must stay in place until parsing is over. The
// same field can be filled in different ways: generate takes its output file as a positional
// argument, while render and demo take it from --out.
void add_positionals(CLI::App *sub, unsigned bit, Options &o) {
    switch (bit) {
    case on_info:
    case on_run:
    case on_render: sub->add_option("MACHINE", o.machine, "path of the machine library")->required(); break;
    case on_demo:
        sub->add_option("OUTDIR", o.target, "folder for the sources, the song script and mix.wav")->required();
        break;
    case on_generate:
        sub->add_option("SOURCE", o.target,
                        "gen:sine:FREQ[:DB], gen:noise[:DB], gen:pulse, gen:bass, gen:pad, gen:silence")
            ->required();
        sub->add_option("OUT", o.out, "the WAV file written")->required();
        break;
    }
}

} // namespace

// Names the WAV and loudness backends as well, so a report shows which ones this build uses.
std::string version_text() {
    return std::string("corvane-host ") + CORVANE_VERSION + " (WAV files: " + wav_backend() +
           ", loudness: " + loudness_backend() + ")";
}

ParseResult parse_command_line(int argc, const char *const *argv, Options *out, std::string *message) {
    Options o;
    // A word where the subcommand goes that names none: say so (CLI11 would
    // only ask for a subcommand).
    if (argc > 1 && argv[1][0] != '-') {
        // Runs before CLI11 sees the arguments. A first word that starts with '-' skips this
        // check, which leaves --help and --version to the parser.
        bool known = false;
        for (const CommandRow &c : command_table) known = known || std::string(argv[1]) == c.name;
        if (!known) {
            *message = std::string("unknown command \"") + argv[1] + "\" (info, run, render, demo, generate)";
            return ParseResult::refused;
        }
    }
    CLI::App app("corvane-host: our own host for machine libraries. It loads a machine by path and drives it "
                 "through the binary interface; see USAGE.md.",
                 "corvane-host");
    app.set_version_flag("--version", version_text());
    // Exactly one subcommand must be given; none at all is a parse error and ends as refused.
    app.require_subcommand(1);
    // The callbacks registered below hold references to o and to the table rows. The tables are
    // static and o outlives the app, so the references stay valid while parse() runs.
    for (const CommandRow &c : command_table) {
        CLI::App *sub = app.add_subcommand(c.name, c.help);
        add_positionals(sub, c.bit, o);
        for (const OptionRow &row : option_table) {
            // An option left out here is unknown to that subcommand, so giving it there is an
            // error rather than being ignored: --quiet works with run but is refused by render.
            if (!(row.commands & c.bit)) continue;
            if (!row.value) {
                sub->add_flag_callback(
                    row.name, [&o, &row] { row.apply(o, std::string()); }, row.help);
                continue;
            }
            // Taking a vector lets an option be repeated, and expected(1) keeps one use from
            // swallowing the words after it, such as the machine's path. Values are applied in
            // order: two --input options give two inputs, while "--bpm 120 --bpm 140" leaves 140.
            // Each value is still checked, so a bad one is refused even if a later one would
            // replace it.
            sub->add_option_function<std::vector<std::string>>(
                   row.name,
                   [&o, &row](const std::vector<std::string> &values) {
                       for (const std::string &v : values) row.apply(o, v);
                   },
                   row.help)
                ->type_name(row.value)
                ->expected(1)
                ->take_all();
        }
        sub->callback([&o, &c] { o.command = c.name; });
    }
    // The help and version exceptions derive from ParseError, so their handlers must stand before
    // the general one; otherwise asking for help would be reported as a refusal.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &e) {
        // exit() prints nothing to the terminal here: it writes the help text into the stream, and
        // the caller decides where the message goes. Its return code is not used.
        std::ostringstream text, unused;
        app.exit(e, text, unused);
        *message = text.str();
        return ParseResult::done;
    } catch (const CLI::CallForVersion &e) {
        *message = version_text() + "\n";
        return ParseResult::done;
    } catch (const CLI::ParseError &e) {
        std::string what = e.what();
        while (!what.empty() && (what.back() == '\n' || what.back() == ' ')) what.pop_back();
        *message = what;
        return ParseResult::refused;
    }
    // Checked by hand because render and demo share the row for --out, and demo may leave it out.
    // Marking the option as required in the table loop would force it on both.
    if (o.command == "render" && o.out.empty()) {
        *message = "render needs --out FILE.wav";
        return ParseResult::refused;
    }
    *out = std::move(o);
    // The earlier returns leave the caller's Options as it was, so it never holds a half-read
    // command line.
    return ParseResult::parsed;
}

} // namespace corvane::hostprog
