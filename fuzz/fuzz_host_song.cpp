// corvane-host's readers of outside bytes, on arbitrary input: the song
// script (parsed, then the refusal checks and the connection plan over its
// first ticks) and song data from --load (the restored inputs, and the song
// data built for the measuring copies).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "answer_plan.h"
#include "song_checks.h"
#include "song_data.h"
#include "song_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace corvane::hostprog;
    const std::string text(reinterpret_cast<const char *>(data), size);
    Script script;
    std::string error;
    if (parse_script(text, &script, &error, "fuzz.txt")) {
        (void)check_tracks(script.inputs, script.events, 64, 4, 64, "fuzz.txt", &error);
        (void)plan_connections(script.inputs, script.events, 64, 4, 1);
        (void)plan_track_answers(script.inputs, script.events, 64, 2, 0);
    }
    const std::vector<uint8_t> bytes(data, data + size);
    (void)restored_input_count(bytes);
    const std::vector<SavedInput> inputs = saved_inputs(bytes);
    std::vector<uint8_t> copy;
    (void)measuring_song_data(bytes, inputs, &copy);
    return 0;
}
