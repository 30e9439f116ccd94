// Parameter values in words: decibels, hertz, pan positions, mode names.
//
// `parameter` is the combined index (0-52 global, 53-69 track), `value` the
// raw value. The decibel texts come from the same laws that tick applies
// (value_laws.h). Null means "no description" (track Distortion 68, track
// Marker 69, negative indices and indices above 69): the host then shows
// the number.
//
// The machine's describe_value (host slot 14) writes into one shared
// 16-byte buffer, valid until the next call: the host's user-interface
// thread is its only caller. Other threads (the window's tooltips) call
// describe_parameter_value with a 16-byte buffer of their own.
#pragma once

namespace corvane {

constexpr int value_text_bytes = 16; // at most 15 characters

// Writes a formatted text into `buffer` (value_text_bytes) and returns it,
// or returns a constant text, or null. An AuxMode value other than 0 and 1
// returns `buffer` as it is.
const char *describe_parameter_value(int parameter, int value, char *buffer);

} // namespace corvane
