// The rename dialog's logic ("Rename track", template 102): the edit starts
// with the strip's name and takes at most 19 characters; OK stores a
// non-empty text as the new name (an empty edit keeps the old one), Cancel
// changes nothing. The Win32 procedure fills the edit with initial_text()
// and limits it to max_characters, and ends the dialog with ok() or cancel().
//
// Threads: user-interface thread.
#pragma once

#include "console/strip_state.h"

#include <string>

namespace corvane {

class RenameDialog {
public:
    static constexpr int max_characters = strip_name_bytes - 1;

    // `name`: the strip's 20-byte name, or null (then OK stores nothing).
    explicit RenameDialog(char *name) : name_(name) {}

    std::string initial_text() const;
    // The dialog's results: 0 after OK, 1 after Cancel.
    int ok(const std::string &edit_text);
    int cancel() { return 1; }

private:
    char *name_;
};

} // namespace corvane
