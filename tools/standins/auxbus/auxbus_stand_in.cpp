// A stand-in of the host's aux-bus library that records every call
// (auxbus_stand_in.h). Its own declarations of the four entries: plain C
// calls with the arguments the console passes.
#include "auxbus_stand_in.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
// C linkage keeps the names unmangled, so each entry can be looked up by its plain name.
#define STAND_IN_EXPORT extern "C" __declspec(dllexport)
#else
#define STAND_IN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

using Dropped = void (*)(void *connection);

namespace {

AuxBusStandInLog call_log;
// Keeps counting after the log is full, whereas call_log.count stops at the capacity.
std::atomic<int32_t> next_call{0};

int32_t pick = -1;
// A separate flag, because -1 is itself a pick a test may set.
bool pick_set = false;
int editor_calls = 0; // AB_ShowEditor calls so far: the index into a pick list

// Connections the bus knows (made by AB_ShowEditor with a channel, or by
// AB_ConnectInput), so that AB_StandInDrop can call their callbacks.
constexpr int max_connections = 256;
struct Connection {
    void *connection;
    Dropped dropped;
    int32_t channel_id;
};
Connection connections[max_connections];
int connection_count = 0;

// Fills the hole with the last element, so the order is not kept. The index stays put after a
// removal because the element moved in has yet to be checked.
void forget(void *connection) {
    for (int i = 0; i < connection_count;)
        if (connections[i].connection == connection)
            connections[i] = connections[--connection_count];
        else
            ++i;
}

void remember(void *connection, Dropped dropped, int32_t channel_id) {
    // Forgetting first keeps at most one element per connection, and a negative channel then
    // simply leaves it removed. With all 256 places taken, a new connection is not stored and
    // AB_StandInDrop will not reach it.
    forget(connection);
    if (channel_id < 0 || connection_count == max_connections) return;
    connections[connection_count++] = Connection{connection, dropped, channel_id};
}

// `room` must be at least 1, since room - 1 is unsigned. Longer text is cut to fit its terminator:
// room for 8 keeps 7 characters. Null becomes empty text.
void copy_text(char *to, size_t room, const char *from) {
    if (!from) from = "";
    size_t n = std::strlen(from);
    if (n > room - 1) n = room - 1;
    std::memcpy(to, from, n);
    to[n] = '\0';
}

// Opened and closed for each call, so lines already written survive if the process ends abruptly.
// Without a path, or when opening fails, the call stays in the memory log alone.
void append_to_file(const AuxBusStandInCall &c) {
    const char *path = std::getenv("CORVANE_AUXBUS_LOG");
    if (!path || !*path) return;
    std::FILE *f = std::fopen(path, "a");
    if (!f) return;
    std::fprintf(f, "%s\t%d\t%d\t%p\t%d\t%s\t%.9g\n", c.entry, static_cast<int>(c.channel_id),
                 static_cast<int>(c.answer), c.connection, static_cast<int>(c.frames), c.name, c.sample_sum);
    std::fclose(f);
}

void record(const AuxBusStandInCall &c) {
    // fetch_add gives each call a slot of its own, even from several threads. The entry is filled
    // before `count` is stored with release order, so a reader that acquires that value also sees
    // the entry. Calls past the capacity raise `overflow` but still go to the file.
    int32_t index = next_call.fetch_add(1, std::memory_order_acq_rel);
    if (index < AUXBUS_STAND_IN_MAX_CALLS) {
        call_log.calls[index] = c;
        __atomic_store_n(&call_log.count, index + 1, __ATOMIC_RELEASE);
    } else {
        __atomic_fetch_add(&call_log.overflow, 1, __ATOMIC_ACQ_REL);
    }
    append_to_file(c);
}

// Fields an entry point does not set stay zero, so `answer` reads 0, not -1, for calls other than
// AB_ShowEditor.
AuxBusStandInCall make_call(const char *entry) {
    AuxBusStandInCall c;
    std::memset(&c, 0, sizeof c);
    copy_text(c.entry, sizeof c.entry, entry);
    return c;
}

// The id the editor answers: the pick set by the test, else entry
// `editor_calls` of the list in CORVANE_AUXBUS_PICK (the last one once the
// list is used up), else -1.
int32_t current_pick() {
    if (pick_set) return pick;
    const char *text = std::getenv("CORVANE_AUXBUS_PICK");
    if (!text || !*text) return -1;
    long id = std::strtol(text, nullptr, 10);
    const char *at = text;
    // Walks the list from its start each time; strtol stops at the comma. With "3,7,5" the calls
    // answer 3, 7, 5 and then 5 again, because the missing comma ends the walk.
    for (int i = 0; i < editor_calls; ++i) {
        const char *comma = std::strchr(at, ',');
        if (!comma) break;
        at = comma + 1;
        id = std::strtol(at, nullptr, 10);
    }
    return static_cast<int32_t>(id);
}

} // namespace

STAND_IN_EXPORT void AB_ShowEditor(int32_t *channel_id, int32_t *, const char *name, Dropped dropped,
                                   void *connection) {
    AuxBusStandInCall c = make_call("AB_ShowEditor");
    // Logs the id passed in before it is overwritten below; `answer` holds the one handed back.
    c.channel_id = channel_id ? *channel_id : -1;
    // Must come before the increment, so that the first call takes the list's first element.
    c.answer = current_pick();
    ++editor_calls;
    c.connection = connection;
    copy_text(c.name, sizeof c.name, name);
    if (channel_id) *channel_id = c.answer;
    // Stored under the answered channel, so an answer of -1 drops whatever the connection had
    // before.
    remember(connection, dropped, c.answer);
    record(c);
}

STAND_IN_EXPORT void AB_ConnectInput(int32_t channel_id, const char *name, Dropped dropped, void *connection) {
    AuxBusStandInCall c = make_call("AB_ConnectInput");
    c.channel_id = channel_id;
    c.connection = connection;
    copy_text(c.name, sizeof c.name, name);
    remember(connection, dropped, channel_id);
    record(c);
}

STAND_IN_EXPORT void AB_Send(int32_t channel_id, const float *samples, int32_t frames) {
    AuxBusStandInCall c = make_call("AB_Send");
    c.channel_id = channel_id;
    c.frames = frames;
    c.samples_null = samples ? 0 : 1;
    // Null for a channel outside the table or a block without frames; such a call is still
    // recorded, just not added to any level.
    AuxBusStandInLevel *level = channel_id >= 0 && channel_id < AUXBUS_STAND_IN_LEVEL_CHANNELS && frames > 0
                                    ? &call_log.levels[channel_id]
                                    : nullptr;
    if (samples) {
        for (int32_t i = 0; i < frames; ++i) {
            c.sample_sum += samples[i];
            if (level) {
                double v = samples[i];
                // Levels add up over calls until a reset. Samples 0.5 and -0.5 give a sample_sum
                // of 0 but add 0.5 to sum_squares and set the peak to at least 0.5.
                level->sum_squares += v * v;
                if (std::fabs(v) > level->peak) level->peak = std::fabs(v);
            }
        }
        if (level) level->frames += frames;
    } else if (level) {
        // Null blocks are counted apart from `frames`, so they do not dilute an average taken over
        // sum_squares.
        level->silent += frames;
    }
    record(c);
}

STAND_IN_EXPORT void AB_Disconnect(void *connection) {
    AuxBusStandInCall c = make_call("AB_Disconnect");
    c.channel_id = -1;
    c.connection = connection;
    // Removes the connection without calling its callback; AB_StandInDrop is what calls those.
    forget(connection);
    record(c);
}

// Returns the live log, not a copy: later calls and a reset change what the pointer shows.
STAND_IN_EXPORT const AuxBusStandInLog *AB_StandInCalls() { return &call_log; }

// Old entries stay in `calls`, but a count of 0 marks them as stale and new calls overwrite them
// from slot 0. Connections are discarded without their callbacks, and picks come from the
// environment again.
STAND_IN_EXPORT void AB_StandInReset() {
    next_call.store(0, std::memory_order_release);
    __atomic_store_n(&call_log.count, 0, __ATOMIC_RELEASE);
    __atomic_store_n(&call_log.overflow, 0, __ATOMIC_RELEASE);
    std::memset(call_log.levels, 0, sizeof call_log.levels);
    connection_count = 0;
    pick = -1;
    pick_set = false;
    editor_calls = 0;
}

// Holds for every later editor call until the reset, ahead of the environment list.
STAND_IN_EXPORT void AB_StandInSetPick(int32_t channel_id) {
    pick = channel_id;
    pick_set = true;
}

STAND_IN_EXPORT int32_t AB_StandInDrop(int32_t channel_id) {
    int32_t dropped = 0;
    for (int i = 0; i < connection_count;) {
        if (connections[i].channel_id == channel_id) {
            // Copied and taken out of the table before the callback runs, so a callback that calls
            // AB_Disconnect for the same connection finds nothing left to remove. Connections with
            // a null callback count in the result too.
            Connection gone = connections[i];
            connections[i] = connections[--connection_count];
            if (gone.dropped) gone.dropped(gone.connection);
            ++dropped;
        } else {
            ++i;
        }
    }
    return dropped;
}
