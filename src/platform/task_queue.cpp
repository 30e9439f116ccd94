#include "platform/task_queue.h"

namespace corvane::platform {

bool TaskQueue::push(Task task, void *argument) { return ring_.try_push(Posted{task, argument}); }

int TaskQueue::run_all() {
    int ran = 0;
    Posted posted;
    // Each task's cell is free before the task runs, so a task may post.
    while (ring_.try_pop(posted)) {
        if (!posted.task) continue; // cancelled
        try {
            posted.task(posted.argument);
        } catch (...) { // a failing task must not end the message loop
        }
        ++ran;
    }
    return ran;
}

bool TaskQueue::empty() const { return ring_.empty(); }

void TaskQueue::cancel(void *argument) {
    ring_.for_each_waiting([argument](Posted &p) {
        if (p.argument == argument) p.task = nullptr;
    });
}

} // namespace corvane::platform
