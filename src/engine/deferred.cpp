#include "engine/deferred.h"

#include "console/parameters.h"

namespace corvane {
namespace {

static_assert((max_deferred & (max_deferred - 1)) == 0, "the ring size divides 2^32");
constexpr uint32_t cell_mask = max_deferred - 1;

// Marks, relative to the lap base (position with the cell bits cleared):
// base: free for this lap; base + 1: written; base + max_deferred: sent,
// which is the next lap's "free". Positions wrap at 2^32 and so do marks.
inline uint32_t lap_base(uint32_t position) { return position & ~cell_mask; }

} // namespace

bool is_mode_change(const DeferredChange &c) {
    if (c.group == 2) return c.parameter == track_mode;
    if (c.group != 1) return false;
    for (int g = 1; g <= group_count; ++g)
        if (c.parameter == global_index(g, group_mode)) return true;
    return false;
}

bool append_deferred(ConsoleState &m, const DeferredChange &change) {
    uint32_t pos = m.deferred_tail.load(std::memory_order_relaxed);
    for (;;) {
        std::atomic<uint32_t> &mark = m.deferred_marks[pos & cell_mask];
        int32_t diff = static_cast<int32_t>(mark.load(std::memory_order_acquire) - lap_base(pos));
        if (diff == 0) {
            if (m.deferred_tail.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) break;
        } else if (diff < 0) {
            return false; // the cell still holds an entry of the previous lap: full
        } else {
            pos = m.deferred_tail.load(std::memory_order_relaxed); // another producer got there first
        }
    }
    // Counted before it is published, so the tick never counts below zero.
    m.deferred_count.fetch_add(1, std::memory_order_relaxed);
    m.deferred[pos & cell_mask] = change;
    m.deferred_marks[pos & cell_mask].store(lap_base(pos) + 1, std::memory_order_release);
    return true;
}

void queue_parameter_change(ConsoleState &m, HostPort &host, int group, int track, int parameter, int value) {
    if (m.punch_in.load(std::memory_order_relaxed) &&
        append_deferred(m, DeferredChange{group, track, parameter, value}))
        return;
    host.set_parameter(group, track, parameter, value);
}

void flush_deferred(ConsoleState &m, HostPort &host) {
    DeferredChange batch[max_deferred];
    int n = 0;
    while (n < max_deferred) {
        const uint32_t pos = m.deferred_head;
        std::atomic<uint32_t> &mark = m.deferred_marks[pos & cell_mask];
        if (mark.load(std::memory_order_acquire) != lap_base(pos) + 1) break; // empty, or still being written
        batch[n++] = m.deferred[pos & cell_mask];
        mark.store(lap_base(pos) + max_deferred, std::memory_order_release);
        m.deferred_head = pos + 1;
    }
    if (n == 0) return;
    m.deferred_count.fetch_sub(n, std::memory_order_relaxed);

    // The drop rule, walking back from the newest entry: a Solo is skipped
    // when a Mode change of its kind (1 global, 2 track) comes later.
    bool skip[max_deferred] = {};
    bool later_mode[3] = {};
    for (int i = n - 1; i >= 0; --i) {
        const DeferredChange &c = batch[i];
        if (!is_mode_change(c)) continue;
        if (c.value == mode_solo && later_mode[c.group]) skip[i] = true;
        later_mode[c.group] = true;
    }
    for (int i = 0; i < n; ++i)
        if (!skip[i])
            host.set_parameter(batch[i].group, batch[i].track, batch[i].parameter, batch[i].value);
}

} // namespace corvane
