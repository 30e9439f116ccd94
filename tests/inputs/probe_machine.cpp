/*
 * Drives the multi-input base and keeps what comes out of it. Samples enter through the
 * extension's input_audio and are followed by work_stereo; the processing operations then append a
 * snapshot to blocks and return process_result. The song helpers use the same little-endian byte
 * order as load_state and save_state, so a test can tell whether the base left the stream at the
 * right byte.
 */
#include "probe_machine.h"

#include <cstring>

namespace corvane::test {

// The extension and the callbacks are connected before init, so they are in place for whatever it
// calls; tracks are added only afterwards.
ProbeMachine::ProbeMachine(int tracks, const std::vector<uint8_t> *song) {
    extension.machine = this;
    for (int t = 0; t < 64; ++t) names.push_back(std::to_string(t));
    callbacks = &host;
    if (song) {
        MemoryInput input(*song);
        init(&input);
    } else {
        init(nullptr);
    }
    if (tracks > 0) resize_tracks(tracks);
}

// Runs while host and extension still exist, since members are destroyed after this body.
ProbeMachine::~ProbeMachine() { release_input_state(); }

namespace {

// Copies the samples because the next block reuses the buffers. A null track still gets an empty
// entry, which keeps the index equal to the track number.
ProbeMachine::Block capture(const MultiInputState *s, float **input_ptrs, int frames, int mode) {
    ProbeMachine::Block b;
    b.frames = frames;
    b.mode = mode;
    int slots = s ? s->track_slots : 0;
    for (int t = 0; t < slots; ++t) {
        b.inputs.push_back(input_ptrs[t]);
        b.seen.emplace_back();
        if (input_ptrs[t]) b.seen.back().assign(input_ptrs[t], input_ptrs[t] + 2 * frames);
    }
    return b;
}

} // namespace

bool ProbeMachine::process_mono(float **input_ptrs, float *, int frames, int mode) {
    blocks.push_back(capture(input_state, input_ptrs, frames, mode));
    return process_result;
}

bool ProbeMachine::process_stereo(float **input_ptrs, float *, int frames, int mode) {
    blocks.push_back(capture(input_state, input_ptrs, frames, mode));
    return process_result;
}

void ProbeMachine::load_state(DataInput *input) {
    loaded_with_data = input != nullptr;
    if (!input) return;
    uint8_t b[4] = {};
    input->read(b, 4);
    // The top byte is widened first, as shifting it by 24 as an int could overflow.
    first_state_word = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

void ProbeMachine::save_state(DataOutput *output) {
    uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(probe_state_word >> (8 * i));
    output->write(b, 4);
}

void ProbeMachine::track_name(int track, char *destination) {
    destination[0] = '\0';
    if (track >= 0 && track < static_cast<int>(names.size()))
        std::snprintf(destination, 20, "%s", names[static_cast<size_t>(track)].c_str());
}

bool ProbeMachine::block(const std::vector<std::pair<const float *, float>> &inputs, float *output, int frames,
                         int mode) {
    for (const auto &in : inputs) extension.input_audio(in.first, frames, in.second);
    return work_stereo(nullptr, output, frames, mode);
}

void put32(std::vector<uint8_t> &bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t get32(const std::vector<uint8_t> &bytes, size_t offset) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes.at(offset + static_cast<size_t>(i))) << (8 * i);
    return v;
}

// The count is written as given and may disagree with the number of records. Each record takes 4 +
// 64 + 4 + 4 = 76 bytes, so after two of them the closing word starts at 8 + 152 = 160.
std::vector<uint8_t> song_with_records(int32_t count, const std::vector<SavedRecord> &records) {
    std::vector<uint8_t> song;
    put32(song, 1000);
    put32(song, static_cast<uint32_t>(count));
    for (const SavedRecord &r : records) {
        put32(song, 0xdeadbeef); // the saving process's handle
        char name[64] = {};
        // A name of 64 or more characters fills the field and leaves no terminator.
        std::memcpy(name, r.name.data(), r.name.size() < 64 ? r.name.size() : 64);
        song.insert(song.end(), name, name + 64);
        song.push_back(r.stereo);
        song.push_back(0xAA); // reserved bytes: any value
        song.push_back(0xBB);
        song.push_back(0xCC);
        put32(song, static_cast<uint32_t>(r.track));
    }
    put32(song, probe_state_word);
    return song;
}

} // namespace corvane::test
