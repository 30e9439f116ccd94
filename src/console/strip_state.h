// The state of one channel strip (a track or a group), and the small records
// the console keeps: MIDI bindings, deferred parameter changes and aux-bus
// connections.
//
// The strips and records live in the console's state (console_state.h).
//
// Threads: the audio thread owns the ramps, modes, fades, filter states,
// delay line and take fields. Settings that the dialogs, the settings import
// and the song loader change on the user-interface thread while audio runs
// are atomics (relaxed single values). Filter coefficients are never written
// across threads: a changed frequency or width sets `design_request`, and
// the audio thread redesigns the requested sections at the start of its
// next block (see strip_dsp.h).
#pragma once

#include "console/biquad.h"
#include "console/param_ramp.h"

#include <atomic>
#include <cstdint>
#include <cstdio>

namespace corvane {

struct ConsoleState;

constexpr int strip_name_bytes = 20; // 19 characters and a terminating zero
constexpr int path_bytes = 512;
constexpr int delay_ring_frames = 4096;
constexpr int max_markers = 1024;
constexpr int max_block_frames = 256;
// A take's file buffer (recording/take_file.h): 8192 frames, 64 KB.
constexpr int take_buffer_frames = 8192;

// Bits of ChannelStrip::design_request.
enum DesignRequest : uint32_t { design_low = 1, design_mid = 2, design_high = 4 };

enum StripMode : int32_t { mode_normal = 0, mode_mute = 1, mode_solo = 2 };
enum RecMode : int32_t { rec_off = 0, rec_record = 1, rec_play = 2, rec_play_mix = 3 };
enum TakeState : int32_t { take_idle = 0, take_playing = 1, take_recording = 2 };
// The record/play action a track waits to run until the transport runs.
enum TakeAction : int32_t {
    take_action_none = -1,
    take_action_stop = 0,
    take_action_play = 1,
    take_action_record = 2,
};

struct ChannelStrip {
    ConsoleState *owner = nullptr; // the console state that holds the strip
    char name[strip_name_bytes] = {};
    ParamRamp level;                       // fader gain (linear)
    ParamRamp pan;                         // 0 left to 1 right
    ParamRamp eq_low_gain;                 // linear
    ParamRamp eq_mid_gain;                 // linear
    ParamRamp eq_high_gain;                // linear
    ParamRamp eq_mid_freq;                 // Hz
    ParamRamp aux_send[4];                 // linear
    ParamRamp gain;                        // tracks: input gain (linear)
    ParamRamp distortion;                  // tracks: 0 means no distortion
    std::atomic<float> asymmetry{3000.0f}; // tracks: distortion offset, sample units
    int32_t aux_mode = 0;                  // 0 post-fader, 1 pre-fader
    int32_t output = 0;                    // tracks: 0 master, 1-4 group bus
    float pan_gains[4] = {};               // left, right at block start; left, right at block end
    double pan_gains_position = -1.0;      // the pan position of pan_gains[2] and [3] (-1: none yet)
    int32_t mix = 0;                       // groups: 0 No, 1 Mix, 2 Thru
    int32_t mode = mode_normal;
    int32_t rec_mode = rec_off;
    int32_t take_position = 0; // frames
    // Set when a take opens (audio thread), shown by the record info text
    // (user-interface thread).
    std::atomic<int32_t> take_start{0};  // song frame where the take begins
    std::atomic<int32_t> take_length{0}; // frames
    double fade_level = 0.0;
    int32_t fade_remaining = 0;
    double fade_step = 0.0;
    bool was_active = false;
    std::atomic<int32_t> latency_adjust{0}; // frames or milliseconds, -6000..6000
    std::atomic<int32_t> latency_in_ms{0};  // nonzero: latency_adjust counts milliseconds
    char take_path[path_bytes] = {};
    std::FILE *take_file = nullptr; // the open take, null while idle (recording/)
    // The take's file buffer (audio thread; recording/take_file.h): while
    // recording, frames on their way to the file; while playing, frames read
    // ahead. Left uninitialised: nothing is read from it that was not
    // written first.
    float take_buffer[take_buffer_frames][2];
    int32_t take_buffered = 0;     // frames in take_buffer
    int32_t take_buffer_start = 0; // playing: take frame of take_buffer[0]
    int32_t take_transfers = 0;    // writes or reads of take_buffer since the take opened
    int32_t take_rate = 0;         // recording: the sample rate its header gives
    int32_t take_state = take_idle;
    std::atomic<int32_t> take_status{0}; // shown as the record info text
    int32_t markers[max_markers] = {};
    int32_t marker_count = 0;
    TakeAction pending_take_action = take_action_stop;
    std::atomic<int32_t> low_freq{142};      // Hz
    std::atomic<int32_t> high_freq{5500};    // Hz
    std::atomic<int32_t> mid_width{40};      // tenths of an octave
    std::atomic<uint32_t> design_request{0}; // DesignRequest bits for the next block
    bool filters_clear = false;
    Biquad low_shelf;
    Biquad mid_peak;
    Biquad high_shelf;
    float delay_line[delay_ring_frames][2] = {};
    int32_t delay_write = 0;
    std::atomic<int32_t> delay{0}; // output delay in frames, -1700..1700
    int32_t delay_block_start = 0;
    // Mix (audio thread): the delay line holds only zeros since a solo last
    // silenced the track, so a silenced block need not empty it again.
    bool delay_line_empty = false;
};

// One MIDI binding: the parameter (key) and its controller number plus one.
struct MidiBinding {
    int32_t param = 0;      // within its strip: 0 master; 0-12 group template; 0-16 track
    int32_t strip = 0;      // -1 master, 0-3 group, 0-63 track
    int32_t host_group = 0; // 1 global, 2 track
    int32_t host_track = 0;
    int32_t host_param = 0; // parameter number within its host group
    int32_t controller = 0; // controller + 1; 0 never matches
};

struct DeferredChange {
    int32_t group = 0;
    int32_t track = 0;
    int32_t parameter = 0;
    int32_t value = 0;
};

// One aux-bus send channel: aux 1 left, aux 1 right, ... aux 4 right.
struct AuxConnection {
    std::atomic<int32_t> channel_id{-1}; // -1 while not connected; the bus may drop it from its thread
    char name[path_bytes] = {};
};

} // namespace corvane
