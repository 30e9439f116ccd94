// A bounded lock-free queue of N cells with any number of producers and one
// consumer: the posted-task ring of the platform layer and the console's
// deferred parameter changes.
//
// One sequence number per cell: a cell is free for position p when its
// sequence is p, filled when it is p + 1, and free for the next lap (p + N)
// once the consumer took it. A producer claims a position by
// compare-and-swap, writes the value and publishes it (release); the
// consumer takes values in position order and stops at a position that is
// claimed but not yet written (it is taken by a later pop). Positions wrap
// at 2^32 and so do sequences (N divides 2^32).
//
// pending() counts positions claimed and not yet taken: a producer counts
// its value before publishing it, so the count never goes below zero.
//
// Threads: try_push from any thread, never blocking, no allocation (the
// audio thread pushes); try_pop, empty and for_each_waiting on the one
// consumer thread; pending from any thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace corvane {

template <class T, uint32_t N> class BoundedQueue {
    static_assert(N > 0 && (N & (N - 1)) == 0, "the ring size divides 2^32");

public:
    BoundedQueue() {
        for (uint32_t i = 0; i < N; ++i) cells_[i].sequence.store(i, std::memory_order_relaxed);
    }
    BoundedQueue(const BoundedQueue &) = delete;
    BoundedQueue &operator=(const BoundedQueue &) = delete;

    // False when every cell holds a value not yet taken.
    bool try_push(const T &value) {
        uint32_t pos = head_.load(std::memory_order_relaxed);
        for (;;) {
            Cell &cell = cells_[pos & mask];
            const int32_t diff = static_cast<int32_t>(cell.sequence.load(std::memory_order_acquire) - pos);
            if (diff == 0) {
                if (head_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) break;
            } else if (diff < 0) {
                return false; // the cell still holds a value of the previous lap: full
            } else {
                pos = head_.load(std::memory_order_relaxed); // another producer got there first
            }
        }
        pending_.fetch_add(1, std::memory_order_relaxed);
        Cell &cell = cells_[pos & mask];
        cell.value = value;
        cell.sequence.store(pos + 1, std::memory_order_release);
        return true;
    }

    // The next value into `out`; false when there is none yet.
    bool try_pop(T &out) {
        const uint32_t pos = tail_.load(std::memory_order_relaxed);
        Cell &cell = cells_[pos & mask];
        if (cell.sequence.load(std::memory_order_acquire) != pos + 1) return false; // empty, or being written
        out = cell.value;
        tail_.store(pos + 1, std::memory_order_relaxed);
        cell.sequence.store(pos + N, std::memory_order_release);
        pending_.fetch_sub(1, std::memory_order_relaxed);
        return true;
    }

    // True when the next position holds no published value.
    bool empty() const {
        const uint32_t pos = tail_.load(std::memory_order_relaxed);
        return cells_[pos & mask].sequence.load(std::memory_order_acquire) != pos + 1;
    }

    // Calls f(T &) for every published value still waiting, in order; f may
    // change it (the producers are done with it).
    template <class F> void for_each_waiting(F &&f) {
        const uint32_t head = head_.load(std::memory_order_acquire);
        for (uint32_t pos = tail_.load(std::memory_order_relaxed); pos != head; ++pos) {
            Cell &cell = cells_[pos & mask];
            if (cell.sequence.load(std::memory_order_acquire) == pos + 1) f(cell.value);
        }
    }

    // Values claimed and not yet taken (a snapshot).
    int32_t pending() const { return pending_.load(std::memory_order_relaxed); }

private:
    static constexpr uint32_t mask = N - 1;
    struct Cell {
        std::atomic<uint32_t> sequence{0};
        T value{};
    };
    Cell cells_[N];
    std::atomic<uint32_t> head_{0}; // next position to claim (producers)
    std::atomic<uint32_t> tail_{0}; // next position to take (the consumer)
    std::atomic<int32_t> pending_{0};
};

} // namespace corvane
