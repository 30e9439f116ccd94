// "gfxindex.cfg" and the encoded image files of the default skin.
#include "skin_images.h"

#include "image_files.h"
#include "style.h"

#include <cstdio>
#include <string>

namespace corvane::skingen {
namespace {

// 0xRRGGBB as a Windows colour value (red in the lowest byte).
uint32_t windows_colour(uint32_t hex) { return ((hex >> 16) & 255) | (hex & 0xff00) | ((hex & 255) << 16); }

// Pads to six digits, so a colour with a small top byte keeps its full width: 0x1234 becomes
// 0x001234.
std::string hex(uint32_t v) {
    char s[16];
    std::snprintf(s, sizeof s, "0x%06x", unsigned(v));
    return s;
}

// The leading space is part of the result, so calls can be chained without separators.
std::string attr(const char *name, int v) { return std::string(" ") + name + "=" + std::to_string(v); }

// Opens one object and closes it again, with the name field ahead of the controls. The controls
// keep their list order, on which the MIDI binding by position depends.
void write_object(std::string &out, const StripSpec &strip) {
    out += "  (object type=" + std::string(strip.object_type) + attr("width", strip.width) +
           " background=" + strip.background + "\n";
    if (strip.has_name) {
        const NamePlate &p = strip.plate;
        out += "    (control name=name" + attr("x1", p.text_x1) + attr("y1", p.text_y1) + attr("x2", p.text_x2) +
               attr("y2", p.text_y2) + " rgb=" + hex(windows_colour(0xe9e4d8)) + " font=\"Tahoma\" size=12)\n";
    }
    for (const Placement &c : strip.controls) {
        out += "    (control name=" + c.id + " gfx=" + c.gfx + attr("x", c.x) + attr("y", c.y);
        // The test admits 0, a real choice for buttons such as the M output; -1 marks a control
        // without a value and is left out.
        if (c.value >= 0) out += attr("value", c.value);
        out += ")\n";
    }
    out += "  )\n";
}

std::string index_text(const SkinImages &skin) {
    // bgcolor is written as plain 0xRRGGBB, while the two ttcolor values have red and blue
    // exchanged: 0x2b2f36 comes out as 0x362f2b.
    std::string out = "(corvane bgcolor=" + hex(0x16181b) + " ttcolor0=" + hex(windows_colour(0x2b2f36)) +
                      " ttcolor1=" + hex(windows_colour(0xe8e4da)) + attr("vupeakheight", peak_height) + "\n";
    for (const Graphic &g : skin.graphics) {
        out += "  (gfx name=" + g.name + " type=" + kind_name(g.kind);
        for (size_t i = 0; i < g.frames.size(); ++i)
            out += (i % 4 == 0 ? "\n    " : " ") + std::string("(img src=") + frame_file(g, i) + ")";
        out += ")\n";
    }
    // Parts before the objects: a control's section is found among the
    // parts declared before it.
    out += "  (parts background=parts.tga" + attr("width", parts_width) + "\n";
    for (int s = 0; s < section_count; ++s) {
        const PartSpec &p = part_spec(s);
        out += "    (part" + attr("height", p.height) + attr("hide", p.hide_gfx ? 1 : 0);
        // The gfx named here must already be declared in the list above, and the last section,
        // which has none, gets hide=0 and no gfx.
        if (p.hide_gfx) out += std::string(" gfx=") + p.hide_gfx;
        out += attr("x", hide_button_x) + attr("y", hide_button_y) + ")\n";
    }
    out += "  )\n";
    write_object(out, strip_spec(StripKind::track));
    write_object(out, strip_spec(StripKind::group));
    write_object(out, strip_spec(StripKind::master));
    out += ")\n";
    return out;
}

} // namespace

// An image that fails to encode stays in the list with empty bytes, and main stops on it before it
// touches the output folder.
std::vector<SkinFile> skin_files(const SkinImages &skin) {
    std::vector<SkinFile> files;
    std::string index = index_text(skin);
    files.push_back({"gfxindex.cfg", std::vector<uint8_t>(index.begin(), index.end())});
    for (const Graphic &g : skin.graphics)
        for (size_t i = 0; i < g.frames.size(); ++i)
            files.push_back({frame_file(g, i), g.tga ? encode_tga(g.frames[i]) : encode_png(g.frames[i])});
    // The name comes from the same StripSpec field that write_object prints, so index and file
    // agree. parts.tga is instead spelled out in both places and must be changed in both.
    files.push_back({strip_spec(StripKind::track).background, encode_png(skin.track)});
    files.push_back({strip_spec(StripKind::group).background, encode_png(skin.group)});
    files.push_back({strip_spec(StripKind::master).background, encode_png(skin.master)});
    files.push_back({"parts.tga", encode_tga(skin.parts)});
    return files;
}

} // namespace corvane::skingen
