// What the skin loader reads from "gfxindex.cfg", told as it reads it, for
// a reader that wants to know more than the description keeps (the skin
// tool names the graphic or strip that uses a missing file, the control
// that names an unknown graphic, the part nodes beyond the tenth).
//
// Every operation has an empty default: an observer overrides what it
// needs. The loader calls them on the thread that loads, in file order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace corvane {

class SkinLoadObserver {
public:
    // The bytes of "gfxindex.cfg" as read, and whether they parsed (a root
    // node); nothing else follows when they did not.
    virtual void index_read(const uint8_t *bytes, size_t length, bool parsed) {}
    // A graphic node with a name, before its images load.
    virtual void graphic(const std::string &name) {}
    // An image file the loader asks for and what uses it: "graphic <name>",
    // "parts background", "<object type> background".
    virtual void file(const std::string &name, const std::string &owner) {}
    // A parts node with a width and all the part nodes it holds (the loader
    // takes the first ten).
    virtual void parts(int32_t part_nodes) {}
    // A control node of a strip object ("track", "globaltrack",
    // "mastertrack") as written: its name, its graphic, whether it has x and
    // y, and whether a graphic of that name was declared before it. The
    // master strip's name label is not read and not told.
    virtual void control(const std::string &object, const std::string &name, const std::string &gfx, bool has_x,
                         bool has_y, bool gfx_declared) {}

protected:
    ~SkinLoadObserver() = default;
};

} // namespace corvane
