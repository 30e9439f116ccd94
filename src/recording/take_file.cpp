#include "recording/take_file.h"

#include "console/console_state.h"
#include "console/timing.h"
#include "platform/platform.h"
#include "recording/take_paths.h"

#include <cstdio>
#include <cstring>

namespace corvane {
namespace {

// Take audio is converted through one shared block (the audio thread runs
// the takes of every track one after another).
float conversion[max_block_frames * 2];

// Room for the marker chunks of a full marker table, used on close only.
uint8_t marker_chunks[24 + 40 * max_markers];

void put_u32(uint8_t *p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

void put_u16(uint8_t *p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put_tag(uint8_t *p, const char *tag) { std::memcpy(p, tag, 4); }

int32_t get_i32(const uint8_t *p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

bool write_u32_at(std::FILE *file, long offset, uint32_t value) {
    uint8_t bytes[4];
    put_u32(bytes, value);
    return std::fseek(file, offset, SEEK_SET) == 0 && std::fwrite(bytes, 1, 4, file) == 4;
}

void write_header(std::FILE *file, int32_t rate) {
    uint8_t h[take_header_bytes];
    put_tag(h, "RIFF");
    put_u32(h + 4, 0);
    put_tag(h + 8, "WAVE");
    put_tag(h + 12, "fmt ");
    put_u32(h + 16, 16);
    put_u16(h + 20, 3); // IEEE float
    put_u16(h + 22, 2);
    put_u32(h + 24, static_cast<uint32_t>(rate));
    put_u32(h + 28, static_cast<uint32_t>(rate) * take_frame_bytes);
    put_u16(h + 32, take_frame_bytes);
    put_u16(h + 34, 32);
    put_tag(h + 36, "data");
    put_u32(h + 40, 0);
    std::fwrite(h, 1, sizeof h, file);
}

int track_index(const ChannelStrip &strip) {
    const ConsoleState *m = strip.owner;
    if (!m || &strip < m->tracks || &strip >= m->tracks + max_tracks) return -1;
    return static_cast<int>(&strip - m->tracks);
}

// Completes a recording: marker chunks at the end, then both sizes.
void finish_recording(ChannelStrip &strip) {
    std::FILE *file = strip.take_file;
    uint32_t data_bytes = static_cast<uint32_t>(strip.take_position) * take_frame_bytes;
    uint32_t chunk_bytes = 0;
    if (strip.marker_count > 0) {
        int32_t count = strip.marker_count < max_markers ? strip.marker_count : max_markers;
        chunk_bytes = static_cast<uint32_t>(marker_chunk_bytes(count));
        write_marker_chunks(strip.markers, count, marker_chunks);
        if (std::fseek(file, take_header_bytes + static_cast<long>(data_bytes), SEEK_SET) != 0 ||
            std::fwrite(marker_chunks, 1, chunk_bytes, file) != chunk_bytes)
            chunk_bytes = 0;
        strip.marker_count = 0;
    }
    write_u32_at(file, 40, data_bytes);
    write_u32_at(file, 4, data_bytes + chunk_bytes + 36);
}

// Frames the take file holds after its header, by its data size and by the
// file's real length.
int32_t playable_frames(std::FILE *file) {
    uint8_t header[take_header_bytes];
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fread(header, 1, sizeof header, file) != sizeof header) return 0;
    int32_t data_bytes = get_i32(header + 40);
    if (data_bytes <= 0) return 0;
    if (std::fseek(file, 0, SEEK_END) != 0) return 0;
    long size = std::ftell(file);
    long available = size - take_header_bytes;
    if (available < 0) return 0;
    if (data_bytes > available) data_bytes = static_cast<int32_t>(available);
    return data_bytes / take_frame_bytes;
}

int32_t read_companion(const char *take_path) {
    char path[path_bytes + 8];
    std::snprintf(path, sizeof path, "%s.start", take_path);
    std::FILE *file = platform::file_open(path, "rb");
    if (!file) return 0;
    uint8_t bytes[4];
    int32_t start = std::fread(bytes, 1, 4, file) == 4 ? get_i32(bytes) : 0;
    std::fclose(file);
    return start;
}

void write_companion(const char *take_path, int32_t start) {
    char path[path_bytes + 8];
    std::snprintf(path, sizeof path, "%s.start", take_path);
    std::FILE *file = platform::file_open(path, "wb");
    if (!file) return; // a companion that cannot be created is skipped
    uint8_t bytes[4];
    put_u32(bytes, static_cast<uint32_t>(start));
    std::fwrite(bytes, 1, 4, file);
    std::fclose(file);
}

} // namespace

int32_t marker_chunk_bytes(int32_t count) { return count > 0 ? 24 + 40 * count : 0; }

void write_marker_chunks(const int32_t *markers, int32_t count, uint8_t *out) {
    put_tag(out, "cue ");
    put_u32(out + 4, static_cast<uint32_t>(4 + 24 * count));
    put_u32(out + 8, static_cast<uint32_t>(count));
    uint8_t *p = out + 12;
    for (int32_t i = 0; i < count; ++i, p += 24) {
        put_u32(p, static_cast<uint32_t>(i + 1));
        put_u32(p + 4, static_cast<uint32_t>(markers[i]));
        put_tag(p + 8, "data");
        put_u32(p + 12, 0);
        put_u32(p + 16, 0);
        put_u32(p + 20, static_cast<uint32_t>(markers[i]));
    }
    put_tag(p, "LIST");
    put_u32(p + 4, static_cast<uint32_t>(4 + 16 * count));
    put_tag(p + 8, "adtl");
    p += 12;
    for (int32_t i = 0; i < count; ++i, p += 16) {
        put_tag(p, "labl");
        put_u32(p + 4, 8);
        put_u32(p + 8, static_cast<uint32_t>(i + 1));
        // "000", "001", ...: four bytes with the fourth zero, so from 1000 on
        // only the first three digits of the number remain.
        char label[16];
        std::snprintf(label, sizeof label, "%03d", static_cast<int>(i));
        label[3] = '\0';
        std::memcpy(p + 12, label, 4);
    }
}

void open_take(ChannelStrip &strip, TakeOpen mode, int32_t start) {
    if (static_cast<int32_t>(mode) == strip.take_state) return;
    if (strip.take_file) {
        if (strip.take_state == take_recording) finish_recording(strip);
        std::fclose(strip.take_file);
        strip.take_file = nullptr;
    }
    strip.take_state = take_idle;
    strip.take_status.store(0, std::memory_order_relaxed);
    ConsoleState *console = strip.owner;
    if (!console || !console->wave_dir_set.load(std::memory_order_acquire)) {
        strip.take_status.store(1, std::memory_order_relaxed);
        return;
    }
    if (mode == TakeOpen::close) return;
    char path[path_bytes];
    int t = track_index(strip);
    bool have_path = t >= 0 && published_take_path(*console, t, path, sizeof path);
    if (mode == TakeOpen::play) {
        std::FILE *file = have_path ? platform::file_open(path, "rb") : nullptr;
        if (!file) {
            strip.take_status.store(2, std::memory_order_relaxed);
            return;
        }
        std::setvbuf(file, nullptr, _IONBF, 0); // one seek and one read per block
        strip.take_file = file;
        strip.take_position = 0;
        strip.take_start = read_companion(path);
        strip.take_length = playable_frames(file);
        strip.take_state = take_playing;
        strip.take_status.store(3, std::memory_order_relaxed);
        return;
    }
    std::FILE *file = have_path ? platform::file_open(path, "w+b") : nullptr;
    if (!file) {
        strip.take_status.store(4, std::memory_order_relaxed);
        return;
    }
    // Unbuffered: each block is one write, and a failed write is seen at once
    // (the frames that did not reach the file are not counted).
    std::setvbuf(file, nullptr, _IONBF, 0);
    strip.take_file = file;
    write_header(file, sample_rate());
    strip.take_position = 0;
    strip.take_start = start;
    write_companion(path, start);
    strip.take_state = take_recording;
    strip.take_status.store(5, std::memory_order_relaxed);
}

void append_take_block(ChannelStrip &strip, const float *samples, int frames) {
    if (!strip.take_file || frames <= 0) return;
    if (frames > max_block_frames) frames = max_block_frames;
    if (strip.take_position < 0 || strip.take_position >= max_take_frames) return;
    if (frames > max_take_frames - strip.take_position) frames = max_take_frames - strip.take_position;
    for (int i = 0; i < 2 * frames; ++i) conversion[i] = samples[i] * 3.0517578125e-05f;
    long end = take_header_bytes + static_cast<long>(strip.take_position) * take_frame_bytes;
    if (std::fseek(strip.take_file, end, SEEK_SET) != 0) return;
    size_t written = std::fwrite(conversion, take_frame_bytes, static_cast<size_t>(frames), strip.take_file);
    strip.take_position += static_cast<int32_t>(written);
}

void read_take_block(ChannelStrip &strip, int32_t position, float *out, int frames) {
    if (frames <= 0) return;
    if (frames > max_block_frames) frames = max_block_frames;
    size_t got = 0;
    if (strip.take_file &&
        std::fseek(strip.take_file, take_header_bytes + static_cast<long>(position) * take_frame_bytes, SEEK_SET) == 0)
        got = std::fread(conversion, take_frame_bytes, static_cast<size_t>(frames), strip.take_file);
    for (size_t i = 2 * got; i < static_cast<size_t>(2 * frames); ++i) conversion[i] = 0.0f;
    for (int i = 0; i < 2 * frames; ++i) out[i] = conversion[i] * 32768.0f;
}

} // namespace corvane
