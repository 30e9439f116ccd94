// The console's song state: written after the input list, and read back
// when a song loads.
#include "engine/song_state.h"

#include "console/setting_limits.h"
#include "console/timing.h"
#include "engine/dsp/strip_dsp.h"
#include "engine/song_stream.h"
#include "platform/platform.h"
#include "recording/wave_directory.h"

#include <cstdio>
#include <cstring>

namespace corvane {

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

// ---- saving ------------------------------------------------------------

size_t bounded_length(const char *text, size_t room) {
    size_t n = 0;
    while (n < room && text[n]) ++n;
    return n;
}

void write_wave_directory(SongWriter &w, const ConsoleState &m) {
    if (!m.wave_dir_set.load(std::memory_order_acquire)) {
        w.u8(0);
        return;
    }
    // set_wave_directory keeps the directory within max_wave_dir_length.
    size_t length = bounded_length(m.wave_dir, max_wave_dir_length);
    w.u8(1);
    w.u16(static_cast<uint16_t>(length));
    w.raw(m.wave_dir, length);
    w.u8(0);
}

void write_track_record(SongWriter &w, const ChannelStrip &s) {
    w.raw(s.name, strip_name_bytes);
    w.i32(s.high_freq.load(relaxed));
    w.i32(s.mid_width.load(relaxed));
    w.i32(s.low_freq.load(relaxed));
    w.i32(s.latency_adjust.load(relaxed));
    w.i32(s.latency_in_ms.load(relaxed));
    w.f32(s.asymmetry.load(relaxed));
    w.i32(s.delay.load(relaxed));
}

void write_group_record(SongWriter &w, const ChannelStrip &s) {
    w.raw(s.name, strip_name_bytes);
    w.i32(s.high_freq.load(relaxed));
    w.i32(s.mid_width.load(relaxed));
    w.i32(s.low_freq.load(relaxed));
    w.i32(s.delay.load(relaxed));
}

// ---- loading -------------------------------------------------------------

void name_aux_channels(ConsoleState &m, HostPort &host) {
    const char *machine = host.machine_name();
    for (int i = 0; i < aux_channel_count; ++i)
        std::snprintf(m.aux_connections[i].name, sizeof m.aux_connections[i].name, "%s_%d%c", machine, i / 2 + 1,
                      i % 2 == 0 ? 'L' : 'R');
}

// A strip name of 20 bytes as saved; one without a terminating zero is cut
// to 19 characters.
void read_name(SongReader &r, char (&name)[strip_name_bytes]) {
    char saved[strip_name_bytes];
    r.raw(saved, sizeof saved);
    saved[strip_name_bytes - 1] = '\0';
    std::memcpy(name, saved, sizeof saved);
}

// Items 1-3. A directory the take paths cannot hold (longer than
// max_wave_dir_length) is refused: its bytes are consumed and the machine
// keeps no directory.
void read_wave_directory(SongReader &r, ConsoleState &m, HostPort &host) {
    if (r.u8() != 1) return;
    size_t length = r.u16(); // at most 65535: the skip below is bounded
    if (length > max_wave_dir_length) {
        r.skip(length + 1);
        return;
    }
    char dir[path_bytes];
    r.raw(dir, length + 1);
    dir[length] = '\0';
    set_wave_directory(m, dir);
    platform::PathKind kind = platform::path_kind(m.wave_dir);
    if (kind == platform::PathKind::directory) return;
    // The take paths keep the saved directory until a new one is chosen.
    m.wave_dir_set.store(false, std::memory_order_release);
    platform::message_box(nullptr, "Saved wave directory is not present, select correct directory", "Wave dir changed",
                          platform::MessageIcon::none, platform::MessageButtons::ok);
    host.choose_wave_directory();
}

// Item 4: each id of 0 or more is reconnected on the aux bus.
void read_aux_connections(SongReader &r, ConsoleState &m, HostPort &host) {
    for (AuxConnection &c : m.aux_connections) {
        int32_t id = r.i32();
        if (id >= 0)
            host.aux_connect(c, id);
        else
            c.channel_id.store(-1, relaxed);
    }
}

// The loaded frequencies and width reach the sections at once. While the
// sample rate is still 0 (no instance has ticked yet) the designs are
// skipped: the first block after the first tick designs all three, since
// every EQ ramp reports a change when it takes its first value. The same
// holds for the ramps' gains, which are 0 until this machine's first tick
// (the designs keep such sections finite).
void design_loaded_sections(ChannelStrip &s) {
    if (sample_rate() <= 0) return;
    design_low_shelf(s);
    design_mid_peak(s);
    design_high_shelf(s);
}

void read_eq_settings(SongReader &r, ChannelStrip &s) {
    s.high_freq.store(limit_to(limits::high_freq, r.i32()), relaxed);
    s.mid_width.store(limit_to(limits::mid_width, r.i32()), relaxed);
    s.low_freq.store(limit_to(limits::low_freq, r.i32()), relaxed);
}

void read_track_record(SongReader &r, ChannelStrip &s) {
    read_name(r, s.name);
    read_eq_settings(r, s);
    // Any value a song holds plays as saved: the playback offset is an int32
    // the record/play engine computes with safely, the distortion offset any
    // finite float; the dialog's ranges apply to editing only.
    s.latency_adjust.store(r.i32(), relaxed);
    s.latency_in_ms.store(r.i32(), relaxed); // a flag: any value is one
    s.asymmetry.store(finite_asymmetry(r.f32(), s.asymmetry.load(relaxed)), relaxed);
    s.delay.store(limit_to(limits::delay, r.i32()), relaxed);
    design_loaded_sections(s);
}

void read_group_record(SongReader &r, ChannelStrip &s) {
    read_name(r, s.name);
    read_eq_settings(r, s);
    s.delay.store(limit_to(limits::delay, r.i32()), relaxed);
    design_loaded_sections(s);
}

// Items 10-12. Returns false when the binding count does not fit the table
// (negative or above 2048): the data is damaged from here on, no binding and
// no channel is taken, and reading stops (the instance id stays the new
// one). Bindings whose key names no parameter are
// dropped; the others keep their order.
bool read_bindings(SongReader &r, ConsoleState &m) {
    int32_t count = r.i32();
    int32_t channel = count != 0 ? r.i32() : 0;
    if (count < 0 || count > max_bindings) {
        m.bindings.replace([](BindingTable::Table &) {});
        return false;
    }
    // A channel outside 0-15 is refused; the machine keeps its own.
    if (count != 0 && within(limits::midi_channel, channel)) m.midi_channel.store(channel, relaxed);
    // The table MIDI control sees changes once, when every binding is read.
    m.bindings.replace([&](BindingTable::Table &t) {
        int32_t kept = 0;
        for (int32_t i = 0; i < count; ++i) {
            MidiBinding b;
            b.param = r.i32();
            b.strip = r.i32();
            b.host_group = r.i32();
            b.host_track = r.i32();
            b.host_param = r.i32();
            b.controller = r.i32();
            if (binding_valid(b)) t.entries[kept++] = b;
        }
        t.count = kept;
    });
    return true;
}

// Items 1-13 in their order (the layout in song_state.h).
void read_saved_state(SongReader &r, ConsoleState &m, HostPort &host) {
    read_wave_directory(r, m, host);                          // the wave directory
    read_aux_connections(r, m, host);                         // the aux channel ids
    for (ChannelStrip &t : m.tracks) read_track_record(r, t); // the track records
    for (ChannelStrip &g : m.groups) read_group_record(r, g); // the group records
    m.punch_in.store(r.u8() != 0, relaxed);                   // punch-in and its loop
    m.loop_length.store(limit_to(limits::loop_length, r.i32()), relaxed);
    m.loop_offset.store(limit_to(limits::loop_offset, r.i32()), relaxed);
    if (!read_bindings(r, m)) return; // the bindings and their MIDI channel
    r.raw(m.instance_id, sizeof m.instance_id);
}

} // namespace

void write_song_state(const ConsoleState &m, DataOutput &output) {
    SongWriter w;
    write_wave_directory(w, m);
    for (const AuxConnection &c : m.aux_connections) w.i32(c.channel_id.load(relaxed));
    for (const ChannelStrip &t : m.tracks) write_track_record(w, t);
    for (const ChannelStrip &g : m.groups) write_group_record(w, g);
    w.u8(m.punch_in.load(relaxed) ? 1 : 0);
    w.i32(m.loop_length.load(relaxed));
    w.i32(m.loop_offset.load(relaxed));
    // The user-interface thread writes the table itself: its own view of it.
    const BindingTable::Table &bindings = m.bindings.published();
    w.i32(bindings.count);
    if (bindings.count != 0) w.i32(m.midi_channel.load(relaxed));
    for (int i = 0; i < bindings.count; ++i) {
        const MidiBinding &b = bindings.entries[i];
        w.i32(b.param);
        w.i32(b.strip);
        w.i32(b.host_group);
        w.i32(b.host_track);
        w.i32(b.host_param);
        w.i32(b.controller);
    }
    w.raw(m.instance_id, sizeof m.instance_id);
    output.write(w.bytes().data(), static_cast<int>(w.bytes().size()));
}

void start_song_load(ConsoleState &m, HostPort &host) {
    // 4. No solo yet.
    m.track_solo = -1;
    m.group_solo = -1;
    // 5. The aux channels' names, from the machine's name now.
    name_aux_channels(m, host);
    // 6. No strip replays an old filter tail.
    for (ChannelStrip &g : m.groups)
        if (!g.filters_clear) clear_filters(g);
    for (ChannelStrip &t : m.tracks)
        if (!t.filters_clear) clear_filters(t);
}

void read_song_state(DataInput &input, ConsoleState &m, HostPort &host) {
    SongReader reader(input);
    read_saved_state(reader, m, host);
}

void show_loaded_state(const ConsoleState &m, WindowFeed &window) {
    window.set_track_count(m.track_count);
    window.refresh_names();
    const BindingTable::Table &bindings = m.bindings.published();
    for (int i = 0; i < bindings.count; ++i) window.mirror_binding(bindings.entries[i]);
}

} // namespace corvane
