// corvane-skingen: draws the default skin and writes it twice into an
// output folder: as the directory "corvane" and as the ZIP "corvane.gfx"
// (every member deflated). With --preview PREFIX it also writes
// PREFIX.png (all sections shown) and PREFIX-collapsed.png (input, EQ and
// sends hidden), pictures of strips composed from the skin's frames, and
// enlarged details of the first (PREFIX-zoom-*.png).
//
// Runs once at build time; everything is drawn in code.
#include "image_files.h"
#include "preview.h"
#include "skin_images.h"
#include "zip_writer.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;
using namespace corvane;
using namespace corvane::skingen;

namespace {

bool write_bytes(const fs::path &path, const std::vector<uint8_t> &bytes) {
    std::FILE *f = std::fopen(path.string().c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

int usage() {
    std::fprintf(stderr, "usage: corvane-skingen OUTPUT_DIR [--preview PREFIX]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--preview")) return usage();
    const fs::path out = argv[1];
    const fs::path dir = out / "corvane";

    SkinImages skin = draw_skin();
    std::vector<SkinFile> files = skin_files(skin);
    for (const SkinFile &f : files) {
        if (f.bytes.empty()) {
            std::fprintf(stderr, "corvane-skingen: could not encode %s\n", f.name.c_str());
            return 1;
        }
    }

    std::error_code error;
    fs::remove_all(dir, error); // no files of an older layout stay behind
    fs::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "corvane-skingen: cannot create %s\n", dir.string().c_str());
        return 1;
    }
    ZipWriter zip;
    size_t bytes = 0;
    for (const SkinFile &f : files) {
        if (!write_bytes(dir / f.name, f.bytes)) {
            std::fprintf(stderr, "corvane-skingen: cannot write %s\n", (dir / f.name).string().c_str());
            return 1;
        }
        zip.add(f.name, f.bytes, true);
        bytes += f.bytes.size();
    }
    const fs::path archive = out / "corvane.gfx";
    if (!zip.write_file(archive.string())) {
        std::fprintf(stderr, "corvane-skingen: cannot write %s\n", archive.string().c_str());
        return 1;
    }
    std::printf("corvane-skingen: %u files (%lu bytes) in %s and %s\n", unsigned(files.size()), (unsigned long)bytes,
                dir.string().c_str(), archive.string().c_str());

    if (argc == 4) {
        const std::string prefix = argv[3];
        Canvas full = preview(skin, 0);
        if (!write_bytes(prefix + ".png", encode_png(full)) ||
            !write_bytes(prefix + "-zoom-top.png", encode_png(zoom(full, 0, 0, 200, 320, 3))) ||
            !write_bytes(prefix + "-zoom-bottom.png", encode_png(zoom(full, 0, 300, 200, 350, 3))) ||
            !write_bytes(prefix + "-zoom-master.png", encode_png(zoom(full, full.width() - 180, 300, 180, 350, 3))) ||
            !write_bytes(prefix + "-collapsed.png",
                         encode_png(preview(skin, 1u << section_input | 1u << section_eq | 1u << section_aux)))) {
            std::fprintf(stderr, "corvane-skingen: cannot write the preview %s\n", prefix.c_str());
            return 1;
        }
    }
    return 0;
}
