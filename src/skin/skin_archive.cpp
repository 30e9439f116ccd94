// The two kinds of skin container behind one interface.
#include "skin/skin_archive.h"

#include <climits>

#include "platform/platform.h"
#include "skin/zip_archive.h"

namespace corvane {

ZipSkinArchive::ZipSkinArchive(std::unique_ptr<ZipArchive> zip) : zip_(std::move(zip)) {}

// Defined here, where ZipArchive is complete: the header only forward-declares it, and unique_ptr
// needs the full type to delete it.
ZipSkinArchive::~ZipSkinArchive() = default;

bool ZipSkinArchive::exists(const std::string &name) { return zip_ && zip_->find(name) != nullptr; }

std::optional<std::vector<uint8_t>> ZipSkinArchive::read(const std::string &name) {
    if (!zip_) return std::nullopt;
    return zip_->read(name, &read_budget_);
}

// The base gets no ZipArchive, so zip() returns null here; both lookups are overridden and do not
// use it.
DirectorySkinArchive::DirectorySkinArchive(std::string directory)
    : ZipSkinArchive(nullptr), directory_(std::move(directory)) {}

std::string DirectorySkinArchive::file_path(const std::string &name) const { return directory_ + "\\" + name; }

// A name of a folder inside the skin directory opens for reading on some
// systems; it is not a file of the skin.
bool DirectorySkinArchive::exists(const std::string &name) {
    std::string path = file_path(name);
    if (platform::path_kind(path.c_str()) == platform::PathKind::directory) return false;
    std::FILE *f = platform::file_open(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

std::optional<std::vector<uint8_t>> DirectorySkinArchive::read(const std::string &name) {
    std::string path = file_path(name);
    if (platform::path_kind(path.c_str()) == platform::PathKind::directory) return std::nullopt;
    std::FILE *f = platform::file_open(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::optional<std::vector<uint8_t>> result;
    // Stays -1 when the seek fails, and ftell gives -1 on failure too, so one sign test covers
    // both.
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    // With 100 bytes of budget left, a 60-byte file passes and leaves 40; reading it again is
    // refused before any allocation.
    if (size >= 0 && uint64_t(size) <= ZipArchive::max_member_size && uint64_t(size) <= read_budget_ &&
        std::fseek(f, 0, SEEK_SET) == 0) {
        read_budget_ -= uint64_t(size);
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        // An empty file skips fread and gives an empty vector, not none. A short read gives none,
        // though its size stays charged.
        if (bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size()) result = std::move(bytes);
    }
    std::fclose(f);
    return result;
}

std::unique_ptr<SkinArchive> open_skin_archive(const char *path) {
    if (!path) return nullptr;
    switch (platform::path_kind(path)) {
    case platform::PathKind::none: return nullptr;
    case platform::PathKind::directory: return std::make_unique<DirectorySkinArchive>(path);
    case platform::PathKind::file: break;
    }
    // A file that is no ZIP still yields an archive, so a non-null result does not prove a
    // readable skin.
    return std::make_unique<ZipSkinArchive>(std::make_unique<ZipArchive>(path));
}

} // namespace corvane
