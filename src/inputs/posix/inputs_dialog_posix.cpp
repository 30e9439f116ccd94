// The Inputs dialog without windows: answered from the UI script (kind
// "inputs", the line of the track list to select) and recorded with the
// lines it showed (see platform/posix/stand_ins.h).
#include "inputs/inputs_dialog.h"

#include "platform/posix/stand_ins.h"

#include <cstdlib>

namespace corvane {

namespace {

std::string joined(const std::vector<std::string> &lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) text += '\n';
        text += lines[i];
    }
    return text;
}

// A scripted line number; -1 when the answer is not a number.
int line_number(const std::string &answer) {
    if (answer.empty()) return -1;
    char *end = nullptr;
    long v = std::strtol(answer.c_str(), &end, 10);
    if (*end != '\0' || v < 0 || v > 1 << 20) return -1;
    return static_cast<int>(v);
}

} // namespace

int run_inputs_dialog(MultiInputState &state, void *) {
    try {
        InputsDialog dialog(state);
        platform::stand_in::UiRecord record;
        record.kind = "inputs";
        record.caption = dialog.title();
        record.text = joined(dialog.track_lines());
        record.icon = "none";
        std::string answer;
        if (platform::stand_in::take_answer("inputs", &answer)) dialog.select(line_number(answer));
        // "Connect" closes it.
        record.detail = joined(dialog.machine_lines());
        record.answer = std::to_string(dialog.selected_track());
        platform::stand_in::record_ui(record);
        return 1;
    } catch (...) {
        return -1;
    }
}

} // namespace corvane
