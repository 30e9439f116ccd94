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
#if defined(_WIN32)
#include "win32/dialog_answerer_win32.h"
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace corvane::hostprog {
namespace {

constexpr int largest_block = 256; // frames the machine accepts per work call
constexpr double sample_scale = 32768.0;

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

std::string number_text(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::string folder_of(const std::string &path) {
    std::filesystem::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : std::string();
}

std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

#if defined(_WIN32)
const char *const library_suffix = ".dll";
#else
const char *const library_suffix = ".so";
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
    bool prepare() {
        std::string error;
        if (!options_.script.empty()) {
            std::ifstream in(options_.script, std::ios::binary);
            if (!in) return fail("cannot open script \"" + options_.script + "\"");
            std::stringstream text;
            text << in.rdbuf();
            script_name_ = options_.script;
            if (!parse_script(text.str(), &script_, &error, script_name_)) return fail(error);
            script_folder_ = folder_of(options_.script);
        }
        for (const ScriptEvent &e : options_.events) script_.add(e);
        auto pick = [](int command_line, int script, int fallback) {
            return command_line > 0 ? command_line : script > 0 ? script : fallback;
        };
        rate_ = pick(options_.song.rate, script_.settings.rate, 44100);
        bpm_ = pick(options_.song.bpm, script_.settings.bpm, 126);
        tpb_ = pick(options_.song.tpb, script_.settings.tpb, 4);
        block_ = pick(options_.song.block, script_.settings.block, largest_block);
        requested_tracks_ = options_.song.tracks != -1 ? options_.song.tracks : script_.settings.tracks;
        if (block_ > largest_block) return fail("--block is at most 256 frames");
        samples_per_tick_ = static_cast<int>(static_cast<long long>(rate_) * 60 / (static_cast<long long>(bpm_) * tpb_));
        if (samples_per_tick_ < 1) return fail("the tempo gives less than one frame per tick");

        SongTiming timing{rate_, bpm_, tpb_};
        std::vector<InputDeclaration> declared = script_.inputs;
        for (const InputDeclaration &s : options_.inputs) declared.push_back(s);
        std::vector<std::string> own_files;
        if (!options_.script.empty()) own_files.push_back(options_.script);
        if (!options_.load.empty()) own_files.push_back(options_.load);
        for (const InputDeclaration &s : declared) {
            const std::string from = s.line > 0 ? where(script_name_, s.line) : "--input " + s.name + ": ";
            for (const Input &other : inputs_)
                if (other.name == s.name) return fail(from + "two inputs named \"" + s.name + "\"");
            Input in;
            in.declared = s;
            in.name = s.name;
            std::string base = s.line > 0 ? script_folder_ : std::string();
            // Each input its own noise.
            in.source = make_source(s.source, base, timing, &error, static_cast<unsigned>(inputs_.size()));
            if (!in.source) return fail(from + error);
            in.stereo = s.stereo_given ? s.stereo : in.source->natural_stereo();
            if (s.source.rfind("gen:", 0) != 0)
                own_files.push_back(base.empty() ? s.source : (std::filesystem::path(base) / s.source).string());
            inputs_.push_back(std::move(in));
        }
        for (const auto &a : options_.inputs_answers) {
            Input *in = find_input(a.first);
            if (!in) return fail("--inputs-answer " + a.first + ": no input of that name");
            in->declared.track = a.second;
        }
        choose_length();
        if (!check_length(ticks_, samples_per_tick_, rate_, &error)) return fail(error);
        if (!options_.out.empty() && !check_output(options_.out, own_files, &error)) return fail(error);
        if (!options_.save.empty() && !check_output(options_.save, own_files, &error)) return fail(error);
        if (!options_.load.empty() && !load_file(options_.load, &song_data_, &error)) return fail(error);
        return true;
    }

    // The song's length: --ticks, the script's song line, else the longest
    // input file rounded up to whole ticks (and at least to the last scripted
    // tick); 16 ticks when nothing has an end.
    void choose_length() {
        const int scripted = script_.last_tick() + 1;
        if (options_.song.ticks > 0) {
            ticks_ = options_.song.ticks;
            length_reason_ = "--ticks";
            return;
        }
        if (script_.settings.ticks > 0) {
            ticks_ = script_.settings.ticks;
            length_reason_ = "the song line";
            return;
        }
        size_t longest = 0;
        std::string longest_name;
        for (const Input &in : inputs_) {
            if (in.source->length() > longest) {
                longest = in.source->length();
                longest_name = in.name;
            }
        }
        const long long file_ticks =
            (static_cast<long long>(longest) + samples_per_tick_ - 1) / samples_per_tick_;
        if (file_ticks > 0 && file_ticks >= scripted) {
            ticks_ = static_cast<int>(std::min<long long>(file_ticks, 0x7fffffff));
            length_reason_ = "the longest input, " + longest_name;
        } else if (scripted > 0 && (file_ticks > 0 || scripted >= 16)) {
            ticks_ = scripted;
            length_reason_ = "the last scripted tick";
        } else {
            ticks_ = 16;
            length_reason_ = "no input has an end";
        }
    }

    // The answers the native stand-ins give, in the order they are asked:
    // the script's and the command line's "ui" answers, then one "inputs
    // TRACK" line (the line of the dialog's track list) per question the
    // Inputs dialog will put (answer_plan.h).
    bool write_answers() {
        std::vector<std::pair<std::string, std::string>> answers = script_.ui_answers;
        for (const auto &a : options_.ui_answers) answers.push_back(a);
        pending_records_ = restored_input_count(song_data_);
        std::vector<InputDeclaration> declared;
        for (const Input &in : inputs_) declared.push_back(in.declared);
        const std::vector<int> tracks = plan_track_answers(declared, script_.events, ticks_, tracks_, pending_records_);
#if !defined(_WIN32)
        for (int track : tracks) answers.emplace_back("inputs", std::to_string(track));
        std::string error;
        if (!answers.empty() || !options_.ui_script.empty()) {
            std::string written;
            if (!write_ui_script(answers, options_.ui_script, &written, &error)) return fail(error);
        }
        ui_log_.open(options_.ui_log);
#else
        // The real Inputs dialog comes up: the host answers it (dialog_answers.h).
        if (!answers.empty()) say("note: scripted dialog answers apply to the native stand-ins only");
        for (int track : tracks) dialog_answers_.expect(track);
        answerer_ = std::make_unique<DialogAnswerer>(dialog_answers_, [this](const std::string &line) {
            say("tick " + std::to_string(clock_.tick) + ": " + line);
        });
#endif
        return true;
    }

    // The machine's description decides the rest of the refusals (track
    // range, parameter names and limits), so the library is loaded from its
    // own path first; an install folder is laid out only once the song has
    // passed, and the machine then comes from there.
    bool read_description(const std::string &path, std::string *error) {
        if (!library_.load(path, error)) return false;
        description_ = library_.description();
        return view_.read(description_, error);
    }

    bool start_machine() {
        std::string error;
        std::string path = options_.machine;
        if (!read_description(path, &error)) return fail(error);
        tracks_ = requested_tracks_ != -1 ? requested_tracks_ : view_.min_tracks;
        refused_ = true; // what follows refuses the song, not the machine
        {
            std::vector<InputDeclaration> declared;
            for (const Input &in : inputs_) declared.push_back(in.declared);
            if (!check_tracks(declared, script_.events, ticks_, tracks_, view_.max_tracks, script_name_, &error))
                return fail(error);
        }
        if (!check_script_names()) return false;
        refused_ = false;
        if (!options_.install_folder.empty()) {
            library_.unload();
            std::vector<std::string> lines;
            if (!lay_out_install_folder(options_.install_folder, path, host_dir_, &path, &lines, &error))
                return fail(error);
            std::string written;
            if (!point_buzz_path(options_.install_folder, &written, &error)) return fail(error);
            say("install folder " + written + ":");
            for (const std::string &l : lines) say(l);
            say("BuzzPath = " + written);
            aux_library_ = (std::filesystem::path(written) / (std::string("auxbus") + library_suffix)).string();
            if (!read_description(path, &error)) return fail(error);
            if (requested_tracks_ == -1) tracks_ = view_.min_tracks;
        }
        loop_.attach(library_);
        if (!write_answers()) return false;

        state_ = std::make_unique<ParameterState>(view_);
        clock_.playing = !options_.stopped;
        host_ = std::make_unique<HostSide>(view_, description_, *state_, clock_, options_.console_name);
        host_->print = [this](const std::string &line) { say(line); };
        if (options_.short_table) host_->use_short_table();

        void *object = library_.create();
        if (!object) return fail("CreateMachine returned null");
        machine_ = std::make_unique<Machine>(object);
        timing_.beats_per_minute = bpm_;
        timing_.ticks_per_beat = tpb_;
        timing_.sample_rate = rate_;
        timing_.samples_per_tick = samples_per_tick_;
        timing_.position_in_tick = 0;
        timing_.ticks_per_second = static_cast<float>(static_cast<double>(rate_) / samples_per_tick_);
        machine_->fields().timing = &timing_;
        machine_->fields().callbacks = static_cast<HostCallbackTable *>(host_.get());
        std::printf("machine %s from %s: %d tracks, %d Hz, %d bpm, %d ticks per beat, %d samples per tick%s\n",
                    view_.name.c_str(), path.c_str(), tracks_, rate_, bpm_, tpb_, samples_per_tick_,
                    options_.short_table ? ", callback table ends at slot 47" : "");
        std::printf("length: %d ticks, %s (%s)\n", ticks_,
                    seconds_text(static_cast<double>(ticks_) * samples_per_tick_ / rate_).c_str(),
                    length_reason_.c_str());

        MemoryReader reader(song_data_);
        machine_->init(options_.load.empty() ? nullptr : &reader);
        if (!options_.load.empty())
            say("init read " + std::to_string(reader.position()) + " of " + std::to_string(reader.size()) +
                " bytes of song data from " + options_.load +
                (reader.overrun() ? " (asked for " + std::to_string(reader.overrun()) + " bytes more)" : ""));
        machine_->set_extension(host_->extension);
        say(std::string("extended interface ") + (host_->extension ? "registered" : "not registered") +
            ", output channels " + std::to_string(host_->output_channels) +
            (host_->event_handler ? ", double-click handler set" : ""));
        after_ui_call();
        machine_->set_track_count(tracks_);
        after_ui_call();
        if (render_) start_track_mix();
        return true;
    }

    // The measuring copies of the console, one per track that inputs feed
    // (track_mix.h), with the tracks every input feeds as the song plans it.
    void start_track_mix() {
        std::vector<InputDeclaration> declared;
        for (const Input &in : inputs_) declared.push_back(in.declared);
        const std::vector<SavedInput> restored = saved_inputs(song_data_);
        const std::vector<PlannedConnection> plan =
            plan_connections(declared, script_.events, ticks_, tracks_, restored_input_count(song_data_));
        std::vector<SavedInput> records = restored;
        std::vector<int> tracks;
        size_t adopted = 0;
        std::vector<bool> seen(inputs_.size(), false);
        for (const PlannedConnection &c : plan) {
            Input &in = inputs_[c.input];
            if (seen[c.input]) {
                std::printf("per-track mix figures: not measured (input %s connects more than once)\n", in.name.c_str());
                return;
            }
            seen[c.input] = true;
            if (c.adopted) {
                in.mix_track = adopted < restored.size() ? restored[adopted].track : -1;
                ++adopted;
            } else {
                in.mix_track = c.asked ? c.answer : 0;
                records.push_back(SavedInput{in.name, in.stereo, in.mix_track});
            }
            if (in.meter_track < 0) in.meter_track = in.mix_track;
            if (in.mix_track >= 0 && std::find(tracks.begin(), tracks.end(), in.mix_track) == tracks.end())
                tracks.push_back(in.mix_track);
        }
        if (tracks.empty()) return;
        std::sort(tracks.begin(), tracks.end());
        MemoryWriter saved;
        machine_->save(&saved);
        after_ui_call();
        std::vector<uint8_t> data;
        if (!measuring_song_data(saved.bytes(), records, &data) ||
            !track_mix_.start(library_, view_, description_, clock_, &timing_, options_.console_name, data, tracks,
                              tracks_)) {
            std::printf("per-track mix figures: not measured (the machine's song data is not as expected)\n");
            return;
        }
        after_ui_call();
        if (static_cast<int>(tracks.size()) > TrackMix::most_tracks)
            std::printf("per-track mix figures: the first %d tracks with inputs\n", TrackMix::most_tracks);
    }

    // Parameter names of the script exist in this machine's table, values in range.
    bool check_script_names() {
        for (const ScriptEvent &e : script_.events) {
            if (e.kind != EventKind::parameter) continue;
            ParameterAddress a;
            const std::string from =
                e.line > 0 ? where(script_name_, e.line) : "--param " + std::to_string(e.tick) + ":" + e.name + ": ";
            if (!view_.find(e.name, &a)) return fail(from + "the machine has no parameter \"" + e.name + "\"");
            const ParameterInfo &p = view_.info(a);
            if (!p.in_range(e.value))
                return fail(from + e.name + " takes " + std::to_string(p.minimum) + " to " +
                            std::to_string(p.maximum) + ", not " + std::to_string(e.value));
        }
        return true;
    }

    void after_ui_call() {
        int ran = loop_.run();
        if (ran > 0) say("ran " + std::to_string(ran) + " posted task" + (ran == 1 ? "" : "s"));
        print_ui_log();
    }

    // What the machine showed through the native stand-ins, with the answers.
    void print_ui_log() {
        for (const std::string &line : ui_log_.new_lines()) say("tick " + std::to_string(clock_.tick) + ": " + line);
    }

    Input *find_input(const std::string &name) {
        for (Input &in : inputs_)
            if (in.name == name) return &in;
        return nullptr;
    }

    bool connect(Input &in) {
        if (in.connected) {
            say("tick " + std::to_string(clock_.tick) + ": " + in.name + " is connected already");
            return true;
        }
        if (!in.machine) {
            host_->add_machine(in.name);
            in.machine = host_->machine(in.name);
        }
        if (!machine_->add_input(in.name.c_str(), in.stereo))
            return fail("the machine registered no extended interface: cannot connect " + in.name);
        in.connected = true;
        order_.push_back(&in);
        // The track the input feeds as far as the host knows: its answer, or
        // track 0 where the machine asked nobody; an adopted restored record
        // keeps a track only the song data knows.
        bool adopted = pending_records_ > 0;
        if (adopted) --pending_records_;
        in.meter_track = in.mix_track >= 0 ? in.mix_track : in.declared.track >= 0 ? in.declared.track : adopted ? -1 : 0;
        track_mix_.add_input(in.name, in.stereo);
        if (meters_) meters_->set_track_label(in.meter_track, in.name);
        say("tick " + std::to_string(clock_.tick) + ": connected " + in.name + " (" + (in.stereo ? "stereo" : "mono") +
            ", amp " + number_text(in.declared.amplitude) + ", " + in.declared.source + ")" +
            (in.declared.track >= 0 ? " for track " + std::to_string(in.declared.track) : ""));
        after_ui_call();
        return true;
    }

    bool apply(const ScriptEvent &e) {
        const std::string at = "tick " + std::to_string(clock_.tick) + ": ";
        switch (e.kind) {
        case EventKind::parameter: {
            ParameterAddress a;
            view_.find(e.name, &a); // checked before the machine started
            state_->enter(a, e.value);
            break;
        }
        case EventKind::transport:
            clock_.playing = e.value != 0;
            say(at + (clock_.playing ? "transport start" : "transport stop"));
            break;
        case EventKind::position:
            clock_.position = e.value;
            say(at + "song position " + std::to_string(e.value));
            break;
        case EventKind::command:
            say(at + "command " + std::to_string(e.value) +
                (e.value < static_cast<int>(view_.commands.size()) ? " \"" + view_.commands[e.value] + "\"" : ""));
            machine_->command(e.value);
            after_ui_call();
            break;
        case EventKind::midi:
            say(at + "midi in channel " + std::to_string(e.channel) + " cc " + std::to_string(e.controller) +
                " value " + std::to_string(e.value));
            if (!machine_->on_midi_control(e.controller, e.channel, e.value))
                say(at + "no extended interface: midi not delivered");
            break;
        case EventKind::connect: {
            Input *in = find_input(e.name);
            if (!in) return fail(at + "no input named \"" + e.name + "\"");
            return connect(*in);
        }
        case EventKind::disconnect: {
            Input *in = find_input(e.name);
            if (!in || !in->connected) return fail(at + "\"" + e.name + "\" is not connected");
            machine_->delete_input(in->name.c_str());
            track_mix_.delete_input(in->name);
            in->connected = false;
            order_.erase(std::find(order_.begin(), order_.end(), in));
            say(at + "disconnected " + in->name);
            after_ui_call();
            break;
        }
        case EventKind::rename: {
            Input *in = find_input(e.name);
            if (!in) return fail(at + "no input named \"" + e.name + "\"");
            if (find_input(e.other)) return fail(at + "an input named \"" + e.other + "\" exists already");
            std::string old = in->name;
            in->name = e.other;
            if (in->machine) host_->rename_machine(in->machine, e.other);
            if (in->connected) machine_->rename_input(old.c_str(), e.other.c_str());
            if (in->connected) track_mix_.rename_input(old, e.other);
            say(at + "renamed " + old + " to " + e.other);
            after_ui_call();
            break;
        }
        case EventKind::channels: {
            Input *in = find_input(e.name);
            if (!in) return fail(at + "no input named \"" + e.name + "\"");
            in->stereo = e.value != 0;
            if (in->connected) machine_->set_input_channels(in->name.c_str(), in->stereo);
            if (in->connected) track_mix_.set_input_channels(in->name, in->stereo);
            say(at + in->name + " delivers " + (in->stereo ? "stereo" : "mono"));
            break;
        }
        case EventKind::save: {
            std::string error;
            if (!save_song(e.name, &error)) return fail(error);
            break;
        }
        case EventKind::doubleclick:
            if (!host_->event_handler) {
                say(at + "double-click: the machine set no handler");
            } else {
                bool opened = host_->event_handler(machine_->object(), host_->event_data);
                say(at + "double-click handler returned " + (opened ? "true" : "false"));
                after_ui_call();
            }
            break;
        case EventKind::tracks:
            tracks_ = e.value; // in range: check_tracks saw it
            machine_->set_track_count(tracks_);
            track_mix_.set_track_count(tracks_);
            say(at + "track count " + std::to_string(tracks_));
            after_ui_call();
            break;
        }
        return true;
    }

    bool save_song(const std::string &path, std::string *error) {
        MemoryWriter writer;
        machine_->save(&writer);
        after_ui_call();
        if (!save_file(path, writer.bytes(), error)) return false;
        say("tick " + std::to_string(clock_.tick) + ": saved " + std::to_string(writer.bytes().size()) +
            " bytes of song data to " + path);
        return true;
    }

    bool play() {
        std::string error;
        WavWriter wav;
        const long long total = static_cast<long long>(ticks_) * samples_per_tick_;
        bool writing = !options_.out.empty();
        if (writing && !wav.open(options_.out, rate_, 2, options_.format, static_cast<uint64_t>(total), &error))
            return fail(error);
        // Sections of 16 ticks, longer ones past 32 sections.
        int section = options_.section_ticks;
        if (section <= 0) {
            section = 16;
            while (ticks_ > 32 * section) section *= 2;
        }
        meters_ = std::make_unique<RenderMeters>(view_.max_tracks, section, rate_,
                                                 format_is_integer(options_.format) ? format_bits(options_.format) : 0);
        RenderMeters &meters = *meters_;

        const bool show_progress = render_ && (options_.progress == 1 || (options_.progress < 0 && stderr_is_terminal()));
        ProgressLine progress(show_progress, static_cast<uint64_t>(total), rate_, ticks_);
        std::vector<float> silence(2 * largest_block, 0.0f), output(2 * largest_block), feed(2 * largest_block),
            scaled(2 * largest_block);
        std::vector<std::vector<float>> intake(static_cast<size_t>(view_.max_tracks));
        std::vector<bool> fed(static_cast<size_t>(view_.max_tracks));
        size_t event = 0;
        long long frame = 0;
        if (!machine_->fields().global_values || !machine_->fields().track_values)
            say("the machine gives no value blocks: parameters are not delivered");
        for (clock_.tick = 0; clock_.tick < ticks_; ++clock_.tick) {
            for (Input &in : inputs_)
                if (in.declared.at == clock_.tick && !in.connected && !connect(in)) return false;
            for (; event < script_.events.size() && script_.events[event].tick <= clock_.tick; ++event)
                if (!apply(script_.events[event])) return false;

            state_->write_row(machine_->fields().global_values, machine_->fields().track_values, tracks_,
                              clock_.tick == 0);
            machine_->tick();
            track_mix_.tick(machine_->fields().global_values, machine_->fields().track_values, tracks_);

            for (int done = 0; done < samples_per_tick_;) {
                const int n = std::min(block_, samples_per_tick_ - done);
                std::fill(fed.begin(), fed.end(), false);
                for (Input *in : order_) {
                    in->source->fill(static_cast<size_t>(frame), n, in->stereo, feed.data());
                    machine_->input_audio(feed.data(), n, static_cast<float>(in->declared.amplitude));
                    track_mix_.input_audio(feed.data(), n, static_cast<float>(in->declared.amplitude), in->mix_track);
                    meter_intake(*in, feed.data(), n, &intake, &fed);
                }
                for (size_t t = 0; t < fed.size(); ++t)
                    if (fed[t]) meters.add_track(static_cast<int>(t), intake[t].data(), static_cast<size_t>(n));
                std::fill(output.begin(), output.end(), 0.0f);
                std::fill(silence.begin(), silence.end(), 0.0f);
                // False means "no output": whatever the buffer holds, the
                // block is silence, as every host plays it.
                if (machine_->work_stereo(silence.data(), output.data(), n, options_.work_mode)) {
                    ++signal_blocks_;
                    for (int i = 0; i < 2 * n; ++i) {
                        if (!std::isfinite(output[i])) ++non_finite_;
                        scaled[i] = static_cast<float>(output[i] / sample_scale);
                    }
                } else {
                    ++silent_blocks_;
                    std::fill(scaled.begin(), scaled.begin() + 2 * n, 0.0f);
                }
                track_mix_.work(n, options_.work_mode);
                ++blocks_;
                meters.add_master(clock_.tick, scaled.data(), static_cast<size_t>(n));
                if (writing && !wav.write(scaled.data(), static_cast<size_t>(n)))
                    return fail("writing " + options_.out + " failed");
                done += n;
                frame += n;
            }
            if (loop_.run() > 0) print_ui_log();
            if (clock_.playing) ++clock_.position;
            progress.update(static_cast<uint64_t>(frame), clock_.tick + 1);
        }
        progress.finish();
        if (writing && !wav.close(&error)) return fail(options_.out + ": " + error);
        frames_ = frame;
        wrote_rf64_ = writing && wav.rf64();
        return true;
    }

    // What input `in` contributes to its track this block, as the machine
    // sums it: amplitude x samples, mono on both channels; +-1.0 scale.
    void meter_intake(const Input &in, const float *samples, int n, std::vector<std::vector<float>> *intake,
                      std::vector<bool> *fed) {
        int t = in.meter_track;
        if (t < 0 || t >= static_cast<int>(intake->size())) return;
        std::vector<float> &buffer = (*intake)[static_cast<size_t>(t)];
        buffer.resize(2 * largest_block);
        if (!(*fed)[static_cast<size_t>(t)]) std::fill(buffer.begin(), buffer.end(), 0.0f);
        (*fed)[static_cast<size_t>(t)] = true;
        const double amp = in.declared.amplitude / sample_scale;
        for (int i = 0; i < n; ++i) {
            double l = in.stereo ? samples[2 * i] : samples[i];
            double r = in.stereo ? samples[2 * i + 1] : samples[i];
            buffer[2 * i] += static_cast<float>(amp * l);
            buffer[2 * i + 1] += static_cast<float>(amp * r);
        }
    }

    bool finish() {
        bool ok = true;
        std::string error;
        if (!options_.save.empty() && !save_song(options_.save, &error)) ok = fail(error);
        machine_->destroy();
        machine_.reset();
        const std::string mix_rows = meters_ ? track_mix_.rows(meters_->labels()) : std::string();
        track_mix_.destroy();
        after_ui_call();
#if defined(_WIN32)
        answerer_.reset();
#endif
        std::printf("%d ticks, %lld frames in %lld blocks (%lld with signal, %lld answered silent and written as "
                    "silence)",
                    ticks_, frames_, blocks_, signal_blocks_, silent_blocks_);
        std::printf(", %d parameter change%s entered by the machine, %zu MIDI message%s sent",
                    host_->parameter_calls, host_->parameter_calls == 1 ? "" : "s", host_->midi_sent.size(),
                    host_->midi_sent.size() == 1 ? "" : "s");
        std::printf(", song position asked %d time%s\n", host_->position_calls, host_->position_calls == 1 ? "" : "s");
        if (non_finite_) ok = fail(std::to_string(non_finite_) + " output samples were not finite");
        if (!options_.out.empty())
            std::printf("wrote %s (%s stereo WAV%s, %d Hz)\n", options_.out.c_str(), format_name(options_.format),
                        wrote_rf64_ ? " as RF64: over 4 GiB" : "", rate_);
        if (render_ && meters_) {
            std::printf("%s", meters_->summary(ticks_, mix_rows, aux_send_rows(aux_library_)).c_str());
            std::string warning = meters_->clipping_warning(format_name(options_.format));
            if (!warning.empty()) {
                std::fflush(stdout);
                std::fprintf(stderr, "%s", warning.c_str());
            }
        }
        return ok;
    }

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

    long long frames_ = 0, blocks_ = 0, signal_blocks_ = 0, silent_blocks_ = 0, non_finite_ = 0;
    bool wrote_rf64_ = false;
};

} // namespace

int run_session(const Options &options, bool render, const std::string &host_dir) {
    Session session(options, render, host_dir);
    return session.run();
}

int print_info(const Options &options) {
    MachineLibrary library;
    std::string error;
    DescriptionView view;
    if (!library.load(options.machine, &error) || !view.read(library.description(), &error)) {
        std::fprintf(stderr, "corvane-host: %s\n", error.c_str());
        return 1;
    }
    // The machine says what its values mean (describe_value): an instance
    // is created for that, given timing and the host's callbacks, and
    // destroyed again without playing.
    ParameterState state(view);
    SongClock clock;
    HostSide host(view, library.description(), state, clock, options.console_name);
    Timing timing{126, 4, 44100, 5250, 0, 44100.0f / 5250};
    void *object = library.create();
    std::unique_ptr<Machine> machine;
    if (object) {
        machine = std::make_unique<Machine>(object);
        machine->fields().timing = &timing;
        machine->fields().callbacks = static_cast<HostCallbackTable *>(&host);
    }
    auto describe = [&](int index, int value) -> std::string {
        const char *text = machine ? machine->describe_value(index, value) : nullptr;
        return text ? text : "";
    };
    std::printf("%s", format_description(view, describe).c_str());
    if (machine) machine->destroy();
    MessageLoop loop;
    loop.attach(library);
    loop.run();
    return 0;
}

} // namespace corvane::hostprog
