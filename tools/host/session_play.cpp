// Playing a song: connections, the script's events, the ticks and blocks,
// the measuring copies in step, and the closing lines and summary.
#include "session_internal.h"

namespace corvane::hostprog::session_detail {
namespace {

// What input `in` contributes to its track this block, as the machine
// sums it: amplitude x samples, mono on both channels; +-1.0 scale.
void meter_intake(const Input &in, const float *samples, int n, std::vector<std::vector<float>> *intake,
                  std::vector<bool> *fed) {
    // `intake` and `fed` have one slot per track the machine can have, so an input whose track is
    // unknown (-1) is left out of the metering here, while the machine still gets its audio.
    int t = in.meter_track;
    if (t < 0 || t >= static_cast<int>(intake->size())) return;
    std::vector<float> &buffer = (*intake)[static_cast<size_t>(t)];
    // The buffers start out empty and grow on first use to 512 floats, a full stereo block; after
    // that the resize changes nothing.
    buffer.resize(2 * largest_block);
    // The first input to reach a track in this block clears what the previous block left there,
    // and later inputs on the same track add to it. This relies on play() resetting `fed` before
    // each block.
    if (!(*fed)[static_cast<size_t>(t)]) std::fill(buffer.begin(), buffer.end(), 0.0f);
    (*fed)[static_cast<size_t>(t)] = true;
    // An amplitude of 16384 gives 0.5, so a sample of 1.0 adds 0.5 to the track's sum.
    const double amp = in.declared.amplitude / sample_scale;
    for (int i = 0; i < n; ++i) {
        double l = in.stereo ? samples[2 * i] : samples[i];
        double r = in.stereo ? samples[2 * i + 1] : samples[i];
        buffer[2 * i] += static_cast<float>(amp * l);
        buffer[2 * i + 1] += static_cast<float>(amp * r);
    }
}

} // namespace

// Called by play() when an input's declared tick arrives and by apply() for a connect event.
// Connecting twice counts as success, so a script may name an input that its declaration has
// connected already.
bool Session::connect(Input &in) {
    if (in.connected) {
        say("tick " + std::to_string(clock_.tick) + ": " + in.name + " is connected already");
        return true;
    }
    // The host-side machine is made on the first connection and kept through a disconnect, so a
    // reconnect finds it again; a rename in between is passed on to it by apply().
    if (!in.machine) {
        host_->add_machine(in.name);
        in.machine = host_->machine(in.name);
    }
    if (!machine_->add_input(in.name.c_str(), in.stereo))
        return fail("the machine registered no extended interface: cannot connect " + in.name);
    // The flag and `order_` change together, here and on disconnect, so `order_` holds exactly the
    // connected inputs. Both are set only after the machine has accepted the input.
    in.connected = true;
    order_.push_back(&in);
    // The track the input feeds as far as the host knows: its answer, or
    // track 0 where the machine asked nobody; an adopted restored record
    // keeps a track only the song data knows.
    bool adopted = pending_records_ > 0;
    // The first connections use up the restored records, one each: with two pending, the third
    // connection is an ordinary new one.
    if (adopted) --pending_records_;
    // The planned track wins, then the declared one. With both at -1, an adopted input stays at -1
    // and goes unmetered, while a new one counts for track 0.
    in.meter_track = in.mix_track >= 0 ? in.mix_track : in.declared.track >= 0 ? in.declared.track : adopted ? -1 : 0;
    track_mix_.add_input(in.name, in.stereo);
    if (meters_) meters_->set_track_label(in.meter_track, in.name);
    say("tick " + std::to_string(clock_.tick) + ": connected " + in.name + " (" + (in.stereo ? "stereo" : "mono") +
        ", amp " + number_text(in.declared.amplitude) + ", " + in.declared.source + ")" +
        (in.declared.track >= 0 ? " for track " + std::to_string(in.declared.track) : ""));
    after_ui_call();
    return true;
}

// Carries out one event; false ends play(). Changes to connected inputs and to the track count go
// to the machine and to the measuring copies alike, since the copies must hold the same inputs
// under the same names.
bool Session::apply(const ScriptEvent &e) {
    const std::string at = "tick " + std::to_string(clock_.tick) + ": ";
    switch (e.kind) {
    case EventKind::parameter: {
        ParameterAddress a;
        view_.find(e.name, &a); // checked before the machine started
        // This only enters the value in the host's state; the machine gets it when play() writes
        // the row, after all events of this tick.
        state_->enter(a, e.value);
        break;
    }
    case EventKind::transport:
        clock_.playing = e.value != 0;
        say(at + (clock_.playing ? "transport start" : "transport stop"));
        break;
    case EventKind::position:
        // play() adds one at the end of a tick while the transport runs, so position 8 set at tick
        // 3 holds for tick 3 and becomes 9 in tick 4.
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
        say(at + "midi in channel " + std::to_string(e.channel) + " cc " + std::to_string(e.controller) + " value " +
            std::to_string(e.value));
        // A machine that cannot take MIDI costs only a trace line; the song plays on.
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
        // Erasing keeps the others in connection order, which is the order their audio is handed
        // over in each block.
        order_.erase(std::find(order_.begin(), order_.end(), in));
        say(at + "disconnected " + in->name);
        after_ui_call();
        break;
    }
    case EventKind::rename: {
        Input *in = find_input(e.name);
        if (!in) return fail(at + "no input named \"" + e.name + "\"");
        if (find_input(e.other)) return fail(at + "an input named \"" + e.other + "\" exists already");
        // The old name is kept because the machine and the measuring copies look the input up by
        // it. An input that is not connected is unknown to them and will connect under its new
        // name.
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
        // Events run before the tick's audio, so the next fill already uses the new layout. For an
        // unconnected input the flag waits here until connect() passes it on.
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
        // The new count also sets how many tracks the value row of this same tick is written for.
        tracks_ = e.value; // in range: check_tracks saw it
        machine_->set_track_count(tracks_);
        track_mix_.set_track_count(tracks_);
        say(at + "track count " + std::to_string(tracks_));
        after_ui_call();
        break;
    }
    return true;
}

// The machine saves into memory, so the file is not opened until its save call has returned.
bool Session::save_song(const std::string &path, std::string *error) {
    MemoryWriter writer;
    machine_->save(&writer);
    after_ui_call();
    if (!save_file(path, writer.bytes(), error)) return false;
    say("tick " + std::to_string(clock_.tick) + ": saved " + std::to_string(writer.bytes().size()) +
        " bytes of song data to " + path);
    return true;
}

// run() calls finish() even when this returns false, so the machine is destroyed either way.
bool Session::play() {
    std::string error;
    WavWriter wav;
    // Widened before multiplying: a day at 48000 Hz is 4,147,200,000 frames, more than a 32-bit
    // int holds.
    const long long total = static_cast<long long>(ticks_) * samples_per_tick_;
    bool writing = !options_.out.empty();
    if (writing && !wav.open(options_.out, rate_, 2, options_.format, static_cast<uint64_t>(total), &error))
        return fail(error);
    // Sections of 16 ticks, longer ones past 32 sections.
    int section = options_.section_ticks;
    // For 1000 ticks, 32 sections of 16 reach only 512, so the length doubles once to 32, which
    // covers 1024.
    if (section <= 0) {
        section = 16;
        while (ticks_ > 32 * section) section *= 2;
    }
    // The meters must exist before the first connect(), which labels their tracks. Formats that
    // are not integer pass 0 bits.
    meters_ = std::make_unique<RenderMeters>(view_.max_tracks, section, rate_,
                                             format_is_integer(options_.format) ? format_bits(options_.format) : 0);
    RenderMeters &meters = *meters_;

    const bool show_progress = render_ && (options_.progress == 1 || (options_.progress < 0 && stderr_is_terminal()));
    ProgressLine progress(show_progress, static_cast<uint64_t>(total), rate_, ticks_);
    // Each buffer has room for 256 stereo frames, so `block_` must not exceed `largest_block`.
    std::vector<float> silence(2 * largest_block, 0.0f), output(2 * largest_block), feed(2 * largest_block),
        scaled(2 * largest_block);
    std::vector<std::vector<float>> intake(static_cast<size_t>(view_.max_tracks));
    std::vector<bool> fed(static_cast<size_t>(view_.max_tracks));
    size_t event = 0;
    long long frame = 0;
    if (!machine_->fields().global_values || !machine_->fields().track_values)
        say("the machine gives no value blocks: parameters are not delivered");
    // The loop counts in `clock_.tick` itself because connect(), apply() and save_song() read the
    // current tick from there.
    for (clock_.tick = 0; clock_.tick < ticks_; ++clock_.tick) {
        // Declared inputs connect before the tick's events, so an event of the same tick can
        // already rename or disconnect them. check_tracks() walks in the same order.
        for (Input &in : inputs_)
            if (in.declared.at == clock_.tick && !in.connected && !connect(in)) return false;
        // `event` only moves forward, so the events must be sorted by tick.
        for (; event < script_.events.size() && script_.events[event].tick <= clock_.tick; ++event)
            if (!apply(script_.events[event])) return false;

        // Written after the events and before tick(), so a value scripted for this tick is heard
        // in it. The last argument is true on the first tick only.
        state_->write_row(machine_->fields().global_values, machine_->fields().track_values, tracks_, clock_.tick == 0);
        machine_->tick();
        track_mix_.tick(machine_->fields().global_values, machine_->fields().track_values, tracks_);

        for (int done = 0; done < samples_per_tick_;) {
            // The last block of a tick is cut short so that no block crosses into the next tick:
            // 5512 samples in blocks of 256 make 21 full blocks and one of 136.
            const int n = std::min(block_, samples_per_tick_ - done);
            std::fill(fed.begin(), fed.end(), false);
            for (Input *in : order_) {
                // The source is asked by song frame, not by frames since connecting, so a
                // reconnected input picks up at the song's present place.
                in->source->fill(static_cast<size_t>(frame), n, in->stereo, feed.data());
                machine_->input_audio(feed.data(), n, static_cast<float>(in->declared.amplitude));
                track_mix_.input_audio(feed.data(), n, static_cast<float>(in->declared.amplitude), in->mix_track);
                meter_intake(*in, feed.data(), n, &intake, &fed);
            }
            // Tracks nobody fed are skipped, as their buffers still hold an older block.
            for (size_t t = 0; t < fed.size(); ++t)
                if (fed[t]) meters.add_track(static_cast<int>(t), intake[t].data(), static_cast<size_t>(n));
            // Both buffers are refilled each block, so nothing written into them earlier carries
            // over.
            std::fill(output.begin(), output.end(), 0.0f);
            std::fill(silence.begin(), silence.end(), 0.0f);
            // False means "no output": whatever the buffer holds, the
            // block is silence, as every host plays it.
            if (machine_->work_stereo(silence.data(), output.data(), n, options_.work_mode)) {
                ++signal_blocks_;
                for (int i = 0; i < 2 * n; ++i) {
                    // Counted per channel sample; any count above zero makes finish() report
                    // failure.
                    if (!std::isfinite(output[i])) ++non_finite_;
                    scaled[i] = static_cast<float>(output[i] / sample_scale);
                }
            } else {
                ++silent_blocks_;
                // Silent blocks are still metered and written, which keeps the file at its full
                // length.
                std::fill(scaled.begin(), scaled.begin() + 2 * n, 0.0f);
            }
            // The copies work on every block, whatever the machine answered, to stay in step with
            // it.
            track_mix_.work(n, options_.work_mode);
            ++blocks_;
            meters.add_master(clock_.tick, scaled.data(), static_cast<size_t>(n));
            if (writing && !wav.write(scaled.data(), static_cast<size_t>(n)))
                return fail("writing " + options_.out + " failed");
            done += n;
            frame += n;
        }
        if (loop_.run() > 0) print_ui_log();
        if (snapshots_.wanted() &&
            !snapshots_.after_tick(machine_->object(), clock_.tick, 1000.0 * samples_per_tick_ / rate_, &error))
            return fail(error);
        if (clock_.playing) ++clock_.position;
        progress.update(static_cast<uint64_t>(frame), clock_.tick + 1);
    }
    progress.finish();
    if (writing && !wav.close(&error)) return fail(options_.out + ": " + error);
    frames_ = frame;
    wrote_rf64_ = writing && wav.rf64();
    return true;
}

// Saving needs the live machine and so comes first. A failure here only clears `ok`, and the
// teardown and the closing lines still follow.
bool Session::finish() {
    bool ok = true;
    std::string error;
    if (!options_.save.empty() && !save_song(options_.save, &error)) ok = fail(error);
    machine_->destroy();
    machine_.reset();
    // The rows are read before the copies are destroyed. `meters_` is null when play() failed on
    // opening the output file.
    const std::string mix_rows = meters_ ? track_mix_.rows(meters_->labels()) : std::string();
    track_mix_.destroy();
    after_ui_call();
#if defined(_WIN32)
    answerer_.reset();
#endif
    std::printf("%d ticks, %lld frames in %lld blocks (%lld with signal, %lld answered silent and written as "
                "silence)",
                ticks_, frames_, blocks_, signal_blocks_, silent_blocks_);
    std::printf(", %d parameter change%s entered by the machine, %zu MIDI message%s sent", host_->parameter_calls,
                host_->parameter_calls == 1 ? "" : "s", host_->midi_sent.size(),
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
            // Flushed so that the summary comes out before the warning when both streams go to one
            // place.
            std::fflush(stdout);
            std::fprintf(stderr, "%s", warning.c_str());
        }
    }
    return ok;
}

} // namespace corvane::hostprog::session_detail
