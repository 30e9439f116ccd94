// The host's own parameter state, as a pattern editor keeps it: the current
// value of every state parameter, and the values entered for the next row
// (by the script, the command line, or the machine through set_parameter).
// Before each tick `write_row` fills the machine's value blocks: every
// field's no-value first (on the first tick every state parameter's current
// value), then the values entered for this row.
//
// Threads: the host's one thread (set_parameter calls arrive on it too).
#pragma once

#include "description_view.h"

#include <cstdint>
#include <vector>

namespace corvane::hostprog {

class ParameterState {
public:
    explicit ParameterState(const DescriptionView &description);

    // Enters `value` for the next row and, for a state parameter, as the
    // current value. Later entries of the same field win.
    void enter(const ParameterAddress &address, int value);
    // Current value (the default until something was entered).
    int current(const ParameterAddress &address) const;
    // Values entered since the last write_row.
    size_t pending() const { return row_.size(); }

    // Writes no-values into the global block and into the blocks of tracks
    // 0..track_count-1, then the entered values; clears the row. Values for
    // tracks at or beyond track_count are dropped (counted in `dropped`).
    // With `full_state` (the first tick after creation, as a tracker plays
    // it) every state parameter starts from its current value instead of its
    // no-value; event parameters still start from their no-value.
    void write_row(uint8_t *global_block, uint8_t *track_blocks, int track_count, bool full_state = false);
    int dropped() const { return dropped_; }

private:
    struct Entry {
        ParameterAddress address;
        int value;
    };
    const DescriptionView &description_;
    std::vector<int> global_current_;
    std::vector<int> track_current_; // max_tracks x track parameters
    std::vector<Entry> row_;
    int dropped_ = 0;
};

// Little-endian field writer and reader for a value block.
void write_field(uint8_t *block, const ParameterInfo &p, int value);
int read_field(const uint8_t *block, const ParameterInfo &p);

} // namespace corvane::hostprog
