/*
 * Replays the song's connections without a machine, to foretell which of them raise a question and
 * what the reply is. The plan walks the ticks once, carrying the current names, the connected
 * flags, the track count and the restored inputs still to be adopted. The plain answer list is a
 * filter over that plan, so the two cannot disagree.
 */
#include "answer_plan.h"

#include <string>

namespace corvane::hostprog {

// Both numbers are little-endian 32-bit values: E8 03 00 00 02 00 00 00 gives 2. Data under 8
// bytes and a negative count give 0.
int restored_input_count(const std::vector<uint8_t> &data) {
    if (data.size() < 8) return 0;
    auto le32 = [&](size_t at) {
        return static_cast<int32_t>(static_cast<uint32_t>(data[at]) | (static_cast<uint32_t>(data[at + 1]) << 8) |
                                    (static_cast<uint32_t>(data[at + 2]) << 16) |
                                    (static_cast<uint32_t>(data[at + 3]) << 24));
    };
    return le32(0) == 1000 && le32(4) > 0 ? le32(4) : 0;
}

std::vector<PlannedConnection> plan_connections(const std::vector<InputDeclaration> &inputs,
                                                const std::vector<ScriptEvent> &events, int ticks, int tracks,
                                                int restored) {
    std::vector<PlannedConnection> plan;
    std::vector<std::string> names;
    std::vector<bool> connected(inputs.size(), false);
    for (const InputDeclaration &in : inputs) names.push_back(in.name);
    auto connect = [&](size_t i) {
        // Connecting an input that is already connected adds nothing to the plan.
        if (connected[i]) return;
        connected[i] = true;
        PlannedConnection c;
        c.input = i;
        // Adoption comes before the track count is looked at. With 4 tracks, restored = 1 and two
        // inputs for tracks 2 and 3, the first is adopted and the second is asked and answered 3.
        if (restored > 0) {
            --restored;
            c.adopted = true;
        } else if (tracks > 1) {
            c.asked = true;
            c.answer = inputs[i].track >= 0 ? inputs[i].track : 0;
        }
        plan.push_back(c);
    };
    // Looks in the current names, so events after a rename must use the new one; the first of
    // equal names wins.
    auto index_of = [&](const std::string &name) {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i);
        return -1;
    };
    size_t next = 0;
    for (int tick = 0; tick < ticks; ++tick) {
        // Declared connections come before the tick's events, so a track count changed in the same
        // tick does not affect them.
        for (size_t i = 0; i < inputs.size(); ++i)
            if (inputs[i].at == tick) connect(i);
        // Events are taken in list order and never revisited, so the list must be sorted by tick;
        // one out of order waits behind a later one.
        for (; next < events.size() && events[next].tick <= tick; ++next) {
            const ScriptEvent &e = events[next];
            int i = index_of(e.name);
            if (e.kind == EventKind::connect && i >= 0)
                connect(static_cast<size_t>(i));
            else if (e.kind == EventKind::disconnect && i >= 0)
                connected[static_cast<size_t>(i)] = false;
            else if (e.kind == EventKind::rename && i >= 0)
                names[static_cast<size_t>(i)] = e.other;
            else if (e.kind == EventKind::tracks)
                tracks = e.value;
        }
    }
    return plan;
}

std::vector<int> plan_track_answers(const std::vector<InputDeclaration> &inputs, const std::vector<ScriptEvent> &events,
                                    int ticks, int tracks, int restored) {
    std::vector<int> answers;
    for (const PlannedConnection &c : plan_connections(inputs, events, ticks, tracks, restored))
        if (c.asked) answers.push_back(c.answer);
    return answers;
}

} // namespace corvane::hostprog
