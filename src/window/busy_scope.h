// Raises the window's `busy` count for a scope: meter feeding and the meter
// refresh pause while any pass or change holds it. Several threads hold it
// at once (the refresh thread's passes, the window thread's resizes), so it
// is a count, not a flag.
#pragma once

#include <atomic>
#include <cstdint>

namespace corvane {

class BusyScope {
public:
    explicit BusyScope(std::atomic<int32_t> &busy) : busy_(busy) { busy_.fetch_add(1, std::memory_order_acq_rel); }
    ~BusyScope() { busy_.fetch_sub(1, std::memory_order_acq_rel); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    std::atomic<int32_t> &busy_;
};

} // namespace corvane
