// Settings import on arbitrary bytes, into the whole console or one strip of
// a console with some bindings already in its table; afterwards every value
// the import handed on must lie within its range, and the binding table
// within its room.
//
// Input: byte 0 picks the target (whole console, a track or a group),
// byte 1 the tracks in use, byte 2 how full the binding table is; the rest
// is the file.
#include "console/parameters.h"
#include "console/setting_limits.h"
#include "platform/posix/stand_ins.h"
#include "settings/fake_console.h"
#include "settings/files/settings_import.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

using corvane::test::FakeConsole;

void require(bool ok) {
    if (!ok) std::abort();
}

void check(const FakeConsole &c, size_t room) {
    using namespace corvane;
    for (const test::HostChange &h : c.changes) {
        const ParameterSpec *d = h.group == 2 ? track_parameter_spec(h.parameter) : global_parameter_spec(h.parameter);
        require(d && h.value >= d->minimum && h.value <= d->maximum);
        require(h.group == 1 || (h.track >= 0 && h.track < c.tracks_in_use()));
    }
    const SettingRange ranges[6] = {
        limits::high_freq, limits::mid_width, limits::low_freq, limits::latency_adjust, {0, 1}, limits::delay};
    for (const FakeConsole::ExtraWrite &w : c.extra_writes) require(within(ranges[int(w.which)], w.value));
    for (const test::FakeStrip &s : c.track) {
        require(std::fabs(s.asymmetry) <= 30000.0f);
        for (int32_t k : s.controller) require(within(limits::controller, k));
    }
    for (const test::FakeStrip &s : c.group)
        for (int32_t k : s.controller) require(within(limits::controller, k));
    for (int32_t k : c.master.controller) require(within(limits::controller, k));
    require(c.bindings.size() <= room);
    for (const MidiBinding &b : c.bindings) require(binding_valid(b));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace corvane;
    if (size < 3) return 0;
    const int pick = data[0] % 70; // 0 whole console, 1-64 a track, 65-68 a group, 69 a track beyond use
    const int tracks = 2 + data[1] % 63;
    const size_t room = 1 + data[2] % 64;
    platform::stand_in::reset(); // questions answer Yes; forget the last run's records

    FakeConsole c(tracks, room);
    for (size_t k = 0; k < room / 2; ++k) c.bind(track_strip(int(k % tracks)), int(k % 16), int(1 + k));
    int strip = -1;
    bool is_group = false;
    if (pick >= 1 && pick <= 64) strip = (pick - 1) % tracks;
    if (pick >= 65 && pick <= 68) strip = pick - 65, is_group = true;
    if (pick == 69) strip = tracks;
    import_settings_text(c, data + 3, size - 3, strip, is_group);
    check(c, room);
    return 0;
}
