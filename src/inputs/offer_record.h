// The record the console publishes in the shared machine list: its aux and
// group channels, as blocks of 256 floats scaled to +-1.0. Other machines in
// the same process read it, so its 32-bit layout is fixed (2780 bytes).
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvane {

constexpr int offer_channel_names = 32;
constexpr int offer_name_bytes = 80;
constexpr int offered_channels = 16;

struct OfferRecord {
    uint8_t zero = 0;
    uint8_t reserved[3] = {};
    float **channel_table = nullptr;  // address of `table` below
    char name[offer_name_bytes] = {}; // the machine's name as the host reports it
    int32_t channel_count = 0;        // 16 once filled
    char channel_names[offer_channel_names][offer_name_bytes] = {};
    float *table[offer_channel_names] = {};
};

#if defined(_WIN32) && defined(__i386__)
static_assert(offsetof(OfferRecord, channel_table) == 4, "offer: channel table pointer");
static_assert(offsetof(OfferRecord, name) == 8, "offer: name");
static_assert(offsetof(OfferRecord, channel_count) == 88, "offer: channel count");
static_assert(offsetof(OfferRecord, channel_names) == 92, "offer: channel names");
static_assert(offsetof(OfferRecord, table) == 2652, "offer: pointer table");
static_assert(sizeof(OfferRecord) == 2780, "offer record is 2780 bytes");
#endif

} // namespace corvane
