#include "platform/task_queue.h"

namespace corvane::platform {

TaskQueue::TaskQueue() {
    for (unsigned i = 0; i < cell_count; ++i) cells_[i].sequence.store(i, std::memory_order_relaxed);
}

bool TaskQueue::push(Task task, void *argument) {
    unsigned pos = head_.load(std::memory_order_relaxed);
    for (;;) {
        Cell &cell = cells_[pos % cell_count];
        unsigned sequence = cell.sequence.load(std::memory_order_acquire);
        int diff = static_cast<int>(sequence - pos);
        if (diff == 0) {
            if (head_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                cell.task.store(task, std::memory_order_relaxed);
                cell.argument.store(argument, std::memory_order_relaxed);
                cell.sequence.store(pos + 1, std::memory_order_release);
                return true;
            }
        } else if (diff < 0) {
            return false; // full
        } else {
            pos = head_.load(std::memory_order_relaxed);
        }
    }
}

int TaskQueue::run_all() {
    int ran = 0;
    for (;;) {
        unsigned pos = tail_.load(std::memory_order_relaxed);
        Cell &cell = cells_[pos % cell_count];
        if (cell.sequence.load(std::memory_order_acquire) != pos + 1) break;
        Task task = cell.task.load(std::memory_order_relaxed);
        void *argument = cell.argument.load(std::memory_order_relaxed);
        tail_.store(pos + 1, std::memory_order_relaxed);
        cell.sequence.store(pos + cell_count, std::memory_order_release);
        if (task) {
            try {
                task(argument);
            } catch (...) { // a failing task must not end the message loop
            }
            ++ran;
        }
    }
    return ran;
}

bool TaskQueue::empty() const {
    unsigned pos = tail_.load(std::memory_order_relaxed);
    return cells_[pos % cell_count].sequence.load(std::memory_order_acquire) != pos + 1;
}

void TaskQueue::cancel(void *argument) {
    unsigned head = head_.load(std::memory_order_acquire);
    for (unsigned pos = tail_.load(std::memory_order_relaxed); pos != head; ++pos) {
        Cell &cell = cells_[pos % cell_count];
        if (cell.sequence.load(std::memory_order_acquire) == pos + 1 &&
            cell.argument.load(std::memory_order_relaxed) == argument)
            cell.task.store(nullptr, std::memory_order_relaxed);
    }
}

} // namespace corvane::platform
