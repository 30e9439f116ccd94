// `corvane-skin check`: loads a skin with the console's own loader and
// tells what it holds and what is wrong with it.
//
// What is loaded: the colours, every graphic (kind, frames, size), the
// parts, each strip object with its width, background and controls.
// Problems: files that are missing or cannot be read, images that do not
// decode, controls naming unknown graphics or unknown control names,
// graphics that cannot be drawn as their kind (a knob with fewer than two
// frames, a slider whose handle leaves no travel, a scrollbar with fewer
// than four frames, meter frames of different heights, ...), hideable parts
// without a usable hide button, and backgrounds or borders shorter than
// the stacked parts.
//
// Single-threaded tool code; it never shows a message box (the loader's
// messages are collected and reported as problems).
#pragma once

#include <string>
#include <vector>

namespace corvane::skintool {

struct SkinReport {
    bool loaded = false;               // the loader accepted the skin
    std::vector<std::string> lines;    // what was loaded, one line each
    std::vector<std::string> problems; // one line each, without a prefix
    std::string summary;               // counts of what was loaded and of the problems
};

SkinReport check_skin(const std::string &path);

} // namespace corvane::skintool
