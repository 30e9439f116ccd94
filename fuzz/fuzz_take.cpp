// Arbitrary bytes as a take file (and its companion) played back block by
// block, with the position swept across and beyond the take.
#include "console/timing.h"
#include "host/mixer_machine.h"
#include "recording/record_play.h"
#include "recording/take_file.h"
#include "recording/take_paths.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static MixerMachine *machine = [] {
        auto *m = new MixerMachine;
        std::string dir = (std::filesystem::temp_directory_path() / ("corvane-fuzz-take-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(dir);
        std::snprintf(m->console.wave_dir, sizeof m->console.wave_dir, "%s", dir.c_str());
        m->console.wave_dir_set.store(true);
        publish_wave_directory(m->console);
        process_timing().sample_rate.store(44100);
        return m;
    }();
    std::string path = std::string(machine->console.wave_dir) + "/track0.wav";
    // The first 4 bytes (when present) are the companion, the rest the take.
    size_t companion = size >= 4 ? 4 : size;
    if (std::FILE *f = std::fopen((path + ".start").c_str(), "wb")) {
        std::fwrite(data, 1, companion, f);
        std::fclose(f);
    }
    if (std::FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data + companion, 1, size - companion, f);
        std::fclose(f);
    }
    ChannelStrip &s = machine->console.tracks[0];
    for (int mode : {rec_play, rec_play_mix}) {
        s.rec_mode = mode;
        s.latency_adjust.store(size > 5 ? static_cast<int8_t>(data[4]) * 50 : 0);
        s.latency_in_ms.store(size > 6 ? data[5] & 1 : 0);
        open_take(s, TakeOpen::play, 0);
        float block[2 * max_block_frames];
        for (int32_t pos = -600; pos < 3000; pos += 173) {
            for (float &v : block) v = 1.0f;
            s.take_position = pos;
            process_take(s, block, 1 + (pos & 255));
        }
        open_take(s, TakeOpen::close, 0);
    }
    return 0;
}
