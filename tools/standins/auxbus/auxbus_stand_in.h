// The aux-bus stand-in's own interface, for tests that load it.
//
// Besides the host library's four entries (AB_ShowEditor, AB_ConnectInput,
// AB_Send, AB_Disconnect; plain C calls) the stand-in exports:
//   AB_StandInCalls()   the log of every call since load or the last reset
//   AB_StandInReset()   forget the log and every connection
//   AB_StandInSetPick() the channel id AB_ShowEditor answers (overrides the
//                       environment variable CORVANE_AUXBUS_PICK; -1 at start).
//                       CORVANE_AUXBUS_PICK may list ids ("1,2"): successive
//                       editor calls take them in turn, the last one stays
//   AB_StandInDrop(id)  drop every connection on channel `id`: their callbacks
//                       run, as when the bus loses a channel; returns how many
// Every call is also appended to the file named by CORVANE_AUXBUS_LOG, one
// tab-separated line: entry, channel id, answer, connection, frames, name,
// sample sum (README.md).
//
// Threads: AB_Send on the host's audio thread (records without allocating);
// everything else on its user-interface thread.
#pragma once

#include <stdint.h>

#define AUXBUS_STAND_IN_MAX_CALLS 4096

struct AuxBusStandInCall {
    char entry[20];     // "AB_ShowEditor", "AB_ConnectInput", "AB_Send", "AB_Disconnect"
    int32_t channel_id; // AB_ShowEditor: the id found through the pointer; others: the id passed (-1 for AB_Disconnect)
    int32_t answer;     // AB_ShowEditor: the id stored back; others 0
    void *connection;   // the connection pointer passed (null for AB_Send)
    int32_t frames;     // AB_Send: frame count; others 0
    int32_t samples_null; // AB_Send: 1 when the samples pointer was null
    double sample_sum;    // AB_Send: sum of the block's samples
    char name[64];        // AB_ShowEditor, AB_ConnectInput: the connection name (cut to fit)
};

// What reached channels 0 to 15 through AB_Send, in sample units (full
// scale 32768), counted for every call, beyond the call log's capacity too.
#define AUXBUS_STAND_IN_LEVEL_CHANNELS 16
struct AuxBusStandInLevel {
    int64_t frames;     // frames sent with samples (null blocks count as silence below)
    int64_t silent;     // frames sent as null (a silent block)
    double sum_squares; // of every sample sent
    double peak;        // largest magnitude sent
};

struct AuxBusStandInLog {
    int32_t count;    // calls recorded in `calls`
    int32_t overflow; // calls beyond the capacity, counted only
    struct AuxBusStandInCall calls[AUXBUS_STAND_IN_MAX_CALLS];
    struct AuxBusStandInLevel levels[AUXBUS_STAND_IN_LEVEL_CHANNELS];
};

typedef const struct AuxBusStandInLog *(*AuxBusStandInCallsFunction)(void);
typedef void (*AuxBusStandInResetFunction)(void);
typedef void (*AuxBusStandInSetPickFunction)(int32_t channel_id);
typedef int32_t (*AuxBusStandInDropFunction)(int32_t channel_id);
