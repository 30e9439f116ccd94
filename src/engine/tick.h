// Parameter application: once per tick the host has written the current
// row's values into the value blocks; run_tick turns every field that is
// not its no-value into ramp targets, routing, modes, solo states, mute
// fades and record/play requests, lets the window mirror them and, at the
// punch-in loop point, sends the held changes. Also the track-count change.
//
// Threads: run_tick on the audio thread. change_track_count on the
// user-interface thread; the host never runs it during a tick or a work
// call.
#pragma once

#include "console/console_state.h"
#include "console/host_port.h"
#include "console/window_feed.h"
#include "host/abi/abi.h"

namespace corvane {

// One tick with the host's timing record (null: the timing stays as it
// was). `window` is null without a window.
void run_tick(ConsoleState &console, HostPort &host, WindowFeed *window, const TimingRecord *timing);

// The track count becomes `count` limited to the description's range 2-64,
// which it returns. When the count was known before and the host knows this
// machine (`host_known`), added tracks get every track parameter's default
// entered through the host.
int change_track_count(ConsoleState &console, HostPort &host, bool host_known, int count);

} // namespace corvane
