// The session behind `corvane-host run` and `render` (session.h): the
// Session class, shared by session.cpp (setting up: the song, its refusals,
// the machine and its measuring copies) and session_play.cpp (playing: the
// ticks, the connections and events, the mix, the closing summary).
//
// Threads: the host's one thread.
#pragma once

#include "session.h"

#include "answer_plan.h"
#include "aux_levels.h"
#include "description_view.h"
#include "dialog_answers.h"
#include "host_environment.h"
#include "host_side.h"
#include "machine_library.h"
#include "meters.h"
#include "parameter_state.h"
#include "progress.h"
#include "signals.h"
#include "song_checks.h"
#include "song_data.h"
#include "track_mix.h"
#include "ui_log.h"
#include "window_snapshots.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#if defined(_WIN32)
#include "win32/dialog_answerer_win32.h"
#endif

namespace corvane::hostprog::session_detail {

inline constexpr int largest_block = 256; // frames the machine accepts per work call
inline constexpr double sample_scale = 32768.0;

struct Input {
    InputDeclaration declared;
    std::string name; // current name (renames change it)
    std::unique_ptr<InputSource> source;
    KnownMachine *machine = nullptr;
    bool stereo = false;
    bool connected = false;
    int meter_track = -1; // where the summary counts its intake; -1 unknown
    int mix_track = -1;   // the track it feeds as the song plans it (track_mix.h); -1 unknown
};

inline std::string number_text(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

inline std::string folder_of(const std::string &path) {
    std::filesystem::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : std::string();
}

inline std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

#if defined(_WIN32)
inline constexpr const char *library_suffix = ".dll";
#else
inline constexpr const char *library_suffix = ".so";
#endif

class Session {
public:
    Session(const Options &options, bool render, std::string host_dir)
        : options_(options), render_(render), trace_(render ? options.verbose : !options.quiet),
          host_dir_(std::move(host_dir)) {}

    int run() {
        if (!prepare()) return 2;
        if (!start_machine()) return refused_ ? 2 : 1;
        bool played = play();
        bool finished = finish();
        return played && finished ? 0 : 1;
    }

private:
    // A line of the interface trace (run; render and demo with --verbose).
    void say(const std::string &line) {
        if (trace_) std::printf("%s\n", line.c_str());
    }
    bool fail(const std::string &message) {
        std::fflush(stdout);
        std::fprintf(stderr, "corvane-host: %s\n", message.c_str());
        return false;
    }

    // Song settings, script, sources, environment: everything that can be
    // refused before the machine is touched.
    bool prepare();
    // The song's length: --ticks, the script's song line, else the longest
    // input file rounded up to whole ticks (and at least to the last scripted
    // tick); 16 ticks when nothing has an end.
    void choose_length();
    // The answers the native stand-ins give, in the order they are asked:
    // the script's and the command line's "ui" answers, then one "inputs
    // TRACK" line (the line of the dialog's track list) per question the
    // Inputs dialog will put (answer_plan.h).
    bool write_answers();
    // The machine's description decides the rest of the refusals (track
    // range, parameter names and limits), so the library is loaded from its
    // own path first; an install folder is laid out only once the song has
    // passed, and the machine then comes from there.
    bool read_description(const std::string &path, std::string *error);
    bool start_machine();
    // The measuring copies of the console, one per track that inputs feed
    // (track_mix.h), with the tracks every input feeds as the song plans it.
    void start_track_mix();
    // Parameter names of the script exist in this machine's table, values in range.
    bool check_script_names();
    void after_ui_call();
    // What the machine showed through the native stand-ins, with the answers.
    void print_ui_log();
    Input *find_input(const std::string &name);
    bool connect(Input &in);
    bool apply(const ScriptEvent &e);
    bool save_song(const std::string &path, std::string *error);
    bool play();
    bool finish();

    const Options &options_;
    bool render_;
    bool trace_;
    bool refused_ = false; // start_machine failed on the song, not on the machine
    std::string host_dir_;
    Script script_;
    std::string script_name_; // for messages: "song.txt:12: ..."
    std::string script_folder_;
    std::string length_reason_;
    std::string aux_library_; // the aux-bus library in the install folder
    int rate_ = 0, bpm_ = 0, tpb_ = 0, block_ = 0, ticks_ = 0, samples_per_tick_ = 0;
    int requested_tracks_ = -1, tracks_ = 0;
    std::vector<Input> inputs_;
    std::vector<Input *> order_; // connection order
    std::vector<uint8_t> song_data_;
    int pending_records_ = 0; // restored inputs the next connections adopt
    std::unique_ptr<RenderMeters> meters_;
    UiLog ui_log_;
    DialogAnswers dialog_answers_;
#if defined(_WIN32)
    std::unique_ptr<DialogAnswerer> answerer_;
#endif

    MachineLibrary library_;
    MessageLoop loop_;
    const DescriptionRecord *description_ = nullptr;
    DescriptionView view_;
    std::unique_ptr<ParameterState> state_;
    SongClock clock_;
    std::unique_ptr<HostSide> host_;
    std::unique_ptr<Machine> machine_;
    Timing timing_{};
    TrackMix track_mix_; // declared after library_: the copies go before the library does
    WindowSnapshots snapshots_;

    long long frames_ = 0, blocks_ = 0, signal_blocks_ = 0, silent_blocks_ = 0, non_finite_ = 0;
    bool wrote_rf64_ = false;
};

} // namespace corvane::hostprog::session_detail
