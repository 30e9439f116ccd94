// Song data in memory, as the host hands it to init and takes it from save,
// and the files corvane-host keeps it in (the bytes exactly as written).
//
// Threads: the host's one thread.
#pragma once

#include "host_abi.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::hostprog {

class MemoryReader final : public SongReader {
public:
    explicit MemoryReader(std::vector<uint8_t> data) : bytes_(std::move(data)) {}
    // Reading past the end delivers zeros and counts the missing bytes.
    void read(void *buffer, int bytes) override;
    size_t position() const { return position_; }
    size_t size() const { return bytes_.size(); }
    uint64_t overrun() const { return overrun_; }

private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
    uint64_t overrun_ = 0;
};

class MemoryWriter final : public SongWriter {
public:
    void write(const void *buffer, int bytes) override;
    const std::vector<uint8_t> &bytes() const { return bytes_; }
    int refused_writes() const { return refused_; }

private:
    std::vector<uint8_t> bytes_;
    int refused_ = 0; // writes with a negative size or a null buffer
};

// One record of the input list at the head of song data (after the marker
// 1000 and the count, 76 bytes each: the host's handle, the name in 64
// bytes, the stereo flag, 3 reserved bytes, the track).
struct SavedInput {
    std::string name;
    bool stereo = false;
    int32_t track = 0;
};
std::vector<SavedInput> saved_inputs(const std::vector<uint8_t> &data);

// Song data for a measuring copy of the console: `records` as its input
// list (adopted in order as the song connects its inputs, so the copy asks
// nobody), then the console's own state from `saved` (what save wrote),
// with the wave directory and the aux-bus channel ids taken out: the copy
// records and plays no takes and sends to no channel. False when `saved`
// is not laid out as the machine writes it.
bool measuring_song_data(const std::vector<uint8_t> &saved, const std::vector<SavedInput> &records,
                         std::vector<uint8_t> *out);

bool load_file(const std::string &path, std::vector<uint8_t> *out, std::string *error);
bool save_file(const std::string &path, const std::vector<uint8_t> &bytes, std::string *error);

} // namespace corvane::hostprog
