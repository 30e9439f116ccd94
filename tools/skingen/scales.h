// The numbers behind the engraved scales: where a fader gain or a meter
// level ends up on screen, computed with the console's own value laws and
// the window's integer placement formulas, so the marks sit exactly where
// the handle and the lit column will be.
#pragma once

namespace corvane::skingen {

// Fader gain in dB of a Level value (0..15000); master = the master law.
// Value 0 gives -1000 (silence).
double level_db(int value, bool master);
// Smallest Level value whose gain reaches `db`.
int level_for_db(double db, bool master);
// Handle offset in pixels below the top of the fader track for a value,
// as the window computes it (travel = track height - handle height - 1).
int fader_offset(int value, int maximum, int travel);
// Meter level (0..32768) of a peak `db` below full scale.
int meter_level_for_db(double db);
// Lit rows of a meter of `height` rows for a level.
int meter_lit_rows(int level, int height);

} // namespace corvane::skingen
