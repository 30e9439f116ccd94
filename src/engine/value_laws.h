// The laws that turn a raw host parameter value into the engine's number:
// linear gains, pan position, EQ step gains, distortion amount. All in
// double precision. tick applies them to the ramps and describe_value shows
// the same numbers in decibels, so the texts always match what is heard.
//
// Raw values are those of the parameter table (Level and Master 0-15000,
// Aux 0-32768, Pan/EQ/Gain/Distortion 0-128); the laws are total over 0-65535
// and give finite numbers there.
//
// Threads: pure functions, any thread.
#pragma once

namespace corvane {

// Master fader: 0 is silence, 10000 unity, 15000 +24 dB.
double master_gain(int v);
// Level of a track or group: 0 silence, 10000 unity, 15000 +6.02 dB
// ((sqrt 2 - 1) / 50 per step above unity, squared).
double level_gain(int v);
// Aux send: 0 silence, 24576 unity, 32768 about +7.21 dB.
double aux_gain(int v);
// Pan position 0 (left) to 1 (right); 64 is 0.5.
double pan_position(int v);
// EqLo, EqMid, EqHi and Gain: 0.5 dB per step around 64.
double eq_step_gain(int v);
// Distortion amount; 0 means none, 128 gives 1/32768.
double distortion_amount(int v);

// 20 log10 of a gain (minus infinity for 0).
double gain_to_db(double gain);

} // namespace corvane
