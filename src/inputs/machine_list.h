// The shared machine list ("Gear\Machines.dll" beside the host): the console
// publishes its aux and group channels there for other machines.
//
// The library is loaded by the first machine that offers and unloaded when
// the last one withdraws (a reference count per process). Without it, or
// without any of its six entries, nothing is published and nothing is
// shown.
//
// Threads: user-interface thread (load_state and destroy). offer_query is
// called by other machines, on whatever thread they read the list.
#pragma once

#include "console/console_state.h"
#include "host/abi/abi.h"
#include "inputs/offer_record.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace corvane {

// The callback handed to Offer: for query 1 and a non-null `out`, stores the
// address of the machine's OfferRecord there and returns 1; otherwise -1.
// `object` is the machine object given to Offer (its machine interface).
using OfferQueryFunction = int32_t (*)(void *object, uint32_t query, void **out);
// The host's folder, read with a limit (host/host_paths.h): where the list
// is looked for.
using HostFolderLookup = std::string (*)(size_t limit);

// One machine as the list sees it: its machine interface (the object the
// list knows it by), the host's handle of it, its offer record, the console
// state whose channels the record points at, and its offer_query.
struct ListedMachine {
    MachineInterface &object;
    MachineHandle host_machine;
    OfferRecord &offer;
    ConsoleState &console;
    OfferQueryFunction query;
};

// Loads the list (once per process, from the folder `host_folder` names),
// fills the machine's offer record and offers it, bracketed by Lock/Unlock.
// Does nothing when the list is absent (the record is still filled). A
// second call for the same machine only fills the record again.
void machine_list_offer(const ListedMachine &machine, HostFolderLookup host_folder);
// Withdraws the offer (Lock, Deoffer, Unlock) and releases the library. A
// machine that never offered withdraws nothing.
void machine_list_withdraw(MachineInterface &object);

// Fills the offer record: the host's name of the machine, 16 channels
// ("Aux 1 L" ... "Group 4 R") pointing at the aux buffers and group outputs.
void fill_offer_record(const ListedMachine &machine);

// Process-wide state, for tests: machines holding the library, and whether
// it loaded with all six entries.
int machine_list_references();
bool machine_list_available();

} // namespace corvane
