// A console for the settings files without a machine: the window's mirror,
// the strip settings and a binding table with the machine's rules (same
// key: new controller; removal: the last binding takes the place; a
// limited room), and every parameter change entered through the "host".
// With `host_applies` the host writes each change into the mirror at once,
// as the next tick would, so an export after an import sees it.
#pragma once

#include "console/parameters.h"
#include "settings/files/settings_target.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace corvane::test {

// One set_parameter call in the host's numbering, where group 2 means a track. Equality lets a
// test compare the whole recorded list at once.
struct HostChange {
    int group, track, parameter, value;
    bool operator==(const HostChange &o) const {
        return group == o.group && track == o.track && parameter == o.parameter && value == o.value;
    }
    // Lets a failed comparison print readable changes in place of raw bytes.
    friend std::ostream &operator<<(std::ostream &out, const HostChange &h) {
        return out << "{" << h.group << ", " << h.track << ", " << h.parameter << ", " << h.value << "}";
    }
};

// One layout serves tracks, groups and the master. A controller is stored as the cc number plus
// one, so 0 means unbound and 1 is cc 0.
struct FakeStrip {
    int32_t value[20] = {};
    int32_t controller[20] = {};
    int32_t extra[6] = {5500, 40, 142, 0, 0, 0}; // StripExtra order
    float asymmetry = 3000.0f;
};

class FakeConsole : public SettingsTarget {
public:
    // The track count is only reported; the track array always has max_tracks entries, so a test
    // can fill a strip that is not in use. The room caps the binding table.
    explicit FakeConsole(int tracks = 8, size_t binding_room = 2048) : tracks_(tracks), room_(binding_room) {}

    FakeStrip &strip(StripRef s) {
        return s.kind == StripKind::track ? track[s.index] : s.kind == StripKind::group ? group[s.index] : master;
    }
    // The cast only reuses the lookup above; the result goes out as const again.
    const FakeStrip &strip(StripRef s) const { return const_cast<FakeConsole *>(this)->strip(s); }

    int tracks_in_use() const override { return tracks_; }
    // Slots outside 0 to 19 read as 0 here, and writes to them are dropped below.
    int control_value(StripRef s, int c) const override { return in_slots(c) ? strip(s).value[c] : 0; }
    int control_controller(StripRef s, int c) const override { return in_slots(c) ? strip(s).controller[c] : 0; }
    void set_control_controller(StripRef s, int c, int controller) override {
        if (in_slots(c)) strip(s).controller[c] = controller;
    }
    int32_t strip_extra(StripRef s, StripExtra which) const override { return strip(s).extra[int(which)]; }
    // Each write is logged in order, even when the value doesn't change, so tests can check which
    // writes happened and not just the final state.
    void set_strip_extra(StripRef s, StripExtra which, int32_t value) override {
        strip(s).extra[int(which)] = value;
        extra_writes.push_back({s, which, value});
    }
    float asymmetry(int t) const override { return track[t].asymmetry; }
    void set_asymmetry(int t, float value) override { track[t].asymmetry = value; }
    // By default the call is only recorded and the mirror keeps its old value.
    void set_parameter(int group_kind, int host_track, int host_param, int value) override {
        changes.push_back({group_kind, host_track, host_param, value});
        if (!host_applies) return;
        if (group_kind == 2) {
            track[host_track].value[host_param] = value;
        } else if (host_param == 0) {
            master.value[0] = value;
        } else {
            // Outside the tracks, parameter 0 is the master level and each group takes the next
            // 13. Parameter 14 gives 13 / 13 = 1 and 13 % 13 = 0, so group 1, slot 0; parameter 13
            // is still group 0, slot 12.
            group[(host_param - 1) / 13].value[(host_param - 1) % 13] = value;
        }
    }
    bool bind_controller(const MidiBinding &key, int controller) override {
        // Existing keys are looked up before the room is checked, so a full table still accepts a
        // new controller for a key it holds.
        for (MidiBinding &b : bindings)
            if (same_key(b, key)) {
                b.controller = controller;
                return true;
            }
        if (bindings.size() >= room_) return false;
        MidiBinding b = key;
        b.controller = controller;
        bindings.push_back(b);
        return true;
    }
    // Takes out one binding per call, so clearing a strip means calling until it returns false;
    // *removed is then left untouched.
    bool remove_first_binding(StripRef s, MidiBinding *removed) override {
        for (size_t i = 0; i < bindings.size(); ++i)
            if (binding_of_strip(bindings[i], s)) {
                *removed = bindings[i];
                // Moving the last entry into the gap changes the order: removing A from A, B, C
                // leaves C, B.
                bindings[i] = bindings.back();
                bindings.pop_back();
                return true;
            }
        return false;
    }
    void *dialog_owner() const override { return nullptr; }
    void request_strip_area_redraw() override { ++redraw_requests; }
    // The pointer expires with the console, or earlier if a test resets life.
    std::weak_ptr<const void> lifetime() const override { return life; }

    // Sets a control's mirror and, when bound, the table entry behind it.
    void bind(StripRef s, int c, int controller) {
        MidiBinding key;
        key.param = c;
        key.strip = s.kind == StripKind::master ? -1 : s.index;
        key.host_group = s.kind == StripKind::track ? 2 : 1;
        key.host_track = s.kind == StripKind::track ? s.index : 0;
        // Tracks use the slot itself as the host parameter, under their own host track. Groups and
        // the master share host track 0, where the master has parameter 0 and groups are numbered
        // from 1, hence index + 1.
        key.host_param = s.kind == StripKind::track ? c : s.kind == StripKind::group ? global_index(s.index + 1, c) : 0;
        bind_controller(key, controller);
        strip(s).controller[c] = controller;
    }

    // The controller is left out on purpose of the key: two bindings that differ only there are
    // the same entry.
    static bool same_key(const MidiBinding &a, const MidiBinding &b) {
        return a.param == b.param && a.strip == b.strip && a.host_group == b.host_group &&
               a.host_track == b.host_track && a.host_param == b.host_param;
    }
    // The limit matches the array sizes in FakeStrip.
    static bool in_slots(int c) { return c >= 0 && c < 20; }

    struct ExtraWrite {
        StripRef strip;
        StripExtra which;
        int32_t value;
    };

    FakeStrip track[max_tracks];
    FakeStrip group[group_count];
    FakeStrip master;
    std::vector<HostChange> changes;
    std::vector<ExtraWrite> extra_writes;
    std::vector<MidiBinding> bindings;
    int redraw_requests = 0;
    bool host_applies = false;
    std::shared_ptr<int> life = std::make_shared<int>(0);

private:
    int tracks_;
    size_t room_;
};

} // namespace corvane::test
