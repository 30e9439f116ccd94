// Arbitrary bytes as the song data of a console: init reads the input list
// and the derived state from them; then the restored inputs are adopted,
// deliver a block each, are moved by a track-count change, and the console
// saves and loads its own data again.
#include "host/mixer_machine.h"
#include "platform/platform.h"
#include "platform/posix/stand_ins.h"
#include "support/test_host.h"

#include <string>
#include <vector>

using namespace corvane;

namespace {

void exercise(test::Console &c) {
    MixerMachine &m = *c.machine;
    MultiInputState *s = m.input_state;
    int adopt = s ? s->pending : 0;
    if (adopt > 64) adopt = 64;
    for (int i = 0; i < adopt; ++i) {
        std::string name = "in" + std::to_string(i);
        c.host.add_machine(name);
        m.extension.add_input(name.c_str(), i % 2 == 0);
    }
    std::vector<float> signal(512, 1000.0f);
    float out[512];
    for (int round = 0; round < 2; ++round) {
        c.tick();
        for (int i = 0; i < adopt; ++i) m.extension.input_audio(signal.data(), 256, 0.5f);
        c.work(out, 256);
        m.set_track_count(round == 0 ? 3 : 8);
    }
    platform::run_posted_tasks(); // the deferred questions, answered by default
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    platform::stand_in::reset(); // no message boxes or registry piling up across runs
    std::vector<uint8_t> song(data, data + size);
    std::vector<uint8_t> again;
    {
        test::Console c(8, &song);
        exercise(c);
        again = c.save();
    }
    // What the console wrote, it reads back.
    test::Console c(8, &again);
    exercise(c);
    return 0;
}
