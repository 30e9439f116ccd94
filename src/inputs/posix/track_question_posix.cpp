// The deferred track question natively: a task posted to the
// user-interface thread, run by platform::run_posted_tasks() (the stand-in
// of the message loop that tests and corvane-host drive).
#include "inputs/connections.h"

#include "platform/platform.h"

namespace corvane {

namespace {

void ask(void *state) { answer_track_question(static_cast<MultiInputState *>(state)); }

} // namespace

bool post_track_question(MultiInputState *state) { return platform::post_task(ask, state); }

void withdraw_track_questions(MultiInputState *state) { platform::cancel_posted_tasks(state); }

} // namespace corvane
