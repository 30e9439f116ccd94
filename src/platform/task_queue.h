// The bounded lock-free queue behind post_task: any thread may push (the
// audio thread too: no allocation, no lock), one thread runs the tasks.
// Both platform implementations keep one and differ only in how the task
// thread is woken. The ring itself is support/bounded_queue.h.
#pragma once

#include "platform/platform.h"
#include "support/bounded_queue.h"

namespace corvane::platform {

class TaskQueue {
public:
    // False when all cells are waiting.
    bool push(Task task, void *argument);
    // Runs every waiting task in order (the consuming thread only); a task
    // that throws does not stop the others. Returns how many ran.
    int run_all();
    bool empty() const;
    // Drops waiting tasks whose argument is `argument` (the consuming thread).
    void cancel(void *argument);

private:
    struct Posted {
        Task task = nullptr;
        void *argument = nullptr;
    };
    BoundedQueue<Posted, 256> ring_;
};

} // namespace corvane::platform
