// The level the console sent to each aux-bus channel, read from the aux-bus
// stand-in (tools/standins/auxbus) when the install folder holds it: the
// machine loads "<BuzzPath>\auxbus.dll", the host opens the same file, gets
// the same loaded library and reads what reached each channel.
//
// Threads: the host's one thread, after the render.
#pragma once

#include <string>

namespace corvane::hostprog {

// Summary rows "aux channel 1 (corvane_1L)  peak ... rms ..." for every
// channel the console sent to; a note when the stand-in saw no send; empty
// when `library_path` is not the stand-in.
std::string aux_send_rows(const std::string &library_path);

} // namespace corvane::hostprog
