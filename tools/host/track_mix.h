// What each track contributes to the mix, after its strip (gain, EQ,
// fader, pan, mute and solo), its group and the master fader: the machine
// gives the host only the master, so the host plays the same song into one
// measuring copy of the console per track, in step with the real one, and
// feeds each copy only the inputs of its track. The copies get the same
// value rows (record and play switched off), the same connections (adopted
// from song data made for them, so nobody is asked), renames and channel
// changes, tempo and transport; no commands, MIDI or saves, no wave
// directory and no aux-bus channels (song_data.h), so they leave nothing
// behind. Their sum is the master as long as the strips are linear (they
// are, distortion aside, which acts per track anyway).
//
// Threads: the host's one thread.
#pragma once

#include "description_view.h"
#include "host_side.h"
#include "machine_library.h"
#include "meters.h"
#include "parameter_state.h"
#include "song_data.h"

#include <memory>
#include <string>
#include <vector>

namespace corvane::hostprog {

class TrackMix {
public:
    // At most this many tracks are measured (each copy costs a render).
    static constexpr int most_tracks = 16;

    // Creates one copy per track of `tracks`, each started with `data`
    // (measuring_song_data) and the track count. False (nothing measured)
    // when a copy cannot be made.
    bool start(const MachineLibrary &library, const DescriptionView &view, const DescriptionRecord *description,
               SongClock &clock, Timing *timing, const std::string &console_name, const std::vector<uint8_t> &data,
               const std::vector<int> &tracks, int track_count);
    bool active() const { return !copies_.empty(); }

    void add_input(const std::string &name, bool stereo);
    void delete_input(const std::string &name);
    void rename_input(const std::string &old_name, const std::string &new_name);
    void set_input_channels(const std::string &name, bool stereo);
    void set_track_count(int count);

    // The row the real console got (its value blocks after write_row), then tick.
    void tick(const uint8_t *global_block, const uint8_t *track_blocks, int track_count);
    // One input's block, in connection order: each copy gets it only when
    // the input feeds its track.
    void input_audio(const float *samples, int frames, float amplitude, int input_track);
    // Work; the copies' output joins their meters (false: silence).
    void work(int frames, int mode);

    // Summary rows "track 0 (drums)  peak ... rms ...".
    std::string rows(const std::vector<std::string> &labels) const;
    void destroy();
    ~TrackMix() { destroy(); }

private:
    struct Copy {
        int track = 0;
        std::unique_ptr<ParameterState> state; // what the copy enters: never delivered
        std::unique_ptr<HostSide> host;
        std::unique_ptr<Machine> machine;
        StereoMeter meter;
    };
    const DescriptionView *view_ = nullptr;
    std::vector<Copy> copies_;
    int record_play_ = -1; // index of the track parameter RecMode, -1 without one
    std::vector<float> silence_, output_, scaled_;
};

} // namespace corvane::hostprog
