// The shared machine list: loading "Gear\Machines.dll" once per process,
// offering and withdrawing each machine's channels, and the offer record.
#include "inputs/machine_list.h"

#include "host/abi/host_calls.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace corvane {

namespace {

// The library's entries are plain C calls.
using OfferFunction = int (*)(int one, void *object, OfferQueryFunction query, MachineHandle host_machine,
                              const MachineDescription *description, int zero);
using DeofferFunction = int (*)(int one, void *object);
using LockFunction = void (*)();

// "BuzzPath" is read with this limit for the list's path.
constexpr size_t list_path_limit = 260;

// Process-wide record of the loaded library. The reference count moves together with the holders
// list, so it equals the number of machines in that list, including machines that registered while
// the library could not be used.
struct MachineList {
    platform::ReentrantLock lock; // guards this record
    void *module = nullptr;
    OfferFunction offer = nullptr;
    DeofferFunction deoffer = nullptr;
    LockFunction lock_list = nullptr;
    LockFunction unlock_list = nullptr;
    void *get_list_index = nullptr;    // must be present, never called
    void *find_list_element = nullptr; // must be present, never called
    bool available = false;
    int references = 0;
    std::vector<const MachineInterface *> holders; // machines holding a reference
};

// Built on the first call; C++ makes that initialization safe even when two threads arrive
// together.
MachineList &machine_list() {
    static MachineList list;
    return list;
}

template <typename F> F entry(void *module, const char *name) {
    return reinterpret_cast<F>(platform::library_symbol(module, name));
}

// Reports through `available` only. A failed load still leaves the caller counted as a holder, so
// it is not tried again until the last holder has withdrawn and a new one comes.
void load(MachineList &l, HostFolderLookup host_folder) {
    try {
        std::string folder = host_folder(list_path_limit);
        if (folder.empty()) return; // no host folder: no list
        // The folder is joined as it stands, so it must already end with a separator.
        std::string path = folder + "Gear\\Machines.dll";
        l.module = platform::library_load(path.c_str());
    } catch (...) {
        return; // no memory for the path: no list
    }
    if (!l.module) return;
    l.offer = entry<OfferFunction>(l.module, "Offer");
    l.deoffer = entry<DeofferFunction>(l.module, "Deoffer");
    l.lock_list = entry<LockFunction>(l.module, "Lock");
    l.unlock_list = entry<LockFunction>(l.module, "Unlock");
    l.get_list_index = platform::library_symbol(l.module, "getListIndex");
    l.find_list_element = platform::library_symbol(l.module, "findListElement");
    // One missing entry is enough to keep the list unused; the module then stays loaded until
    // unload().
    l.available = l.offer && l.deoffer && l.lock_list && l.unlock_list && l.get_list_index && l.find_list_element;
}

void unload(MachineList &l) {
    platform::library_free(l.module);
    l.module = nullptr;
    l.offer = nullptr;
    l.deoffer = nullptr;
    l.lock_list = l.unlock_list = nullptr;
    l.get_list_index = l.find_list_element = nullptr;
    l.available = false;
}

// Machines are told apart by the address of their interface object, not by name.
bool holds(const MachineList &l, const MachineInterface &m) {
    return std::find(l.holders.begin(), l.holders.end(), &m) != l.holders.end();
}

} // namespace

void fill_offer_record(const ListedMachine &listed) {
    OfferRecord &o = listed.offer;
    ConsoleState &m = listed.console;
    o.zero = 0;
    std::memset(o.reserved, 0, sizeof o.reserved);
    std::snprintf(o.name, sizeof o.name, "%s", host::machine_name(listed.object, listed.host_machine));
    o.channel_count = offered_channels;
    std::memset(o.channel_names, 0, sizeof o.channel_names);
    // Aux channels take places 0-7 and groups 8-15, left before right. For k = 1, "Aux 2 L" is 2,
    // "Aux 2 R" is 3, "Group 2 L" is 10 and "Group 2 R" is 11.
    for (int k = 0; k < 4; ++k) {
        std::snprintf(o.channel_names[2 * k], offer_name_bytes, "Aux %d L", k + 1);
        std::snprintf(o.channel_names[2 * k + 1], offer_name_bytes, "Aux %d R", k + 1);
        o.table[2 * k] = m.aux_buffers[2 * k];
        o.table[2 * k + 1] = m.aux_buffers[2 * k + 1];
        std::snprintf(o.channel_names[8 + 2 * k], offer_name_bytes, "Group %d L", k + 1);
        std::snprintf(o.channel_names[9 + 2 * k], offer_name_bytes, "Group %d R", k + 1);
        o.table[8 + 2 * k] = m.group_out[k][0];
        o.table[9 + 2 * k] = m.group_out[k][1];
    }
    // The places past the offered channels have empty names but still get a valid pointer, the
    // first group's left output.
    for (int i = offered_channels; i < offer_channel_names; ++i) o.table[i] = m.group_out[0][0];
    // Points into this same record, so a bytewise copy of it would still refer to the original's
    // table.
    o.channel_table = o.table;
}

void machine_list_offer(const ListedMachine &m, HostFolderLookup host_folder) {
    fill_offer_record(m);
    MachineList &l = machine_list();
    platform::LockGuard guard(l.lock);
    if (holds(l, m.object)) return;
    try {
        // Registered before the count goes up, so a failed allocation leaves both unchanged.
        l.holders.push_back(&m.object);
    } catch (...) {
        return; // no memory: this machine stays unpublished
    }
    // Only the step from 0 to 1 loads the library; later machines share it.
    if (l.references++ == 0) load(l, host_folder);
    if (!l.available) return;
    const MachineDescription *description = host::machine_info(m.object, m.host_machine);
    l.lock_list();
    l.offer(1, &m.object, m.query, m.host_machine, description, 0);
    l.unlock_list();
}

// The order matters: Deoffer has to run while the library is still loaded, so the reference is
// dropped last.
void machine_list_withdraw(MachineInterface &object) {
    MachineList &l = machine_list();
    platform::LockGuard guard(l.lock);
    auto it = std::find(l.holders.begin(), l.holders.end(), &object);
    if (it == l.holders.end()) return;
    l.holders.erase(it);
    // A holder may never have been offered, when the library was unusable; its reference is
    // released all the same.
    if (l.available) {
        l.lock_list();
        l.deoffer(1, &object);
        l.unlock_list();
    }
    if (--l.references == 0) unload(l);
}

// Also counts holders whose load failed, so a value above 0 does not mean the list is available.
int machine_list_references() {
    MachineList &l = machine_list();
    platform::LockGuard guard(l.lock);
    return l.references;
}

bool machine_list_available() {
    MachineList &l = machine_list();
    platform::LockGuard guard(l.lock);
    return l.available;
}

} // namespace corvane
