/*
 * Sends parameter changes to the host at once or parks them in the machine's queue while punch-in
 * is on. A flush takes the queue into a local batch, marks superseded Solos from the newest entry
 * backwards, then sends the rest forwards in their original order.
 */
#include "engine/deferred.h"

#include "console/parameters.h"

namespace corvane {

bool is_mode_change(const DeferredChange &c) {
    if (c.group == 2) return c.parameter == track_mode;
    if (c.group != 1) return false;
    for (int g = 1; g <= group_count; ++g)
        if (c.parameter == global_index(g, group_mode)) return true;
    return false;
}

bool append_deferred(ConsoleState &m, const DeferredChange &change) { return m.deferred.try_push(change); }

void queue_parameter_change(ConsoleState &m, HostPort &host, int group, int track, int parameter, int value) {
    if (m.punch_in.load(std::memory_order_relaxed) &&
        append_deferred(m, DeferredChange{group, track, parameter, value}))
        return;
    host.set_parameter(group, track, parameter, value);
}

void flush_deferred(ConsoleState &m, HostPort &host) {
    // One flush takes at most `max_deferred` entries; later ones wait for the next flush.
    DeferredChange batch[max_deferred];
    int n = 0;
    while (n < max_deferred && m.deferred.try_pop(batch[n])) ++n;
    if (n == 0) return;

    // The drop rule, walking back from the newest entry: a Solo is skipped
    // when a Mode change of its kind (1 global, 2 track) comes later.
    bool skip[max_deferred] = {};
    // Indexed by group; is_mode_change lets through only 1 and 2. Tracks are not compared: Solo on
    // track 3 followed by Mute on track 5 drops the Solo.
    bool later_mode[3] = {};
    for (int i = n - 1; i >= 0; --i) {
        const DeferredChange &c = batch[i];
        if (!is_mode_change(c)) continue;
        if (c.value == mode_solo && later_mode[c.group]) skip[i] = true;
        later_mode[c.group] = true;
    }
    for (int i = 0; i < n; ++i)
        if (!skip[i]) host.set_parameter(batch[i].group, batch[i].track, batch[i].parameter, batch[i].value);
}

} // namespace corvane
