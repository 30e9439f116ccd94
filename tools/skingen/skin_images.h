// The whole default skin in memory: its graphics with their frames, the
// three strip backgrounds and the parts panel, and the files they become
// (images, then "gfxindex.cfg" naming them in the order the loader needs).
#pragma once

#include "canvas.h"
#include "skin_layout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::skingen {

struct Graphic {
    std::string name;
    Kind kind;
    std::vector<Canvas> frames;
    bool tga; // written as TGA, else PNG
};

struct SkinImages {
    std::vector<Graphic> graphics; // in the order they are declared
    Canvas track, group, master, parts;
};

SkinImages draw_skin();

struct SkinFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Every file of the skin, "gfxindex.cfg" first.
std::vector<SkinFile> skin_files(const SkinImages &skin);

// File name of frame `index` of a graphic.
std::string frame_file(const Graphic &graphic, size_t index);

const Graphic *find_graphic(const SkinImages &skin, const std::string &name);

} // namespace corvane::skingen
