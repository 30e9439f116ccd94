// A value handed over between threads whole, the way the binding table is
// (binding_table.h): two copies, readers use the published one, a writer
// fills the other one (the spare) and publishes it by flipping `current`.
// The spare is written only once no reader is left in it, so a reader
// always sees a value that was published whole, even when it is preempted
// in the middle of its copy while the writer publishes twice: the reader
// takes no lock, allocates nothing and never waits.
//
// Reader (any thread, the audio thread included): HandOver::Reader, for
// the span of one use. It announces itself in the copy's reader count,
// checks that the copy is still the published one (else it steps back and
// takes the new one) and leaves when it goes out of scope.
//
// Writers: one at a time, the user-interface thread. publish() lets `fill`
// write the whole spare, then publishes it; it waits (yielding) until the
// last reader of the spare has left it: at most the rest of one use.
// published() is the writer's own view.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace corvane {

template <class T> class HandOver {
public:
    class Reader {
    public:
        explicit Reader(const HandOver &owner) : owner_(owner) {
            for (;;) {
                index_ = owner_.current_.load(std::memory_order_seq_cst);
                owner_.readers_[index_].fetch_add(1, std::memory_order_seq_cst);
                // Still the published one: no writer fills it while the count
                // holds it. Otherwise a writer flipped meanwhile: take the new
                // one.
                if (owner_.current_.load(std::memory_order_seq_cst) == index_) return;
                owner_.readers_[index_].fetch_sub(1, std::memory_order_seq_cst);
            }
        }
        ~Reader() { owner_.readers_[index_].fetch_sub(1, std::memory_order_seq_cst); }
        Reader(const Reader &) = delete;
        Reader &operator=(const Reader &) = delete;

        const T &value() const { return owner_.values_[index_]; }

    private:
        const HandOver &owner_;
        int32_t index_ = 0;
    };

    HandOver() = default;
    HandOver(const HandOver &) = delete;
    HandOver &operator=(const HandOver &) = delete;

    // The writer's view of the published value.
    const T &published() const { return values_[current_.load(std::memory_order_relaxed)]; }

    // Publishes the value `fill(T &)` writes into the spare (which holds the
    // value published before the last one).
    template <class Fill> void publish(Fill &&fill) {
        const int32_t spare = 1 - current_.load(std::memory_order_relaxed);
        while (readers_[spare].load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
        fill(values_[spare]);
        current_.store(spare, std::memory_order_seq_cst);
    }

private:
    T values_[2] = {};
    std::atomic<int32_t> current_{0};
    mutable std::atomic<int32_t> readers_[2] = {};
};

} // namespace corvane
