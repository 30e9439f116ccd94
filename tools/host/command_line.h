// corvane-host's command line: subcommands and options (USAGE.md has the
// full description).
//
//   corvane-host info MACHINE
//   corvane-host run MACHINE [options]
//   corvane-host render MACHINE --out MIX.wav [options]
//   corvane-host demo OUTDIR [--machine MACHINE] [options]
//   corvane-host generate SOURCE OUT.wav [--seconds S] [--format pcm16|pcm24|float32] [--rate HZ]
//   corvane-host --help | --version
//
// Every option is one row of a table (command_line.cpp) that says which
// subcommands take it, its value, its help text and how it is applied; the
// parser (CLI11) and the help text are made from that table.
//
// Threads: the host's one thread.
#pragma once

#include "song_script.h"
#include "wav_io.h"

#include <string>
#include <utility>
#include <vector>

namespace corvane::hostprog {

struct Options {
    std::string command; // info, run, render, demo, generate
    std::string machine; // path of the machine library
    std::string target;  // demo: OUTDIR; generate: SOURCE
    std::string out;     // render, generate: the WAV written

    // Song settings; -1 where not given (the script's song line, then the
    // defaults fill them).
    SongSettings song;
    std::string script;
    std::string load, save;
    std::vector<InputDeclaration> inputs;
    std::vector<std::pair<std::string, int>> inputs_answers;     // --inputs-answer NAME=TRACK
    std::vector<ScriptEvent> events;                             // --command, --midi, --param
    std::vector<std::pair<std::string, std::string>> ui_answers; // --ui-answer "KIND ANSWER"
    std::string ui_script, ui_log;

    std::string install_folder;
    std::string console_name = "corvane";
    bool short_table = false;
    bool stopped = false;  // the transport starts stopped
    int work_mode = 3;     // mode passed to work_stereo
    int section_ticks = 0; // summary sections; 0: 16, more for long songs
    bool quiet = false;    // run: no per-call lines
    bool verbose = false;  // render, demo: the per-call lines too
    int progress = -1;     // -1 automatic (on a terminal), 0 off, 1 on
    WavFormat format = WavFormat::float32;
    double seconds = 4.0;                               // generate
    std::vector<std::pair<int, std::string>> snapshots; // render: --snapshot TICK:FILE.png
};

enum class ParseResult {
    parsed,  // run `options`
    done,    // help or version: `message` goes to standard output, exit 0
    refused, // `message` is one line for standard error, exit 2
};

ParseResult parse_command_line(int argc, const char *const *argv, Options *out, std::string *message);

// "corvane-host 1.2" and the libraries it uses.
std::string version_text();

} // namespace corvane::hostprog
