/*
 * Reads a strip's name from its fixed array for the edit and writes the edited text back.
 */
#include "dialogs/rename_dialog.h"

#include <algorithm>
#include <cstring>

namespace corvane {

std::string RenameDialog::initial_text() const {
    if (!name_) return std::string();
    size_t n = 0;
    while (n < size_t(max_characters) && name_[n]) ++n; // a name always ends within its 20 bytes
    return std::string(name_, n);
}

int RenameDialog::ok(const std::string &edit_text) {
    const std::string text = edit_text.substr(0, std::min(edit_text.find('\0'), size_t(max_characters)));
    if (name_ && !text.empty()) {
        // Clearing the whole array first keeps a terminating null even after the longest text.
        std::memset(name_, 0, strip_name_bytes);
        std::memcpy(name_, text.data(), text.size());
    }
    return 0;
}

} // namespace corvane
