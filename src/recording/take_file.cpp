#include "recording/take_file.h"

#include "console/console_state.h"
#include "console/timing.h"
#include "platform/platform.h"
#include "recording/take_paths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace corvane {
namespace {

// Room for the marker chunks of a full marker table, used on close only.
uint8_t marker_chunks[24 + 40 * max_markers];

// The buffer's frames are written when this many are in it: the whole
// buffer but one block (so a block always fits), and at most a second of
// audio, so that the header describes all but the last second of a take
// whose host dies. The first write of track t comes after t + 1 sixty-
// fourths of that, so the tracks of a recording started together write in
// different blocks, not all in one.
int32_t frames_per_write(const ChannelStrip &strip, int track) {
    int32_t frames = take_buffer_frames - max_block_frames;
    const int32_t rate = sample_rate();
    if (rate > 0 && rate < frames) frames = rate;
    if (strip.take_transfers == 0 && track >= 0) frames = frames * (track + 1) / max_tracks;
    return frames > 0 ? frames : 1;
}

// Playback reads ahead a whole buffer when the block starts inside the
// last piece or where it ended (the song plays on). Any other read (the
// take's first, or after a song position jump) is t + 1 sixty-fourths of
// that for track t, so the tracks that jumped together read their next
// pieces in different blocks again.
int32_t frames_per_read(const ChannelStrip &strip, int track, int32_t position) {
    int32_t frames = take_buffer_frames;
    const bool continuing = strip.take_transfers > 0 && position >= strip.take_buffer_start &&
                            position <= strip.take_buffer_start + strip.take_buffered;
    if (!continuing && track >= 0) frames = frames * (track + 1) / max_tracks;
    return frames;
}

// Take values on their way to the strip, in sample units: one that is not
// finite becomes 0, one beyond max_take_value is limited to it (a take file
// is outside input, and the strip's filters would carry a single non-finite
// value into every later block). Written with a bit mask, not a branch, so
// the loop runs in SIMD.
void convert_for_playback(const float *from, float *out, int count) {
    for (int i = 0; i < count; ++i) {
        const float v = from[i];
        const float limited = std::min(std::max(v, -max_take_value), max_take_value);
        uint32_t v_bits, bits;
        std::memcpy(&v_bits, &v, sizeof v_bits);
        std::memcpy(&bits, &limited, sizeof bits);
        // An exponent of all ones: NaN or an infinity.
        bits &= (v_bits & 0x7f800000u) == 0x7f800000u ? 0u : 0xffffffffu;
        float kept;
        std::memcpy(&kept, &bits, sizeof kept);
        out[i] = kept * 32768.0f;
    }
}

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

// The 44-byte header with both sizes (the RIFF size counts the marker
// chunks behind the frames). Written whole each time. When a write fails the
// file keeps the header it had, which describes frames the file still
// holds, and the next write of frames writes it again (a header whose
// first write failed is repaired so).
bool write_header(std::FILE *file, int32_t rate, uint32_t data_bytes, uint32_t chunk_bytes) {
    uint8_t h[take_header_bytes];
    put_tag(h, "RIFF");
    put_u32(h + 4, data_bytes + chunk_bytes + 36);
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
    put_u32(h + 40, data_bytes);
    return std::fseek(file, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, file) == sizeof h;
}

int track_index(const ChannelStrip &strip) {
    const ConsoleState *m = strip.owner;
    if (!m || &strip < m->tracks || &strip >= m->tracks + max_tracks) return -1;
    return static_cast<int>(&strip - m->tracks);
}

// Writes the recording's buffered frames behind those in the file, then the
// header's sizes for everything the file now holds. Frames that did not
// reach the file are dropped and not counted (the next ones follow the last
// frame written), so the sizes always describe what the file holds.
void write_buffered_frames(ChannelStrip &strip) {
    const int32_t buffered = strip.take_buffered;
    const int32_t in_file = strip.take_position - buffered;
    size_t written = 0;
    if (buffered > 0 &&
        std::fseek(strip.take_file, take_header_bytes + static_cast<long>(in_file) * take_frame_bytes, SEEK_SET) == 0)
        written = std::fwrite(strip.take_buffer, take_frame_bytes, static_cast<size_t>(buffered), strip.take_file);
    strip.take_position = in_file + static_cast<int32_t>(written);
    strip.take_buffered = 0;
    ++strip.take_transfers;
    write_header(strip.take_file, strip.take_rate, static_cast<uint32_t>(strip.take_position) * take_frame_bytes, 0);
}

// Completes a recording: the buffered frames, the marker chunks at the end,
// then both sizes. The file is complete when this returns; what could not be
// written is left out of the sizes.
void finish_recording(ChannelStrip &strip) {
    std::FILE *file = strip.take_file;
    write_buffered_frames(strip);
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
    // Without this write (or when it fails) the header written with the
    // frames stands: the chunks are then left out of the RIFF size.
    if (chunk_bytes > 0) write_header(file, strip.take_rate, data_bytes, chunk_bytes);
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
        std::fclose(strip.take_file); // unbuffered: nothing is left to write here
        strip.take_file = nullptr;
    }
    strip.take_buffered = 0;
    strip.take_buffer_start = 0;
    strip.take_transfers = 0;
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
        // Unbuffered: the take's own buffer reads ahead.
        std::setvbuf(file, nullptr, _IONBF, 0);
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
    // Unbuffered: the take's own buffer collects the frames, and each of its
    // writes reaches the file at once or fails there (a failure is seen by
    // that write, not later).
    std::setvbuf(file, nullptr, _IONBF, 0);
    strip.take_file = file;
    strip.take_rate = sample_rate();
    // A failure here is repaired by the first write of frames, which writes
    // the header again.
    write_header(file, strip.take_rate, 0, 0);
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
    // frames_per_write leaves room for a block behind what is buffered.
    float *to = strip.take_buffer[strip.take_buffered];
    for (int i = 0; i < 2 * frames; ++i) to[i] = samples[i] * 3.0517578125e-05f;
    strip.take_buffered += frames;
    strip.take_position += frames;
    if (strip.take_buffered >= frames_per_write(strip, track_index(strip))) write_buffered_frames(strip);
}

void read_take_block(ChannelStrip &strip, int32_t position, float *out, int frames) {
    if (frames <= 0) return;
    if (frames > max_block_frames) frames = max_block_frames;
    if (position < 0) position = 0;
    const int64_t end = static_cast<int64_t>(strip.take_buffer_start) + strip.take_buffered;
    if (position < strip.take_buffer_start || position + static_cast<int64_t>(frames) > end) {
        // Not read ahead (the song jumped, or the block runs past the
        // piece): read the next piece from here, at least this block. The
        // piece ends with the take; a file shorter than that gives fewer.
        int32_t piece = frames_per_read(strip, track_index(strip), position);
        const int64_t left = static_cast<int64_t>(strip.take_length) - position;
        if (left < piece) piece = static_cast<int32_t>(left);
        if (piece < frames) piece = frames;
        size_t got = 0;
        if (strip.take_file &&
            std::fseek(strip.take_file, take_header_bytes + static_cast<long>(position) * take_frame_bytes, SEEK_SET) ==
                0)
            got = std::fread(strip.take_buffer, take_frame_bytes, static_cast<size_t>(piece), strip.take_file);
        strip.take_buffer_start = position;
        strip.take_buffered = static_cast<int32_t>(got);
        ++strip.take_transfers;
    }
    int32_t available = strip.take_buffer_start + strip.take_buffered - position;
    if (available > frames) available = frames;
    if (available < 0) available = 0;
    convert_for_playback(strip.take_buffer[position - strip.take_buffer_start], out, 2 * available);
    // Frames past the file are silence.
    for (int i = 2 * available; i < 2 * frames; ++i) out[i] = 0.0f;
}

} // namespace corvane
