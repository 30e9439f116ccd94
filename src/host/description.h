// The machine's description record as the host reads it through GetInfo:
// the console's parameter table (console/parameters.h) as the host's
// parameter descriptors, and the command list.
//
// Threads: the description is read by the host's user-interface thread; the
// minimum track count is replaced once at library load, before that.
#pragma once

#include "console/parameters.h"
#include "host/abi/abi.h"

namespace corvane {

// The static description; GetInfo returns its address.
MachineDescription &machine_description();

// The command list shown in the host's menu, joined by line feeds.
extern const char *const command_list;

} // namespace corvane
