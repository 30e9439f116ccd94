#include "song_data.h"

#include "platform/platform.h"

#include <cstring>

namespace corvane::hostprog {

void MemoryReader::read(void *buffer, int bytes) {
    if (bytes <= 0 || !buffer) return;
    size_t want = static_cast<size_t>(bytes);
    size_t have = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
    size_t take = want < have ? want : have;
    if (take) std::memcpy(buffer, bytes_.data() + position_, take);
    if (take < want) {
        std::memset(static_cast<uint8_t *>(buffer) + take, 0, want - take);
        overrun_ += want - take;
    }
    position_ += take;
}

void MemoryWriter::write(const void *buffer, int bytes) {
    if (bytes < 0 || (!buffer && bytes > 0)) {
        ++refused_;
        return;
    }
    const uint8_t *p = static_cast<const uint8_t *>(buffer);
    bytes_.insert(bytes_.end(), p, p + bytes);
}

bool load_file(const std::string &path, std::vector<uint8_t> *out, std::string *error) {
    std::FILE *f = platform::file_open(path.c_str(), "rb");
    if (!f) {
        *error = "cannot open song data \"" + path + "\"";
        return false;
    }
    out->clear();
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->insert(out->end(), buffer, buffer + got);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) *error = "reading \"" + path + "\" failed";
    return ok;
}

bool save_file(const std::string &path, const std::vector<uint8_t> &bytes, std::string *error) {
    std::FILE *f = platform::file_open(path.c_str(), "wb");
    if (!f) {
        *error = "cannot create \"" + path + "\"";
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0) ok = false;
    if (!ok) *error = "writing \"" + path + "\" failed";
    return ok;
}

} // namespace corvane::hostprog
