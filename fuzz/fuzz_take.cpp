// Arbitrary bytes as a take file (and its companion) played back block by
// block, with the position swept across and beyond the take; every block
// that reaches the strip must be finite. The files lie in a scratch folder
// in memory (the reader opens them by path).
#include "console/console_state.h"
#include "console/timing.h"
#include "recording/record_play.h"
#include "recording/take_file.h"
#include "recording/take_paths.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz_file.h"

using namespace corvane;

namespace {

void write_file(const std::string &path, const uint8_t *data, size_t size) {
    if (std::FILE *f = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The console's state is all a take needs (no machine: a fuzz target
    // links only what it drives, which keeps libFuzzer's scan of the
    // coverage counters after every run small).
    static ConsoleState *console = [] {
        auto *c = new ConsoleState;
        std::snprintf(c->wave_dir, sizeof c->wave_dir, "%s", fuzz::scratch_dir().c_str());
        c->wave_dir_set.store(true);
        publish_wave_directory(*c);
        process_timing().sample_rate.store(44100);
        return c;
    }();
    static const std::string path = std::string(console->wave_dir) + "/track0.wav";
    static const std::string companion_path = path + ".start";
    // The first 4 bytes (when present) are the companion, the rest the take.
    const size_t companion = size >= 4 ? 4 : size;
    write_file(companion_path, data, companion);
    write_file(path, data + companion, size - companion);
    ChannelStrip &s = console->tracks[0];
    for (int mode : {rec_play, rec_play_mix}) {
        s.rec_mode = mode;
        s.latency_adjust.store(size > 5 ? static_cast<int8_t>(data[4]) * 50 : 0);
        s.latency_in_ms.store(size > 6 ? data[5] & 1 : 0);
        open_take(s, TakeOpen::play, 0);
        float block[2 * max_block_frames];
        for (int32_t pos = -600; pos < 3000; pos += 173) {
            for (float &v : block) v = 1.0f;
            s.take_position = pos;
            const int frames = 1 + (pos & 255);
            process_take(s, block, frames);
            // Whatever the file holds, what reaches the strip is finite.
            for (int i = 0; i < 2 * frames; ++i)
                if (!std::isfinite(block[i])) __builtin_trap();
        }
        open_take(s, TakeOpen::close, 0);
    }
    return 0;
}
