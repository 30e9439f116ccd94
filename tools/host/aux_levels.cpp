#include "aux_levels.h"

#include "meters.h"
#include "platform/platform.h"

#include "auxbus_stand_in.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace corvane::hostprog {

std::string aux_send_rows(const std::string &library_path) {
    if (library_path.empty() || platform::path_kind(library_path.c_str()) != platform::PathKind::file) return {};
    void *library = platform::library_load(library_path.c_str());
    if (!library) return {};
    auto calls = reinterpret_cast<AuxBusStandInCallsFunction>(platform::library_symbol(library, "AB_StandInCalls"));
    std::string out;
    if (calls) {
        const AuxBusStandInLog *log = calls();
        for (int id = 0; id < AUXBUS_STAND_IN_LEVEL_CHANNELS; ++id) {
            const AuxBusStandInLevel &level = log->levels[id];
            if (level.frames == 0 && level.silent == 0) continue;
            // The connections on this channel, by the names the console gave them.
            std::string names;
            // Both bounds are needed: a count above the array's size must not lead past its end.
            for (int i = 0; i < log->count && i < AUXBUS_STAND_IN_MAX_CALLS; ++i) {
                const AuxBusStandInCall &c = log->calls[i];
                // The channel is the return value of one call but an argument of the other.
                const bool made = (std::strcmp(c.entry, "AB_ShowEditor") == 0 && c.answer == id) ||
                                  (std::strcmp(c.entry, "AB_ConnectInput") == 0 && c.channel_id == id);
                if (made && names.find(c.name) == std::string::npos)
                    names += (names.empty() ? "" : "+") + std::string(c.name);
            }
            // Sample units to +-1.0; silent blocks count as zeros.
            StereoMeter m;
            const double frames = static_cast<double>(level.frames + level.silent);
            // A peak of 16384 becomes 0.5; squares need the scale squared. The single level fills
            // both sides, so the row's left and right details are cut off below.
            m.left.peak = m.right.peak = level.peak / 32768.0;
            m.left.sum_squares = m.right.sum_squares = level.sum_squares / (32768.0 * 32768.0);
            m.left.count = m.right.count = static_cast<uint64_t>(frames);
            std::string row = RenderMeters::row("aux channel " + std::to_string(id) + " (" + names + ")", m);
            row = row.substr(0, row.find(" (L peak"));
            while (!row.empty() && row.back() == ' ') row.pop_back();
            out += row + "\n";
        }
        if (out.empty()) out = "  aux bus (stand-in): the console sent nothing\n";
    }
    platform::library_free(library);
    return out;
}

} // namespace corvane::hostprog
