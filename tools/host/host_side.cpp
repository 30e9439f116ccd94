/*
 * Answers the calls a machine makes back into the host and records them in public counters and
 * fields. HostSide owns the console entry and the input machines and gives out their addresses as
 * handles; an incoming handle is only compared with those addresses, so an unknown one is refused
 * or answered with null instead of being followed. Accepted parameter values go on to the shared
 * ParameterState, while transport and position are read from the shared SongClock at the time of
 * the call. The view, state and clock are held by reference and must outlive the object.
 */
#include "host_side.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace corvane::hostprog {
namespace {

// The cast to unsigned char is required: std::tolower is undefined for negative values, which a
// plain char above 127 may have.
bool same_ignoring_case(const std::string &a, const char *b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Entries past slot 47 of the short table: addresses of data, not code.
const uint32_t not_code[4] = {0xdeadbeef, 0xdeadbeef, 0xdeadbeef, 0xdeadbeef};

#if !defined(_WIN32)
// Natively every table entry counts as code (there is no portable test of an
// address), so a machine would call these entries: stop with a clear
// message instead of jumping into data.
void short_table_trap() {
    std::fputs("corvane-host: the machine called slot 48 or 49 of a callback table that ends at slot 47\n", stderr);
    // _Exit does not flush the standard streams, so lines already printed would be lost without
    // this.
    std::fflush(stdout);
    std::_Exit(3);
}
#endif

// The probe answer: any non-null address.
int extensions_marker = 1;

} // namespace

// The first MIDI byte is the lowest one: 0x6407B0 gives "B0 07 64". Bits 24 to 31 are ignored.
std::string midi_bytes(uint32_t message) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X", message & 0xff, (message >> 8) & 0xff, (message >> 16) & 0xff);
    return text;
}

HostSide::HostSide(const DescriptionView &view, const DescriptionRecord *console_description, ParameterState &state,
                   SongClock &clock, std::string console_name)
    : view_(view), console_description_(console_description), state_(state), clock_(clock) {
    console_.name = std::move(console_name);
}

HostSide::~HostSide() = default;

void HostSide::say(const std::string &line) {
    // Calling an empty std::function throws, so lines are dropped while no printer is set.
    if (print) print("tick " + std::to_string(clock_.tick) + ": " + line);
}

// Each entry is allocated separately, so its handle stays valid when the vector grows. Names are
// not checked for duplicates; a lookup by name returns the first match.
Handle HostSide::add_machine(const std::string &name) {
    auto m = std::make_unique<KnownMachine>();
    m->name = name;
    DescriptionRecord &d = m->description;
    d.type = 1; // a generator: it has an output and no inputs
    d.version = 23;
    d.min_tracks = 0;
    d.max_tracks = 0;
    d.name = "corvane-host input";
    d.short_name = "input";
    d.author = "corvane-host";
    d.commands = "";
    machines_.push_back(std::move(m));
    return machines_.back().get();
}

KnownMachine *HostSide::machine(const std::string &name) {
    for (auto &m : machines_)
        if (same_ignoring_case(m->name, name.c_str())) return m.get();
    return nullptr;
}

void HostSide::rename_machine(KnownMachine *m, const std::string &name) { m->name = name; }

void HostSide::use_short_table() {
    // Copy slots 0-47 of this object's table, then two entries that point at
    // data, and make the object use the copy. The two words before slot 0
    // (offset to top, type information) come along so the object keeps its
    // dynamic type for the compiler's own checks.
    const void *const *table = *reinterpret_cast<const void *const *const *>(this);
    // The object's pointer leads to slot 0, so the copy takes 50 words: slot 0 lands at index 2
    // and slot 47 at index 49. The two entries appended next become slots 48 and 49, where
    // host_version and song_position were. The object is pointed at the copy only after the last
    // append, because growing the vector can move its storage.
    short_table_.assign(table - 2, table + 48);
#if defined(_WIN32)
    short_table_.push_back(&not_code[0]);
    short_table_.push_back(&not_code[2]);
#else
    short_table_.push_back(reinterpret_cast<const void *>(&short_table_trap));
    short_table_.push_back(reinterpret_cast<const void *>(&short_table_trap));
#endif
    *reinterpret_cast<const void *const **>(this) = short_table_.data() + 2;
}

void HostSide::midi_out(int device, uint32_t message) {
    midi_sent.emplace_back(device, message);
    char text[96];
    std::snprintf(text, sizeof text, "midi out device %d: %s", device, midi_bytes(message).c_str());
    say(text);
}

void *HostSide::probe_extensions(int a, int b) {
    ++probe_calls;
    return a == -2 && b == -2 ? &extensions_marker : nullptr;
}

void HostSide::register_extension(void *ext) { extension = ext; }

// Only the console accepts values, in group 1 (globals) or 2 (tracks). With two track parameters
// and `max_tracks` 8, track 7 parameter 1 is accepted, while track 8 or parameter 2 is refused.
// `value` itself is not checked here.
void HostSide::set_parameter(Handle machine, int group, int track, int parameter, int value) {
    ++parameter_calls;
    ParameterAddress a;
    // Any group other than 1 is addressed as a track for now; `known` turns away the invalid ones
    // before the address is used.
    a.group = group == 1 ? Group::global : Group::track;
    a.track = group == 1 ? 0 : track;
    a.parameter = parameter;
    const int count = static_cast<int>(group == 1 ? view_.globals.size() : view_.tracks.size());
    bool known = machine == &console_ && (group == 1 || group == 2) && parameter >= 0 && parameter < count &&
                 (group == 1 || (track >= 0 && track < view_.max_tracks));
    char text[160];
    if (!known) {
        // Refused calls are in `parameter_calls` as well, so the accepted number is the difference
        // of the two counters.
        ++refused_parameters;
        std::snprintf(text, sizeof text, "set_parameter refused: machine %p group %d track %d parameter %d value %d",
                      machine, group, track, parameter, value);
        say(text);
        return;
    }
    state_.enter(a, value);
    std::snprintf(text, sizeof text, "machine entered %s = %d (group %d, track %d, parameter %d)",
                  view_.display_name(a).c_str(), value, group, track, parameter);
    say(text);
}

int HostSide::transport_flags() {
    ++transport_calls;
    return clock_.playing ? 1 : 0;
}

void HostSide::set_output_channels(Handle, int channels) { output_channels = channels; }

// One handler is kept whatever the machine or event number, and a later registration replaces it.
void HostSide::set_event_handler(Handle, int, EventHandler handler, void *data) {
    event_handler = handler;
    event_data = data;
}

// The console is tried first, so an input machine of the same name is hidden here, though
// machine() still finds it.
Handle HostSide::find_machine(const char *name) {
    if (!name) return nullptr;
    if (same_ignoring_case(console_.name, name)) return &console_;
    for (auto &m : machines_)
        if (same_ignoring_case(m->name, name)) return m.get();
    return nullptr;
}

const DescriptionRecord *HostSide::machine_info(Handle machine) {
    if (machine == &console_) return console_description_;
    for (auto &m : machines_)
        if (m.get() == machine) return &m->description;
    return nullptr;
}

// The pointer leads into the entry's own string and may become invalid when that machine is
// renamed.
const char *HostSide::machine_name(Handle machine) {
    if (machine == &console_) return console_.name.c_str();
    for (auto &m : machines_)
        if (m.get() == machine) return m->name.c_str();
    return nullptr;
}

int HostSide::host_version() {
    ++version_calls;
    return 2;
}

int HostSide::song_position() {
    ++position_calls;
    return clock_.position;
}

} // namespace corvane::hostprog
