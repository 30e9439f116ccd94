// Test instruments of the posix platform layer.
//
// The posix build has no windows, registry or dialogs. These stand-ins make
// the system's calls observable and answerable:
//  - registry: an in-memory tree, or the text file named by CORVANE_REGISTRY
//    (read before and written after every access, so another process can
//    prepare and inspect it). One value per line, tab-separated:
//        <key>\t<name>\tdword\t<decimal>     a 32-bit number
//        <key>\t<name>\tsz\t<text>           a text (\\, \t, \n escaped)
//        <key>\t<name>\t<other>\t<data>      a value of another type
//        <key>                               a key without values
//    Keys and names compare ignoring letter case, as on Windows.
//  - message boxes and file dialogs: answered from the script named by
//    CORVANE_UI_SCRIPT, one answer per line "<kind> <answer>", kinds
//    "message" (ok, cancel, yes, no), "open" and "save" (a path, or
//    "cancel"). A request takes the first unused line of its kind; with none
//    left a message box gives its first button and a file dialog cancels.
//    Every request is appended to the log named by CORVANE_UI_LOG, one line
//    each: kind, caption or title, text, buttons, answer (tab-separated,
//    escaped as above).
//  - list dialogs (the Inputs dialog): kind "inputs", answer the line of the
//    left list to select ("inputs 2"); with no line left the selection stays.
//    Recorded with the title as caption, the left list as text and the
//    right list (as the dialog closed) as detail, lines joined by '\n';
//    the answer is the line selected at the end. The log line then carries
//    the detail as a seventh field.
// Tests in the same process use the functions below instead of the files.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace corvane::platform::stand_in {

struct UiRecord {
    std::string kind;    // "message", "open", "save"
    std::string caption; // caption or dialog title
    std::string text;    // message text; for file dialogs the filter pattern
    std::string buttons; // "ok", "ok_cancel", ...; for dialogs ""
    std::string icon;    // "none", "information", "warning", "error", "question"
    std::string answer;  // what was answered
    std::string detail;  // list dialogs: the second list's lines
};

// Forget every scripted answer, every record and the in-memory registry.
void reset();
// Queue an answer for the next request of `kind`.
void push_answer(const std::string &kind, const std::string &answer);
// Everything shown since the last reset.
std::vector<UiRecord> ui_records();
// For the posix shells of other dialogs: take the next scripted answer of
// `kind` (false when none is left), and record what was shown.
bool take_answer(const std::string &kind, std::string *answer);
void record_ui(const UiRecord &record);
// Runs `hook` for every request as it is shown, before its answer goes back
// to the caller: a test acts "while the dialog is open" with it (say, the
// machine goes away). An empty function removes it; reset() does too.
void set_request_hook(std::function<void(const UiRecord &)> hook);
// Remove a value or key from the in-memory registry (tests of missing values).
void registry_delete(const char *key, const char *name);
// Store a value of a type other than number or text.
void registry_write_other(const char *key, const char *name, const char *type);

// The file-system form of a system path: every '\' becomes '/'.
std::string native_path(const char *path);

} // namespace corvane::platform::stand_in
