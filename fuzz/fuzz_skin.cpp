// The whole skin loader on a ZIP built from the fuzz bytes (read from
// memory, as a file).
//
// Input: sections separated by "\n@@\n". The first is "gfxindex.cfg"; each
// later one is a member, its name up to the first newline, its data after.
// A name starting with '~' is stored deflated (without the '~').
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_file.h"
#include "skin/skin_archive.h"
#include "skin/skin_description.h"
#include "skin/zip_archive.h"
#include "zip_writer.h"

namespace {

void count_message(void *context, const char *, const char *) { ++*static_cast<int *>(context); }

// Reads what a renderer reads: every binding's graphic and its frames.
void touch(const corvane::SkinDescription &skin) {
    uint32_t sum = 0;
    for (const corvane::SkinGraphic &g : skin.graphics) {
        (void)corvane::graphic_drawable(g);
        for (const corvane::SkinImage &f : g.frames) sum += f.at(0, 0) + f.at(f.width - 1, f.height - 1);
    }
    for (const corvane::SkinObject *o : {&skin.track, &skin.globaltrack, &skin.mastertrack})
        for (const corvane::ControlBinding &b : o->controls)
            if (const corvane::SkinGraphic *g = corvane::graphic_at(skin, b.graphic)) sum += uint32_t(g->frames.size());
    for (int32_t k = 0; k < skin.part_count; ++k)
        if (const corvane::SkinGraphic *g = corvane::graphic_at(skin, skin.parts[k].graphic))
            sum += uint32_t(g->frames.size());
    (void)sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::string separator = "\n@@\n";
    std::vector<std::string> sections;
    for (size_t start = 0;;) {
        size_t end = input.find(separator, start);
        sections.push_back(input.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + separator.size();
    }

    corvane::ZipWriter zip;
    zip.add("gfxindex.cfg", sections[0], false);
    for (size_t i = 1; i < sections.size() && i < 64; ++i) {
        const std::string &s = sections[i];
        size_t newline = s.find('\n');
        std::string name = s.substr(0, newline);
        std::string bytes = newline == std::string::npos ? std::string() : s.substr(newline + 1);
        bool deflate = !name.empty() && name[0] == '~';
        if (deflate) name.erase(0, 1);
        zip.add(name, bytes, deflate);
    }
    std::vector<uint8_t> bytes = zip.finish();
    corvane::ZipSkinArchive archive(
        std::make_unique<corvane::ZipArchive>(corvane::fuzz::memory_stream(bytes.data(), bytes.size()), "fuzz.gfx"));

    int messages = 0;
    std::unique_ptr<corvane::SkinDescription> skin = corvane::load_skin_description(archive, count_message, &messages);
    if (skin) touch(*skin);
    return 0;
}
