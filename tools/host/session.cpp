/*
 * Sets up a session from the command line and script, brings the machine library to the point
 * where it can play, and prints a machine's description for the info command. In the setup,
 * prepare settles tempo, inputs, length and file checks without touching the machine, and
 * start_machine relies on those results. It then loads the library, checks the song against the
 * machine's description, and creates and initializes the instance. Calls that may leave tasks or
 * dialog log lines behind are followed by after_ui_call. For a render, start_track_mix also sets
 * up the per-track measurement.
 */
#include "session_internal.h"

namespace corvane::hostprog {
namespace session_detail {

bool Session::prepare() {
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
    // The command line's events join the script's here, so later checks cover both; a line number
    // above zero tells the script's apart in messages.
    for (const ScriptEvent &e : options_.events) script_.add(e);
    // The command line beats the script, and the script beats the fallback; zero or less means not
    // given.
    auto pick = [](int command_line, int script, int fallback) {
        return command_line > 0 ? command_line : script > 0 ? script : fallback;
    };
    rate_ = pick(options_.song.rate, script_.settings.rate, 44100);
    bpm_ = pick(options_.song.bpm, script_.settings.bpm, 126);
    tpb_ = pick(options_.song.tpb, script_.settings.tpb, 4);
    block_ = pick(options_.song.block, script_.settings.block, largest_block);
    // Tracks use -1 for "not given" instead of pick, so that an explicit 0 survives. If both leave
    // it at -1, start_machine takes the machine's minimum.
    requested_tracks_ = options_.song.tracks != -1 ? options_.song.tracks : script_.settings.tracks;
    if (block_ > largest_block) return fail("--block is at most 256 frames");
    // Rounded down to whole frames: 44100 * 60 / (126 * 4) is 5250. The 64-bit arithmetic keeps a
    // high rate times 60 from overflowing an int.
    samples_per_tick_ = static_cast<int>(static_cast<long long>(rate_) * 60 / (static_cast<long long>(bpm_) * tpb_));
    // choose_length divides by this value, so zero has to be refused before it runs.
    if (samples_per_tick_ < 1) return fail("the tempo gives less than one frame per tick");

    SongTiming timing{rate_, bpm_, tpb_};
    std::vector<InputDeclaration> declared = script_.inputs;
    for (const InputDeclaration &s : options_.inputs) declared.push_back(s);
    // Files this run reads, handed to check_output along with each output path below.
    std::vector<std::string> own_files;
    if (!options_.script.empty()) own_files.push_back(options_.script);
    if (!options_.load.empty()) own_files.push_back(options_.load);
    for (const InputDeclaration &s : declared) {
        const std::string from = s.line > 0 ? where(script_name_, s.line) : "--input " + s.name + ": ";
        // Names must be unique because find_input returns the first match, and --inputs-answer
        // refers to inputs by name.
        for (const Input &other : inputs_)
            if (other.name == s.name) return fail(from + "two inputs named \"" + s.name + "\"");
        Input in;
        in.declared = s;
        in.name = s.name;
        // Inputs declared in the script are located from the script's folder; those from the
        // command line get no base folder.
        std::string base = s.line > 0 ? script_folder_ : std::string();
        // Each input its own noise.
        in.source = make_source(s.source, base, timing, &error, static_cast<unsigned>(inputs_.size()));
        if (!in.source) return fail(from + error);
        in.stereo = s.stereo_given ? s.stereo : in.source->natural_stereo();
        // A "gen:" source is no file, so it stays out of the list. Joining paths leaves an
        // absolute source as it is, without the base.
        if (s.source.rfind("gen:", 0) != 0)
            own_files.push_back(base.empty() ? s.source : (std::filesystem::path(base) / s.source).string());
        inputs_.push_back(std::move(in));
    }
    // Runs after all inputs exist, and replaces the track from the input's declaration.
    for (const auto &a : options_.inputs_answers) {
        Input *in = find_input(a.first);
        if (!in) return fail("--inputs-answer " + a.first + ": no input of that name");
        in->declared.track = a.second;
    }
    // Needs the finished inputs and samples_per_tick_; the checks below need the tick count it
    // sets.
    choose_length();
    if (!check_length(ticks_, samples_per_tick_, rate_, &error)) return fail(error);
    if (!options_.out.empty() && !check_output(options_.out, own_files, &error)) return fail(error);
    if (!options_.save.empty() && !check_output(options_.save, own_files, &error)) return fail(error);
    if (!options_.load.empty() && !load_file(options_.load, &song_data_, &error)) return fail(error);
    for (const auto &[tick, file] : options_.snapshots) {
        // Ticks count from 0, so a song of 16 ticks takes snapshots at 0 to 15.
        if (tick >= ticks_)
            return fail("--snapshot " + std::to_string(tick) + ":" + file + ": the song has " + std::to_string(ticks_) +
                        " ticks");
        snapshots_.requests.push_back({tick, file});
    }
    return true;
}

// An explicit length wins, --ticks before the script's song line. Otherwise the longest input is
// weighed against the last scripted tick, and length_reason_ records the choice for the length
// line that start_machine prints.
void Session::choose_length() {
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
        // Inputs of length 0 never count as the longest, and of equally long ones the first is
        // named.
        if (in.source->length() > longest) {
            longest = in.source->length();
            longest_name = in.name;
        }
    }
    // Rounded up so that the input's tail is still played: 100000 frames at 5250 per tick give 20
    // ticks, the last one partly filled.
    const long long file_ticks = (static_cast<long long>(longest) + samples_per_tick_ - 1) / samples_per_tick_;
    if (file_ticks > 0 && file_ticks >= scripted) {
        ticks_ = static_cast<int>(std::min<long long>(file_ticks, 0x7fffffff));
        length_reason_ = "the longest input, " + longest_name;
    } else if (scripted > 0 && (file_ticks > 0 || scripted >= 16)) {
        // The script decides when it runs past the longest input, or when no input has an end and
        // it covers at least 16 ticks. With endless inputs and a last event at tick 3, the song
        // gets 16 ticks instead of 4.
        ticks_ = scripted;
        length_reason_ = "the last scripted tick";
    } else {
        ticks_ = 16;
        length_reason_ = "no input has an end";
    }
}

// Works out which tracks the Inputs dialogs are to be answered with and leaves the answers where
// they will be picked up. It needs the final tracks_, so it runs after the description is read,
// and it must run before the machine can open a dialog.
bool Session::write_answers() {
    std::vector<std::pair<std::string, std::string>> answers = script_.ui_answers;
    for (const auto &a : options_.ui_answers) answers.push_back(a);
    // Inputs already recorded in the loaded song data are counted, because the plan of answers
    // depends on them.
    pending_records_ = restored_input_count(song_data_);
    std::vector<InputDeclaration> declared;
    for (const Input &in : inputs_) declared.push_back(in.declared);
    const std::vector<int> tracks = plan_track_answers(declared, script_.events, ticks_, tracks_, pending_records_);
#if !defined(_WIN32)
    // The planned tracks follow the explicit answers, in the order of the plan.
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
    // Every expected track is queued before the answerer is created.
    for (int track : tracks) dialog_answers_.expect(track);
    answerer_ = std::make_unique<DialogAnswerer>(
        dialog_answers_, [this](const std::string &line) { say("tick " + std::to_string(clock_.tick) + ": " + line); });
#endif
    return true;
}

// description_ comes from the loaded library, so after an unload it has to be read again before
// use.
bool Session::read_description(const std::string &path, std::string *error) {
    if (!library_.load(path, error)) return false;
    description_ = library_.description();
    return view_.read(description_, error);
}

// The order matters: description, checks against it, optional install folder, answers, host side,
// instance, timing and callbacks, init, and then the track count. Song errors are found before any
// instance exists.
bool Session::start_machine() {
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
        // The library is released before the folder is laid out. `path` then names the library to
        // load from there, so the description and the default track count are read once more.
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

    // ParameterState sizes itself from view_ and keeps a reference to it, so it is built only
    // after the last read_description.
    state_ = std::make_unique<ParameterState>(view_);
    clock_.playing = !options_.stopped;
    host_ = std::make_unique<HostSide>(view_, description_, *state_, clock_, options_.console_name);
    host_->print = [this](const std::string &line) { say(line); };
    if (options_.short_table) host_->use_short_table();

    // Attached to the library before CreateMachine is called.
    if (snapshots_.wanted() && !snapshots_.attach(library_, &error)) return fail(error);
    void *object = library_.create();
    if (!object) return fail("CreateMachine returned null");
    machine_ = std::make_unique<Machine>(object);
    timing_.beats_per_minute = bpm_;
    timing_.ticks_per_beat = tpb_;
    timing_.sample_rate = rate_;
    timing_.samples_per_tick = samples_per_tick_;
    timing_.position_in_tick = 0;
    // Taken from the rounded samples_per_tick_, so it matches the ticks as they are really played:
    // 44100 / 5250 is 8.4.
    timing_.ticks_per_second = static_cast<float>(static_cast<double>(rate_) / samples_per_tick_);
    // The machine gets pointers to timing_ and to the host's callback table, not copies, so both
    // must live as long as it does. They are set before init so that it can already use them.
    machine_->fields().timing = &timing_;
    machine_->fields().callbacks = static_cast<HostCallbackTable *>(host_.get());
    std::printf("machine %s from %s: %d tracks, %d Hz, %d bpm, %d ticks per beat, %d samples per tick%s\n",
                view_.name.c_str(), path.c_str(), tracks_, rate_, bpm_, tpb_, samples_per_tick_,
                options_.short_table ? ", callback table ends at slot 47" : "");
    std::printf("length: %d ticks, %s (%s)\n", ticks_,
                seconds_text(static_cast<double>(ticks_) * samples_per_tick_ / rate_).c_str(), length_reason_.c_str());

    MemoryReader reader(song_data_);
    // What counts is whether --load was given: an empty file still yields a reader, while no file
    // yields null.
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

// Predicts which track each input will land on, then starts a separate measurement from the
// machine's saved song data with those inputs added. If that is not possible it prints a line and
// returns, and the render goes on without these figures.
void Session::start_track_mix() {
    std::vector<InputDeclaration> declared;
    for (const Input &in : inputs_) declared.push_back(in.declared);
    const std::vector<SavedInput> restored = saved_inputs(song_data_);
    const std::vector<PlannedConnection> plan =
        plan_connections(declared, script_.events, ticks_, tracks_, restored_input_count(song_data_));
    // Starts with the records from the loaded song; inputs that connect anew are appended in the
    // order of the plan.
    std::vector<SavedInput> records = restored;
    std::vector<int> tracks;
    size_t adopted = 0;
    std::vector<bool> seen(inputs_.size(), false);
    for (const PlannedConnection &c : plan) {
        Input &in = inputs_[c.input];
        // An input that connects twice has no single track to be measured on, so the whole
        // measurement is given up.
        if (seen[c.input]) {
            std::printf("per-track mix figures: not measured (input %s connects more than once)\n", in.name.c_str());
            return;
        }
        seen[c.input] = true;
        if (c.adopted) {
            // Adopted inputs take the restored records in order: with records on tracks 0 and 2,
            // the first gets 0 and the second 2. One beyond the records gets -1 and is left out of
            // the track list.
            in.mix_track = adopted < restored.size() ? restored[adopted].track : -1;
            ++adopted;
        } else {
            // An input that connects without a dialog goes to track 0.
            in.mix_track = c.asked ? c.answer : 0;
            records.push_back(SavedInput{in.name, in.stereo, in.mix_track});
        }
        // A meter track that was already set is kept.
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
    // The measurement starts only if the combined song data could be built, as the second call is
    // skipped when the first fails.
    if (!measuring_song_data(saved.bytes(), records, &data) ||
        !track_mix_.start(library_, view_, description_, clock_, &timing_, options_.console_name, data, tracks,
                          tracks_)) {
        std::printf("per-track mix figures: not measured (the machine's song data is not as expected)\n");
        return;
    }
    after_ui_call();
    // The list is sorted, so the first ones are the lowest track numbers.
    if (static_cast<int>(tracks.size()) > TrackMix::most_tracks)
        std::printf("per-track mix figures: the first %d tracks with inputs\n", TrackMix::most_tracks);
}

// Checks each parameter event, from the script or from --param, for a known name and a value in
// range, so that a bad one stops the start instead of turning up in the middle of the song.
bool Session::check_script_names() {
    for (const ScriptEvent &e : script_.events) {
        if (e.kind != EventKind::parameter) continue;
        ParameterAddress a;
        const std::string from =
            e.line > 0 ? where(script_name_, e.line) : "--param " + std::to_string(e.tick) + ":" + e.name + ": ";
        if (!view_.find(e.name, &a)) return fail(from + "the machine has no parameter \"" + e.name + "\"");
        const ParameterInfo &p = view_.info(a);
        if (!p.in_range(e.value))
            return fail(from + e.name + " takes " + std::to_string(p.minimum) + " to " + std::to_string(p.maximum) +
                        ", not " + std::to_string(e.value));
    }
    return true;
}

// Posted tasks run first, so log lines they cause are printed along with those of the call itself.
void Session::after_ui_call() {
    int ran = loop_.run();
    if (ran > 0) say("ran " + std::to_string(ran) + " posted task" + (ran == 1 ? "" : "s"));
    print_ui_log();
}

void Session::print_ui_log() {
    for (const std::string &line : ui_log_.new_lines()) say("tick " + std::to_string(clock_.tick) + ": " + line);
}

// The pointer goes into the inputs_ vector and stays valid only until an input is added.
Input *Session::find_input(const std::string &name) {
    for (Input &in : inputs_)
        if (in.name == name) return &in;
    return nullptr;
}

} // namespace session_detail

using session_detail::Session;

int run_session(const Options &options, bool render, const std::string &host_dir) {
    Session session(options, render, host_dir);
    return session.run();
}

int print_info(const Options &options) {
    MachineLibrary library;
    std::string error;
    DescriptionView view;
    // The description is read only if the load succeeded; either failure leaves its message in
    // `error`.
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
    // The same defaults as in prepare: 126 bpm, 4 ticks per beat and 44100 Hz give 5250 samples
    // per tick.
    Timing timing{126, 4, 44100, 5250, 0, 44100.0f / 5250};
    void *object = library.create();
    std::unique_ptr<Machine> machine;
    // Without an instance the description is still printed, with empty texts for the values.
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
    // The instance goes first, while the host, clock and timing it points to still exist. The loop
    // afterwards runs tasks that are still posted, with the library loaded.
    if (machine) machine->destroy();
    MessageLoop loop;
    loop.attach(library);
    loop.run();
    return 0;
}

} // namespace corvane::hostprog
