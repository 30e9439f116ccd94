// The console's state: every strip, bus, buffer, binding and setting of one
// instance, by value, in one plain structure. The machine object
// (host/mixer_machine.h) holds one; the engine, the recorder and the inputs
// work on it through free functions that take it by reference, so none of
// them needs the machine. What they ask of the host or the window goes
// through host_port.h and window_feed.h.
//
// Threads: the host's audio thread runs the tick and the blocks over it;
// the user-interface thread changes the settings, which are atomics (see
// strip_state.h). Construction and destruction on the user-interface
// thread.
#pragma once

#include "console/binding_table.h"
#include "console/hand_over.h"
#include "console/param_ramp.h"
#include "console/parameters.h"
#include "console/strip_state.h"
#include "support/bounded_queue.h"

#include <atomic>
#include <cstdint>

namespace corvane {

constexpr int max_deferred = 256;
constexpr int aux_channel_count = 8;

// A published wave directory; `present` is false until one is published.
struct PublishedDirectory {
    bool present = false;
    char dir[path_bytes] = {};
};

struct ConsoleState {
    // Every strip at its defaults: tracks named "0" to "63", groups "Group 1"
    // to "Group 4", every ramp at its start, no aux channel connected.
    ConsoleState();
    ConsoleState(const ConsoleState &) = delete;
    ConsoleState &operator=(const ConsoleState &) = delete;

    // ---- fields, in the console's order --------------------------------
    int32_t delay_offset = 0;             // added to every track delay so the smallest is 0
    std::atomic<int32_t> midi_channel{0}; // 0-15
    BindingTable bindings;                // handed over whole (binding_table.h)
    int32_t track_count = 0;              // track strips in use, 2-64
    std::atomic<bool> wave_dir_set{false};
    uint8_t instance_id[16] = {};
    bool defaults_filled = false; // the first tick filled the blocks of tracks beyond the count
    uint8_t global_block[global_block_bytes] = {};
    uint8_t track_blocks[max_tracks * track_block_bytes] = {};
    ChannelStrip groups[group_count];
    ChannelStrip tracks[max_tracks];
    int32_t track_solo = -1;
    int32_t group_solo = -1;
    char wave_dir[path_bytes] = {};
    bool group_bus_used[group_count] = {};
    // Aligned for the mix's vector loads and stores.
    alignas(64) float group_bus[group_count][max_block_frames][2] = {};
    alignas(64) float group_out[group_count][2][max_block_frames] = {};
    bool group_out_cleared[group_count] = {};
    alignas(64) float aux_buffers[aux_channel_count][max_block_frames] = {};
    bool aux_written[aux_channel_count] = {};
    AuxConnection aux_connections[aux_channel_count];
    ParamRamp master_level;
    bool track_count_known = false; // set by the first set_track_count
    std::atomic<bool> punch_in{false};
    std::atomic<int32_t> loop_length{16}; // ticks, 1-1024 from the dialog
    std::atomic<int32_t> loop_offset{0};  // ticks
    // The deferred queue: a lock-free ring with several producers (the
    // window and MIDI) and one consumer (tick); see engine/deferred.h. Its
    // pending() is the count of changes held.
    BoundedQueue<DeferredChange, max_deferred> deferred;
    bool transport_running = false; // the transport runs during this tick
    bool was_playing = false;       // the song played in the previous tick
    int32_t last_tick = 0;

    // Not in the saved layout: the song position of this tick in frames, and
    // the console's own tick count for hosts without a song-position query.
    int32_t song_frames = 0;
    int32_t own_tick_count = 0;

    // The wave directory as the audio thread sees it when a take opens,
    // handed over whole (recording/take_paths.h).
    HandOver<PublishedDirectory> published_wave_dir;
    // Tracks whose Record request waits for the user to choose a directory
    // (one bit each), and whether that question is posted already.
    std::atomic<uint64_t> directory_requests{0};
    std::atomic<bool> directory_question_posted{false};
};

} // namespace corvane
