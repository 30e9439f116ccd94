// The input list's storage and its song-data form: growing and shrinking the
// record storage in steps of 32 places, finding a record by machine name,
// and reading and writing the saved list (marker 1000, a count, 76-byte
// records, little-endian, field by field).
//
// Threads: user-interface thread (init, save, the connection operations).
#pragma once

#include "inputs/multi_input.h"

#include <cstdint>

namespace corvane {

// Places in use or waiting: the in-use records and the restored ones that no
// add_input has adopted yet. Moves and reallocations keep all of them.
inline int32_t held_records(const MultiInputState &s) { return s.record_count + s.pending; }

// Replaces the storage by `places` fresh records (0 releases it), keeping
// the held records. False (storage unchanged) when memory is short or the
// held records would not fit.
bool reallocate_records(MultiInputState &s, int32_t places);

// Index of the first in-use record whose source_name equals `name` ignoring
// ASCII letter case, or -1.
int32_t find_record(const MultiInputState &s, const char *name);

// Copies `text` into a record name, cut to 63 characters, NUL-terminated.
void set_source_name(InputRecord &r, const char *text);

// Reads the saved input list at the current position of `input` into `s`
// (restored records become pending). A count below 1 or above
// max_saved_records restores nothing; the marker and count stay consumed.
void read_input_list(DataInput &input, MultiInputState &s);
// Writes marker, count and the in-use records.
void write_input_list(DataOutput &output, const MultiInputState *s);

int32_t read_int32(DataInput &input);
void write_int32(DataOutput &output, int32_t value);

} // namespace corvane
