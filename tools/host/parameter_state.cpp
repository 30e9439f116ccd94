/*
 * Holds the current value of every parameter and a queue of values for the next row, and writes
 * both into the machine's byte blocks. Values come in through enter and go out through write_row,
 * which first lays down a base value for each field and then the queued entries over it. Track
 * values sit in one flat vector, track after track.
 */
#include "parameter_state.h"

namespace corvane::hostprog {

// Low byte first, whatever the host's own byte order: 0x1234 becomes 0x34, 0x12. A field that is
// not a word takes only the low 8 bits.
void write_field(uint8_t *block, const ParameterInfo &p, int value) {
    uint8_t *at = block + p.offset;
    at[0] = static_cast<uint8_t>(value & 0xff);
    if (p.kind == kind_word) at[1] = static_cast<uint8_t>((value >> 8) & 0xff);
}

int read_field(const uint8_t *block, const ParameterInfo &p) {
    const uint8_t *at = block + p.offset;
    return p.kind == kind_word ? at[0] | (at[1] << 8) : at[0];
}

// The description is kept by reference, so it must outlive this object and keep its parameter
// counts, which size the vectors and give the track stride.
ParameterState::ParameterState(const DescriptionView &description) : description_(description) {
    for (const ParameterInfo &p : description.globals) global_current_.push_back(p.default_value);
    for (int t = 0; t < description.max_tracks; ++t)
        for (const ParameterInfo &p : description.tracks) track_current_.push_back(p.default_value);
}

void ParameterState::enter(const ParameterAddress &a, int value) {
    const ParameterInfo &p = description_.info(a);
    // Nonzero flags mark a state parameter. Others are only queued, so current() keeps returning
    // their default.
    if (p.flags != 0) {
        if (a.group == Group::global)
            global_current_[a.parameter] = value;
        else
            track_current_[a.track * description_.tracks.size() + a.parameter] = value;
    }
    row_.push_back(Entry{a, value});
}

int ParameterState::current(const ParameterAddress &a) const {
    if (a.group == Group::global) return global_current_[a.parameter];
    return track_current_[a.track * description_.tracks.size() + a.parameter];
}

void ParameterState::write_row(uint8_t *global_block, uint8_t *track_blocks, int track_count, bool full_state) {
    const int stride = description_.track_block_bytes;
    auto base = [&](const ParameterInfo &p, Group g, int track) {
        return full_state && p.flags != 0 ? current(ParameterAddress{g, track, p.index}) : p.no_value;
    };
    if (global_block)
        for (const ParameterInfo &p : description_.globals) write_field(global_block, p, base(p, Group::global, 0));
    if (track_blocks)
        for (int t = 0; t < track_count && t < description_.max_tracks; ++t)
            for (const ParameterInfo &p : description_.tracks)
                write_field(track_blocks + t * stride, p, base(p, Group::track, t));
    // Entries go over the base values in the order they were entered, which is what lets a later
    // one win. Global entries without a global block are discarded uncounted; track entries
    // without track blocks count as dropped.
    for (const Entry &e : row_) {
        const ParameterInfo &p = description_.info(e.address);
        if (e.address.group == Group::global) {
            if (global_block) write_field(global_block, p, e.value);
        } else if (e.address.track < track_count && track_blocks) {
            write_field(track_blocks + e.address.track * stride, p, e.value);
        } else {
            ++dropped_;
        }
    }
    row_.clear();
}

} // namespace corvane::hostprog
