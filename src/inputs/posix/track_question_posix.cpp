// The deferred track question natively: a task posted to the
// user-interface thread, run by platform::run_posted_tasks() (the stand-in
// of the message loop that tests and corvane-host drive).
#include "inputs/connections.h"

#include "platform/platform.h"

namespace corvane {

namespace {

void ask(void *extension) { answer_track_question(static_cast<ExtendedInterface *>(extension)); }

} // namespace

bool post_track_question(ExtendedInterface *extension) { return platform::post_task(ask, extension); }

void withdraw_track_questions(ExtendedInterface *extension) { platform::cancel_posted_tasks(extension); }

} // namespace corvane
