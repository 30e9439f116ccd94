// Posix stand-ins for message boxes and file dialogs: answered from a script,
// recorded in a log (see stand_ins.h for the formats).
#include "platform/platform.h"
#include "platform/posix/stand_ins.h"
#include "platform/posix/text_escape.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

namespace corvane::platform {
namespace {

// Nothing is shown on screen here: each request takes the first unused answer of its kind from one
// process-wide list, turns it into a result and hands a description of the request to record().
// That keeps the record, calls the hook and, when a log path is set, appends a line. The answers,
// records and hook sit in a single UiState behind one mutex. The script file is read at most once,
// when an answer is first taken or pushed, and not at all if reset_ui ran before that.
struct Answer {
    std::string kind;
    std::string answer;
    // A used answer stays in the list and is skipped from then on; only reset_ui removes entries.
    bool used = false;
};

struct UiState {
    std::mutex mutex;
    bool script_loaded = false;
    std::vector<Answer> answers;
    std::vector<stand_in::UiRecord> records;
    std::function<void(const stand_in::UiRecord &)> hook;
};

// The state is built on the first call, so it is ready even when a static initialiser elsewhere
// asks for it early.
UiState &ui() {
    static UiState state;
    return state;
}

// The caller must hold state.mutex, since this fills the shared answer list.
void load_script_locked(UiState &state) {
    if (state.script_loaded) return;
    // Set before the file is looked at, so an unset variable or an unreadable file is not tried
    // again.
    state.script_loaded = true;
    const char *path = std::getenv("CORVANE_UI_SCRIPT");
    if (!path || !*path) return;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // getline leaves the carriage return of a CRLF script in place, and it would otherwise
        // become part of the answer.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // Only the first space splits the line: "open my song.wav" gives kind "open" and answer
        // "my song.wav". A line without a space is all kind, with an empty answer.
        size_t space = line.find(' ');
        Answer a;
        a.kind = line.substr(0, space);
        a.answer = space == std::string::npos ? "" : line.substr(space + 1);
        state.answers.push_back(a);
    }
}

// Takes the first unused answer of `kind`; false when none is left.
bool take_answer(const char *kind, std::string *out) {
    UiState &state = ui();
    std::lock_guard<std::mutex> guard(state.mutex);
    load_script_locked(state);
    // Answers are used in list order within a kind; waiting answers of another kind are passed
    // over and do not block the search.
    for (Answer &a : state.answers) {
        if (!a.used && a.kind == kind) {
            a.used = true;
            *out = a.answer;
            return true;
        }
    }
    return false;
}

void record(const stand_in::UiRecord &r) {
    UiState &state = ui();
    std::function<void(const stand_in::UiRecord &)> hook;
    {
        std::lock_guard<std::mutex> guard(state.mutex);
        state.records.push_back(r);
        hook = state.hook;
    }
    if (hook) hook(r);
    const char *path = std::getenv("CORVANE_UI_LOG");
    if (!path || !*path) return;
    std::ofstream out(path, std::ios::app);
    out << r.kind << '\t' << escape_text(r.caption) << '\t' << escape_text(r.text) << '\t' << r.buttons << '\t'
        << r.icon << '\t' << escape_text(r.answer);
    if (!r.detail.empty()) out << '\t' << escape_text(r.detail);
    out << '\n';
}

const char *icon_name(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::information: return "information";
    case MessageIcon::warning: return "warning";
    case MessageIcon::error: return "error";
    case MessageIcon::question: return "question";
    case MessageIcon::none: break;
    }
    return "none";
}

const char *buttons_name(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::ok_cancel: return "ok_cancel";
    case MessageButtons::yes_no: return "yes_no";
    case MessageButtons::yes_no_cancel: return "yes_no_cancel";
    case MessageButtons::ok: break;
    }
    return "ok";
}

// The answer a scripted word gives for these buttons; the first button when
// the word does not fit them.
MessageAnswer answer_for(const std::string &word, MessageButtons buttons) {
    bool yes_no = buttons == MessageButtons::yes_no || buttons == MessageButtons::yes_no_cancel;
    bool has_cancel = buttons == MessageButtons::ok_cancel || buttons == MessageButtons::yes_no_cancel;
    // "cancel" counts only where the box has that button. For yes_no it falls through to the next
    // test and gives yes, as any word but "no" does.
    if (word == "cancel" && has_cancel) return MessageAnswer::cancel;
    if (yes_no) return word == "no" ? MessageAnswer::no : MessageAnswer::yes;
    return MessageAnswer::ok;
}

const char *answer_name(MessageAnswer a) {
    switch (a) {
    case MessageAnswer::cancel: return "cancel";
    case MessageAnswer::yes: return "yes";
    case MessageAnswer::no: return "no";
    case MessageAnswer::ok: break;
    }
    return "ok";
}

bool file_dialog(const char *kind, const FileDialogRequest &request, char *out, size_t bytes) {
    std::string answer;
    bool have = take_answer(kind, &answer);
    // The strict comparison leaves room for the ending zero: with 4 bytes "abc" fits and "abcd"
    // does not. An answer that is too long is still used up, and the request counts as cancelled.
    bool confirmed = have && answer != "cancel" && !answer.empty() && answer.size() < bytes;
    stand_in::UiRecord r;
    r.kind = kind;
    r.caption = request.title ? request.title : "";
    r.text = request.filter_pattern ? request.filter_pattern : "";
    r.icon = "none";
    r.answer = confirmed ? answer : "cancel";
    // Recorded before the early return, so cancelled dialogs are logged too, and the hook runs
    // before the caller's buffer is written.
    record(r);
    if (!confirmed) return false;
    std::memcpy(out, answer.c_str(), answer.size() + 1);
    return true;
}

} // namespace

MessageAnswer message_box(void *, const char *text, const char *caption, MessageIcon icon, MessageButtons buttons) {
    std::string word;
    take_answer("message", &word);
    MessageAnswer answer = answer_for(word, buttons);
    stand_in::UiRecord r;
    r.kind = "message";
    r.caption = caption ? caption : "";
    r.text = text ? text : "";
    r.buttons = buttons_name(buttons);
    r.icon = icon_name(icon);
    r.answer = answer_name(answer);
    record(r);
    return answer;
}

bool open_file_dialog(const FileDialogRequest &request, char *out, size_t bytes) {
    return file_dialog("open", request, out, bytes);
}

bool save_file_dialog(const FileDialogRequest &request, char *out, size_t bytes) {
    return file_dialog("save", request, out, bytes);
}

void *foreground_window() { return nullptr; }

// No menu is ever made here, so menu_destroy has nothing to release.
void *menu_load(void *, int) { return nullptr; }
void menu_destroy(void *) {}

namespace stand_in {

void reset_ui() {
    UiState &state = ui();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.answers.clear();
    state.records.clear();
    state.hook = nullptr;
    state.script_loaded = true; // a reset test runs without the script file
}

void push_answer(const std::string &kind, const std::string &answer) {
    UiState &state = ui();
    std::lock_guard<std::mutex> guard(state.mutex);
    // Loading the script first keeps its answers ahead of pushed ones, so a pushed answer is taken
    // only after the scripted answers of its kind.
    load_script_locked(state);
    Answer a;
    a.kind = kind;
    a.answer = answer;
    state.answers.push_back(a);
}

// Returns a copy made under the lock, which stays valid while other threads go on recording.
std::vector<UiRecord> ui_records() {
    UiState &state = ui();
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.records;
}

// Replaces the earlier hook; an empty function turns the call off.
void set_request_hook(std::function<void(const UiRecord &)> hook) {
    UiState &state = ui();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.hook = std::move(hook);
}

bool take_answer(const std::string &kind, std::string *answer) { return platform::take_answer(kind.c_str(), answer); }

void record_ui(const UiRecord &r) { platform::record(r); }

} // namespace stand_in
} // namespace corvane::platform
