// `corvane-skin sheet`: a contact sheet of a skin. Every frame of every
// graphic stands side by side in file order, each graphic under a heading
// with its name, kind, frame count and size and each frame with its index
// under it; transparent pixels show a checkerboard. The strip backgrounds
// and the parts panel follow at the end. Rows wrap at 1280 pixels (or at
// the widest picture).
//
// Single-threaded tool code; loading shows no message boxes.
#pragma once

#include <cstddef>
#include <string>

namespace corvane::skintool {

struct SheetInfo {
    int width = 0, height = 0; // of the written PNG
    size_t graphics = 0;       // graphics shown
    size_t frames = 0;         // frames shown (backgrounds not counted)
};

// Loads the skin at `skin_path` and writes the sheet to `png_path`. False,
// with `error` set, when the skin does not load or the file cannot be
// written.
bool write_sheet(const std::string &skin_path, const std::string &png_path, SheetInfo &info, std::string &error);

} // namespace corvane::skintool
