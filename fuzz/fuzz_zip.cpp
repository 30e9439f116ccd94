// ZIP reader on arbitrary archive bytes, read as a file (a stream over
// memory): list the members and read each of them (and a few names that may
// not be there).
#include <cstddef>
#include <cstdint>

#include "fuzz_file.h"
#include "skin/zip_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    corvane::ZipArchive zip(corvane::fuzz::memory_stream(data, size), "fuzz.zip");
    size_t reads = 0;
    for (const corvane::ZipEntry &entry : zip.entries()) {
        if (++reads > 64) break;
        std::optional<std::vector<uint8_t>> bytes = zip.read(entry.name);
        if (bytes && !bytes->empty()) (void)((*bytes)[0] + bytes->back());
    }
    (void)zip.read("gfxindex.cfg");
    (void)zip.read("");
    return 0;
}
