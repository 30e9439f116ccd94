// Construction and destruction of the console, and the derived operations
// that belong to the host boundary.
#include "host/mixer_machine.h"

#include "host/abi/entry_guard.h"
#include "host/auxbus.h"
#include "host/host_paths.h"
#include "inputs/machine_list.h"
#include "platform/platform.h"
#include "recording/take_file.h"
#include "window/mixer_window.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace corvane {

namespace {

void reset_ramps(ChannelStrip &s) {
    ParamRamp *ramps[] = {&s.level, &s.pan, &s.eq_low_gain, &s.eq_mid_gain, &s.eq_high_gain, &s.eq_mid_freq,
                          &s.aux_send[0], &s.aux_send[1], &s.aux_send[2], &s.aux_send[3], &s.gain, &s.distortion};
    for (ParamRamp *r : ramps) *r = ParamRamp{};
}

// Strip defaults shared by tracks and groups.
void reset_common(ChannelStrip &s, MixerMachine *owner) {
    s.owner = owner;
    s.was_active = false;
    s.mid_width.store(40, std::memory_order_relaxed);
    s.low_freq.store(142, std::memory_order_relaxed);
    s.high_freq.store(5500, std::memory_order_relaxed);
    s.filters_clear = false;
    s.fade_remaining = 0;
    std::memset(s.delay_line, 0, sizeof s.delay_line);
    s.delay_write = 0;
    s.delay.store(0, std::memory_order_relaxed);
}

} // namespace

MixerMachine::MixerMachine() {
    // 1. The multi-input base is constructed; the offer is clear and the
    //    extended interface knows its machine.
    extension.machine_back = this;
    // 2. Every ramp at its starting state.
    for (ChannelStrip &g : groups) reset_ramps(g);
    for (ChannelStrip &t : tracks) reset_ramps(t);
    master_level = ParamRamp{};
    // 3. The value blocks the host writes into; punch-in and transport.
    global_values = global_block;
    track_values = track_blocks;
    punch_in.store(false, std::memory_order_relaxed);
    loop_length.store(16, std::memory_order_relaxed);
    loop_offset.store(0, std::memory_order_relaxed);
    deferred_count = 0;
    transport_running = was_playing = last_tick = 0;
    // 4. Track strips.
    for (int t = 0; t < max_tracks; ++t) {
        ChannelStrip &s = tracks[t];
        reset_common(s, this);
        std::snprintf(s.name, sizeof s.name, "%d", t);
        s.output = 0;
        s.take_state = take_idle;
        s.pending_take_action = 0;
        s.take_status.store(0, std::memory_order_relaxed);
        s.latency_adjust.store(0, std::memory_order_relaxed);
        s.latency_in_ms.store(0, std::memory_order_relaxed);
        s.marker_count = 0;
        s.asymmetry.store(3000.0f, std::memory_order_relaxed);
    }
    // 5. Group strips 1-4.
    for (int g = 0; g < group_count; ++g) {
        ChannelStrip &s = groups[g];
        reset_common(s, this);
        std::snprintf(s.name, sizeof s.name, "Group %d", g + 1);
        group_out_cleared[g] = false;
    }
    // 6. No aux channel is connected.
    for (AuxConnection &c : aux_connections) c.channel_id.store(-1, std::memory_order_relaxed);
    // 7. The skin path: the host folder, then "Gear\Effects\corvane.gfx";
    //    empty when "BuzzPath" cannot be read or the path would not fit.
    std::string skin = host_file("Gear\\Effects\\corvane.gfx", path_bytes);
    if (skin.size() >= path_bytes) skin.clear();
    // 8. The window object; without one the console works windowless.
    window = create_mixer_window(*this, skin.c_str());
    if (window_unavailable && window) {
        destroy_mixer_window(window);
        window = nullptr;
    }
    if (!window) window_unavailable = true;
}

MixerMachine::~MixerMachine() = default;

void *MixerMachine::destroy(unsigned flags) {
    guarded([&] {
        // 1. Withdraw the offer and release the machine list.
        machine_list_withdraw(*this);
        // 2. Stop every take: open files are closed, recordings completed.
        for (ChannelStrip &t : tracks) open_take(t, 0, 0);
        // 3. Disconnect every aux channel, connected or not.
        for (AuxConnection &c : aux_connections) aux_disconnect(c);
        // 4. The window object.
        if (window) {
            destroy_mixer_window(window);
            window = nullptr;
        }
        // 5. The multi-input base, then the memory. Questions posted to the
        //    user-interface thread for this machine are dropped first.
        platform::cancel_posted_tasks(this);
        platform::cancel_posted_tasks(&extension);
        release_input_state();
    });
    if (flags & 1) {
        delete this;
        return nullptr;
    }
    return this;
}

ExtendedInterface *MixerMachine::extension_object() { return &extension; }
void *MixerMachine::module_handle() { return library_module(); }
void MixerMachine::derived_slot_21(int) {}

bool MixerMachine::open_window() {
    if (window_unavailable || !window) return false;
    open_mixer_window(*window);
    return true;
}

} // namespace corvane
