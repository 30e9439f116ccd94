// The skin as one container: a ZIP file or a directory.
//
// SkinArchive answers two questions for a file name inside the skin: does it
// exist, and what are its bytes. open_skin_archive picks the kind from what
// the path names. Names are compared byte for byte, case-sensitively; in a
// ZIP the full stored name ("gfxindex.cfg" at the root, "dir/pic.png" in a
// folder), in a directory the name is appended after a backslash.
//
// Every archive has a budget of bytes that read() may hand out, counted by
// uncompressed size: a file larger than what is left gives none without
// being inflated or read, and every file that gets as far as inflating or
// copying takes its size, whether or not it then reads well. It starts
// unlimited; the skin loader sets it per load, so that a skin naming a large
// member under many names cannot make a load inflate without end.
//
// Nothing here shows a message. Threads: an archive lives only while the
// skin loads, on the thread that creates the machine instance.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

class ZipArchive;

class SkinArchive {
public:
    virtual ~SkinArchive() = default;
    // True if a file of that name can be found.
    virtual bool exists(const std::string &name) = 0;
    // The file's whole contents (the vector's size is its length), or none.
    // The bytes belong to the caller and are not NUL-terminated.
    virtual std::optional<std::vector<uint8_t>> read(const std::string &name) = 0;

    void set_read_budget(uint64_t bytes) { read_budget_ = bytes; }
    uint64_t read_budget() const { return read_budget_; }

protected:
    uint64_t read_budget_ = UINT64_MAX;
};

// A ZIP file. Without a ZipArchive (it could not be made) every name is
// missing.
class ZipSkinArchive : public SkinArchive {
public:
    explicit ZipSkinArchive(std::unique_ptr<ZipArchive> zip);
    ~ZipSkinArchive() override;
    bool exists(const std::string &name) override;
    std::optional<std::vector<uint8_t>> read(const std::string &name) override;
    // The archive's listing, or null (tests, the skin tool).
    const ZipArchive *zip() const { return zip_.get(); }

private:
    std::unique_ptr<ZipArchive> zip_;
};

// A directory holding the skin's files: "<directory>\<name>". The path is a
// std::string, so no length of directory and name can overflow it; paths the
// file system cannot open are missing files. Files of more than 64 MiB and
// names of directories are treated as missing.
class DirectorySkinArchive : public ZipSkinArchive {
public:
    explicit DirectorySkinArchive(std::string directory);
    bool exists(const std::string &name) override;
    std::optional<std::vector<uint8_t>> read(const std::string &name) override;
    const std::string &directory() const { return directory_; }

private:
    std::string file_path(const std::string &name) const;
    std::string directory_;
};

// The skin at `path` (system path): none when the path names nothing, a
// DirectorySkinArchive for a directory, else a ZipSkinArchive (empty when the
// file cannot be opened or is not a ZIP).
std::unique_ptr<SkinArchive> open_skin_archive(const char *path);

} // namespace corvane
