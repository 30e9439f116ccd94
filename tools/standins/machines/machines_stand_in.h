// The shared machine-list stand-in's own interface, for tests that load it.
//
// Besides the six entries of the host's list library (Offer, Deoffer, Lock,
// Unlock, getListIndex, findListElement; plain C calls) the stand-in
// exports:
//   MS_StandInCalls()  the log of every call since load or the last reset
//   MS_StandInReset()  forget the log and every offer
//   MS_StandInOffers() how many machines are offered now
//   MS_StandInQuery(i, query, out)  calls the query callback that offer i
//                      (in offer order) came with, for its object; returns
//                      the callback's result, or -2 when there is no offer i
// The variant built with MACHINES_STAND_IN_WITHOUT_FIND_LIST_ELEMENT lacks
// findListElement (a library the console must not use).
//
// Threads: whichever thread calls; the console calls from its
// user-interface thread.
#pragma once

#include <stdint.h>

#define MACHINES_STAND_IN_MAX_CALLS 1024

struct MachinesStandInCall {
    char entry[20];           // "Offer", "Deoffer", "Lock", "Unlock", "getListIndex", "findListElement"
    int32_t lock_depth;       // Lock calls not yet matched by Unlock when this call began
    int32_t first;            // Offer, Deoffer: the first argument; others 0
    int32_t last;             // Offer: the last argument; others 0
    void *object;             // Offer, Deoffer: the machine object
    void *host_machine;       // Offer: the host handle passed
    int32_t description_type; // Offer: first field of the description; -1 when null
};

struct MachinesStandInLog {
    int32_t count;    // calls recorded in `calls`
    int32_t overflow; // calls beyond the capacity, counted only
    struct MachinesStandInCall calls[MACHINES_STAND_IN_MAX_CALLS];
};

typedef int32_t (*MachinesOfferQuery)(void *object, uint32_t query, void **out);

typedef const struct MachinesStandInLog *(*MachinesStandInCallsFunction)(void);
typedef void (*MachinesStandInResetFunction)(void);
typedef int32_t (*MachinesStandInOffersFunction)(void);
typedef int32_t (*MachinesStandInQueryFunction)(int32_t offer_index, uint32_t query, void **out);
