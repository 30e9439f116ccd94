// The bounded lock-free ring behind post_task: any thread may push (the audio
// thread too: no allocation, no lock), one thread runs the tasks. One
// sequence number per cell: a cell is free for position p when its sequence
// is p, filled when it is p + 1. Both platform implementations keep one and
// differ only in how the task thread is woken.
#pragma once

#include "platform/platform.h"

#include <atomic>

namespace corvane::platform {

class TaskQueue {
public:
    TaskQueue();
    // False when all cells are waiting.
    bool push(Task task, void *argument);
    // Runs every filled cell in order (the consuming thread only); a task
    // that throws does not stop the others. Returns how many ran.
    int run_all();
    bool empty() const;
    // Drops waiting tasks whose argument is `argument` (the consuming thread).
    void cancel(void *argument);

private:
    static constexpr unsigned cell_count = 256;
    struct Cell {
        std::atomic<unsigned> sequence{0};
        std::atomic<Task> task{nullptr};
        std::atomic<void *> argument{nullptr};
    };
    Cell cells_[cell_count];
    std::atomic<unsigned> head_{0}; // next position to fill (any thread)
    std::atomic<unsigned> tail_{0}; // next position to run (task thread)
};

} // namespace corvane::platform
