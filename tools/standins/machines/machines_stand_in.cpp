// A stand-in of the host's shared machine list ("Gear\Machines.dll"): keeps
// the offered machines and records every call (see machines_stand_in.h).
#include "machines_stand_in.h"

#include <cstring>
#include <mutex>

#if defined(_WIN32)
#define STAND_IN_EXPORT extern "C" __declspec(dllexport)
#else
#define STAND_IN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

constexpr int max_offers = 256;

struct Offered {
    void *object;
    MachinesOfferQuery query;
};

struct ListState {
    // Recursive, so a thread that holds the list through Lock can still call Offer, Deoffer or the
    // query entries without blocking on itself.
    std::recursive_mutex mutex;
    MachinesStandInLog log{};
    int depth = 0;
    Offered offers[max_offers] = {};
    int offer_count = 0;
};

ListState &state() {
    static ListState s;
    return s;
}

// Call with the mutex held: it changes the shared log and returns a reference that the caller goes
// on filling in. Once the log is full, that reference is to a scratch record, so callers need no
// check of their own.
MachinesStandInCall &record(const char *entry) {
    static MachinesStandInCall spill;
    ListState &s = state();
    MachinesStandInCall *c = &spill;
    if (s.log.count < MACHINES_STAND_IN_MAX_CALLS)
        c = &s.log.calls[s.log.count++];
    else
        ++s.log.overflow;
    // Clears what an earlier overflowing call left in the scratch record, and leaves the name
    // terminated after the bounded copy below.
    std::memset(c, 0, sizeof *c);
    std::strncpy(c->entry, entry, sizeof c->entry - 1);
    c->lock_depth = s.depth;
    return *c;
}

} // namespace

STAND_IN_EXPORT int Offer(int first, void *object, MachinesOfferQuery query, void *host_machine,
                          const void *description, int last) {
    ListState &s = state();
    std::lock_guard<std::recursive_mutex> guard(s.mutex);
    MachinesStandInCall &c = record("Offer");
    c.first = first;
    c.last = last;
    c.object = object;
    c.host_machine = host_machine;
    int32_t type = -1;
    // Reads only the leading four bytes, with no demand on the pointer's alignment.
    if (description) std::memcpy(&type, description, sizeof type);
    c.description_type = type;
    if (s.offer_count < max_offers) s.offers[s.offer_count++] = Offered{object, query};
    return 0;
}

STAND_IN_EXPORT int Deoffer(int first, void *object) {
    ListState &s = state();
    std::lock_guard<std::recursive_mutex> guard(s.mutex);
    MachinesStandInCall &c = record("Deoffer");
    c.first = first;
    c.object = object;
    for (int i = 0; i < s.offer_count; ++i)
        if (s.offers[i].object == object) {
            // Closes the gap so offer order holds: removing B from A, B, C moves C to index 1 and
            // leaves a count of 2. Only the first match goes; a second offer of the same object
            // stays.
            for (int j = i; j + 1 < s.offer_count; ++j) s.offers[j] = s.offers[j + 1];
            --s.offer_count;
            return 0;
        }
    return -1;
}

STAND_IN_EXPORT void Lock() {
    ListState &s = state();
    s.mutex.lock(); // held until Unlock, as the real list's lock would be
    // Recorded before the depth rises: two nested Lock calls log depths 0 and 1, and the first
    // Unlock after them logs 2.
    record("Lock");
    ++s.depth;
}

STAND_IN_EXPORT void Unlock() {
    ListState &s = state();
    record("Unlock");
    // An unmatched Unlock is logged but must not release a mutex that no Lock took.
    if (s.depth > 0) {
        --s.depth;
        s.mutex.unlock();
    }
}

STAND_IN_EXPORT int getListIndex() {
    std::lock_guard<std::recursive_mutex> guard(state().mutex);
    record("getListIndex");
    return -1;
}

#if !defined(MACHINES_STAND_IN_WITHOUT_FIND_LIST_ELEMENT)
STAND_IN_EXPORT void *findListElement() {
    std::lock_guard<std::recursive_mutex> guard(state().mutex);
    record("findListElement");
    return nullptr;
}
#endif

// Returns the live log, not a snapshot: later calls and a reset change what the pointer shows.
STAND_IN_EXPORT const MachinesStandInLog *MS_StandInCalls() { return &state().log; }

STAND_IN_EXPORT void MS_StandInReset() {
    ListState &s = state();
    std::lock_guard<std::recursive_mutex> guard(s.mutex);
    std::memset(&s.log, 0, sizeof s.log);
    // The lock depth is kept, so a Lock taken before the reset can still be matched by its Unlock.
    s.offer_count = 0;
}

STAND_IN_EXPORT int32_t MS_StandInOffers() {
    ListState &s = state();
    std::lock_guard<std::recursive_mutex> guard(s.mutex);
    return s.offer_count;
}

STAND_IN_EXPORT int32_t MS_StandInQuery(int32_t offer_index, uint32_t query, void **out) {
    ListState &s = state();
    Offered o{};
    {
        // Held only while the offer is copied, so this guard is released before the callback runs.
        std::lock_guard<std::recursive_mutex> guard(s.mutex);
        if (offer_index < 0 || offer_index >= s.offer_count) return -2;
        o = s.offers[offer_index];
    }
    return o.query ? o.query(o.object, query, out) : -2;
}
