/*
 * Measures what each track adds to the mix by running one machine per track. start builds these
 * copies, and the calls for inputs, renames and track count are repeated to all of them. tick
 * hands over the value rows, input_audio gives samples just to the copy whose track matches, and
 * work renders the copies in turn through shared buffers into their meters, which rows prints.
 * Without copies the calls have no effect.
 */
#include "track_mix.h"

#include <algorithm>
#include <cstring>

namespace corvane::hostprog {
namespace {

// Frames per block that the shared buffers can hold, in stereo. work does not check this, so its
// callers must not pass more.
constexpr int largest_block = 256;
constexpr double sample_scale = 32768.0;

} // namespace

// Keeps a pointer to `view`, which must outlive this object. Tracks beyond most_tracks are left
// out and the result is still true. If a machine cannot be created, the copies made before it are
// destroyed too.
bool TrackMix::start(const MachineLibrary &library, const DescriptionView &view, const DescriptionRecord *description,
                     SongClock &clock, Timing *timing, const std::string &console_name,
                     const std::vector<uint8_t> &data, const std::vector<int> &tracks, int track_count) {
    view_ = &view;
    for (const ParameterInfo &p : view.tracks)
        if (p.name == "RecMode") record_play_ = p.index;
    silence_.assign(2 * largest_block, 0.0f);
    output_.assign(2 * largest_block, 0.0f);
    scaled_.assign(2 * largest_block, 0.0f);
    for (int track : tracks) {
        if (static_cast<int>(copies_.size()) == most_tracks) break;
        Copy c;
        c.track = track;
        c.state = std::make_unique<ParameterState>(view);
        c.host = std::make_unique<HostSide>(view, description, *c.state, clock, console_name);
        void *object = library.create();
        if (!object) {
            destroy();
            return false;
        }
        c.machine = std::make_unique<Machine>(object);
        c.machine->fields().timing = timing;
        c.machine->fields().callbacks = static_cast<HostCallbackTable *>(c.host.get());
        // A new reader for each copy, since reading moves its position and the next copy has to
        // start at the beginning of the data.
        MemoryReader reader(data);
        c.machine->init(&reader);
        c.machine->set_extension(c.host->extension);
        c.machine->set_track_count(track_count);
        copies_.push_back(std::move(c));
    }
    return true;
}

void TrackMix::add_input(const std::string &name, bool stereo) {
    for (Copy &c : copies_) {
        if (!c.host->machine(name)) c.host->add_machine(name);
        c.machine->add_input(name.c_str(), stereo);
    }
}

void TrackMix::delete_input(const std::string &name) {
    for (Copy &c : copies_) c.machine->delete_input(name.c_str());
}

void TrackMix::rename_input(const std::string &old_name, const std::string &new_name) {
    for (Copy &c : copies_) {
        if (KnownMachine *m = c.host->machine(old_name)) c.host->rename_machine(m, new_name);
        c.machine->rename_input(old_name.c_str(), new_name.c_str());
    }
}

void TrackMix::set_input_channels(const std::string &name, bool stereo) {
    for (Copy &c : copies_) c.machine->set_input_channels(name.c_str(), stereo);
}

void TrackMix::set_track_count(int count) {
    for (Copy &c : copies_) c.machine->set_track_count(count);
}

// `track_blocks` must hold track_count blocks, and the copies must have been set to that count,
// because the copied length follows from it alone.
void TrackMix::tick(const uint8_t *global_block, const uint8_t *track_blocks, int track_count) {
    if (copies_.empty()) return;
    const int stride = view_->track_block_bytes;
    for (Copy &c : copies_) {
        MachineObject &f = c.machine->fields();
        if (f.global_values && global_block)
            std::memcpy(f.global_values, global_block, static_cast<size_t>(view_->global_block_bytes));
        if (f.track_values && track_blocks) {
            std::memcpy(f.track_values, track_blocks, static_cast<size_t>(stride) * static_cast<size_t>(track_count));
            // The copies neither record nor play takes.
            if (record_play_ >= 0) {
                const ParameterInfo &p = view_->tracks[static_cast<size_t>(record_play_)];
                // Has to come after the memcpy, which has just brought in the real row's RecMode
                // values, and before the machine's tick, which would act on them.
                for (int t = 0; t < track_count; ++t) write_field(f.track_values + t * stride, p, p.no_value);
            }
        }
        c.machine->tick();
    }
}

// The other copies still get the call, with null instead of samples, so each sees one call per
// input in the same order.
void TrackMix::input_audio(const float *samples, int frames, float amplitude, int input_track) {
    for (Copy &c : copies_) c.machine->input_audio(input_track == c.track ? samples : nullptr, frames, amplitude);
}

void TrackMix::work(int frames, int mode) {
    for (Copy &c : copies_) {
        std::fill(output_.begin(), output_.end(), 0.0f);
        // Cleared for each copy because the machine receives a writable pointer and may leave
        // something in it for the next one.
        std::fill(silence_.begin(), silence_.end(), 0.0f);
        if (c.machine->work_stereo(silence_.data(), output_.data(), frames, mode)) {
            for (int i = 0; i < 2 * frames; ++i) scaled_[i] = static_cast<float>(output_[i] / sample_scale);
        } else {
            // A silent block is metered as zeros rather than skipped, so the meters of all copies
            // cover the same number of frames.
            std::fill(scaled_.begin(), scaled_.begin() + 2 * frames, 0.0f);
        }
        c.meter.add_stereo(scaled_.data(), static_cast<size_t>(frames));
    }
}

std::string TrackMix::rows(const std::vector<std::string> &labels) const {
    std::vector<const Copy *> sorted;
    for (const Copy &c : copies_) sorted.push_back(&c);
    // The copies stand in the order start was given. Sorting pointers leaves them in place, as
    // this method is const and a Copy cannot be copied.
    std::sort(sorted.begin(), sorted.end(), [](const Copy *a, const Copy *b) { return a->track < b->track; });
    std::string out;
    for (const Copy *c : sorted) {
        std::string name = "track " + std::to_string(c->track);
        if (c->track < static_cast<int>(labels.size()) && !labels[static_cast<size_t>(c->track)].empty())
            name += " (" + labels[static_cast<size_t>(c->track)] + ")";
        out += RenderMeters::row(name, c->meter);
    }
    return out;
}

// May be called again, as the destructor does: the list is then empty. Within a Copy the machine
// is declared last but for the meter, so it is released before the host side and state it works
// with.
void TrackMix::destroy() {
    for (Copy &c : copies_)
        if (c.machine) c.machine->destroy();
    copies_.clear();
}

} // namespace corvane::hostprog
