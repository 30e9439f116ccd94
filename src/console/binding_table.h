// The MIDI binding table, handed over between threads whole.
//
// MIDI control reads the table on whatever thread the host delivers MIDI on
// while the user-interface thread changes it (song load, the bind popup,
// the settings import). There are two tables: readers use the one that is
// published; a writer fills the other one (the spare), then publishes it by
// flipping `current`. The spare is written only once no reader is left in
// it, so a reader always sees a table that was published whole, and the
// reader takes no lock, allocates nothing and never waits.
//
// Reader (any thread): BindingTable::Reader, for the span of one message.
// It announces itself in the table's reader count, checks that the table is
// still the published one (else it steps back and takes the new one) and
// leaves when it goes out of scope.
//
// Writers: one at a time, the user-interface thread. update() copies the
// published table into the spare, lets the change edit the copy and
// publishes it; replace() starts the spare empty. Either waits (yielding)
// until the last reader of the spare has left it: at most the rest of one
// message. published() is the writer's own view of the table (no other
// thread changes it).
#pragma once

#include "console/strip_state.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace corvane {

constexpr int max_bindings = 2048;

class BindingTable {
public:
    struct Table {
        int32_t count = 0; // bindings in use, 0 to max_bindings
        MidiBinding entries[max_bindings];
    };

    // The published table for the span of one message.
    class Reader {
    public:
        explicit Reader(const BindingTable &bindings) : owner_(bindings) {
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

        const Table &table() const { return owner_.tables_[index_]; }

    private:
        const BindingTable &owner_;
        int32_t index_ = 0;
    };

    BindingTable() = default;
    BindingTable(const BindingTable &) = delete;
    BindingTable &operator=(const BindingTable &) = delete;

    // The writer's view of the published table.
    const Table &published() const { return tables_[current_.load(std::memory_order_relaxed)]; }

    // Publishes a copy of the published table after `change(Table &)` edited
    // it.
    template <class Change> void update(Change &&change) {
        Table &spare = wait_for_spare();
        const Table &now = published();
        spare.count = now.count;
        for (int32_t i = 0; i < now.count && i < max_bindings; ++i) spare.entries[i] = now.entries[i];
        change(spare);
        publish(spare);
    }

    // Publishes the table `fill(Table &)` writes into an empty one.
    template <class Fill> void replace(Fill &&fill) {
        Table &spare = wait_for_spare();
        spare.count = 0;
        fill(spare);
        publish(spare);
    }

private:
    Table &wait_for_spare() {
        const int32_t spare = 1 - current_.load(std::memory_order_relaxed);
        while (readers_[spare].load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
        return tables_[spare];
    }
    void publish(const Table &table) {
        current_.store(static_cast<int32_t>(&table - tables_), std::memory_order_seq_cst);
    }

    Table tables_[2];
    std::atomic<int32_t> current_{0};
    mutable std::atomic<int32_t> readers_[2] = {};
};

} // namespace corvane
