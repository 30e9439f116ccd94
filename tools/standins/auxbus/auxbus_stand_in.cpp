// A stand-in of the host's aux-bus library that records every call
// (auxbus_stand_in.h). Its own declarations of the four entries: plain C
// calls with the arguments the console passes.
#include "auxbus_stand_in.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#define STAND_IN_EXPORT extern "C" __declspec(dllexport)
#else
#define STAND_IN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

using Dropped = void (*)(void *connection);

namespace {

AuxBusStandInLog call_log;
std::atomic<int32_t> next_call{0};

int32_t pick = -1;
bool pick_set = false;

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

void forget(void *connection) {
    for (int i = 0; i < connection_count;)
        if (connections[i].connection == connection) connections[i] = connections[--connection_count];
        else ++i;
}

void remember(void *connection, Dropped dropped, int32_t channel_id) {
    forget(connection);
    if (channel_id < 0 || connection_count == max_connections) return;
    connections[connection_count++] = Connection{connection, dropped, channel_id};
}

void copy_text(char *to, size_t room, const char *from) {
    if (!from) from = "";
    size_t n = std::strlen(from);
    if (n > room - 1) n = room - 1;
    std::memcpy(to, from, n);
    to[n] = '\0';
}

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
    int32_t index = next_call.fetch_add(1, std::memory_order_acq_rel);
    if (index < AUXBUS_STAND_IN_MAX_CALLS) {
        call_log.calls[index] = c;
        __atomic_store_n(&call_log.count, index + 1, __ATOMIC_RELEASE);
    } else {
        __atomic_fetch_add(&call_log.overflow, 1, __ATOMIC_ACQ_REL);
    }
    append_to_file(c);
}

AuxBusStandInCall make_call(const char *entry) {
    AuxBusStandInCall c;
    std::memset(&c, 0, sizeof c);
    copy_text(c.entry, sizeof c.entry, entry);
    return c;
}

int32_t current_pick() {
    if (pick_set) return pick;
    const char *text = std::getenv("CORVANE_AUXBUS_PICK");
    return text && *text ? static_cast<int32_t>(std::strtol(text, nullptr, 10)) : -1;
}

} // namespace

STAND_IN_EXPORT void AB_ShowEditor(int32_t *channel_id, int32_t *, const char *name, Dropped dropped,
                                   void *connection) {
    AuxBusStandInCall c = make_call("AB_ShowEditor");
    c.channel_id = channel_id ? *channel_id : -1;
    c.answer = current_pick();
    c.connection = connection;
    copy_text(c.name, sizeof c.name, name);
    if (channel_id) *channel_id = c.answer;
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
    if (samples)
        for (int32_t i = 0; i < frames; ++i) c.sample_sum += samples[i];
    record(c);
}

STAND_IN_EXPORT void AB_Disconnect(void *connection) {
    AuxBusStandInCall c = make_call("AB_Disconnect");
    c.channel_id = -1;
    c.connection = connection;
    forget(connection);
    record(c);
}

STAND_IN_EXPORT const AuxBusStandInLog *AB_StandInCalls() { return &call_log; }

STAND_IN_EXPORT void AB_StandInReset() {
    next_call.store(0, std::memory_order_release);
    __atomic_store_n(&call_log.count, 0, __ATOMIC_RELEASE);
    __atomic_store_n(&call_log.overflow, 0, __ATOMIC_RELEASE);
    connection_count = 0;
    pick = -1;
    pick_set = false;
}

STAND_IN_EXPORT void AB_StandInSetPick(int32_t channel_id) {
    pick = channel_id;
    pick_set = true;
}

STAND_IN_EXPORT int32_t AB_StandInDrop(int32_t channel_id) {
    int32_t dropped = 0;
    for (int i = 0; i < connection_count;) {
        if (connections[i].channel_id == channel_id) {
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
