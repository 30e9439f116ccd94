// The song script: what corvane-host plays into a machine, tick by tick.
// The format is described in USAGE.md; in short:
//
//   # comment
//   song bpm=126 tpb=4 rate=44100 tracks=8 ticks=128 block=256
//   input drums gen:pulse:55 mono amp=1 track=0
//   input pad sources/pad.wav stereo track=2 at=32
//   ui message ok
//   @0  Master=10000 0.Output=1 1.Output=1 G1-Level=9000
//   @16 2.Pan=0 transport=stop
//   @+4 command=1 midi=0:7:100 rename=pad:strings
//
// A line starting with "@T" (or "@+N", N ticks after the previous @ line)
// opens tick T; following lines without "@" add items to the same tick.
// Items: NAME=VALUE for a global parameter, T.NAME=VALUE for parameter NAME
// of track T (0-based), start, stop, transport=start|stop, position=N,
// command=N, midi=CHANNEL:CC:VALUE, connect=NAME, disconnect=NAME,
// rename=OLD:NEW, channels=NAME:mono|stereo, tracks=N, save=FILE,
// doubleclick.
//
// Parsing knows nothing of a machine: parameter names are checked when the
// script runs against a description.
//
// Threads: the host's one thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace corvane::hostprog {

enum class EventKind {
    parameter,   // name, value
    transport,   // value 1 start, 0 stop
    position,    // value: the song clock jumps to this tick
    command,     // value: command index
    midi,        // channel, controller, value
    connect,     // name
    disconnect,  // name
    rename,      // name -> other
    channels,    // name, value 1 stereo / 0 mono
    save,        // name: song data file
    doubleclick, // calls the machine's registered double-click handler
    tracks,      // value: set_track_count
};

struct ScriptEvent {
    int tick = 0;
    EventKind kind = EventKind::parameter;
    std::string name;
    std::string other;
    int value = 0;
    int channel = 0;
    int controller = 0;
    int line = 0; // 0 for events from the command line
};

// One input machine: a named source of audio connected to the console.
struct InputDeclaration {
    std::string name;
    std::string source; // a WAV file path or "gen:KIND[:ARG...]"
    bool stereo = false;
    bool stereo_given = false; // else the source decides (WAV channels, generator)
    double amplitude = 1.0;
    int track = -1; // the track the host answers when asked; -1: no answer
    int at = 0;     // tick at which it is connected; -1: only by connect=
    int line = 0;
};

struct SongSettings {
    int bpm = -1, tpb = -1, rate = -1, tracks = -1, ticks = -1, block = -1; // -1: not given
};

struct Script {
    SongSettings settings;
    std::vector<InputDeclaration> inputs;
    std::vector<std::pair<std::string, std::string>> ui_answers; // kind, answer
    std::vector<ScriptEvent> events;                             // sorted by tick, script order within a tick

    int last_tick() const;
    void add(const ScriptEvent &e); // keeps the order
};

// Parses a whole script. On error `error` reads "NAME:N: ..." ("line N: ..."
// without a name) and false is returned. Relative source paths are kept as
// written.
bool parse_script(const std::string &text, Script *out, std::string *error, const std::string &name = "");

// One item as a script line or --param writes it ("3.Level=5000", "stop").
bool parse_item(const std::string &item, int tick, int line, ScriptEvent *out, std::string *error);

// --input INPUT: [TRACK=][NAME:]SOURCE[:mono|:stereo][:amp=X][:track=T][:at=T]
// The name defaults to "in" followed by the track (or the input's number).
bool parse_input_option(const std::string &option, int number, InputDeclaration *out, std::string *error);

// Whole decimal numbers with an optional sign; false on anything else.
bool parse_int(const std::string &text, int *out);
bool parse_double(const std::string &text, double *out);

} // namespace corvane::hostprog
