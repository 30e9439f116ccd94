// A console with a wave directory of its own (a fresh temporary folder) for
// take tests, and small readers of the files it writes.
#pragma once

#include "host/mixer_machine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::test {

class TakeFixture {
public:
    TakeFixture();
    ~TakeFixture();
    TakeFixture(const TakeFixture &) = delete;
    TakeFixture &operator=(const TakeFixture &) = delete;

    // Sets and publishes the wave directory the way the directory command does.
    void use_directory(const std::string &dir);
    std::string take_file(int track) const; // full path of trackN.wav
    std::vector<uint8_t> read_file(const std::string &path) const;
    void write_file(const std::string &path, const std::vector<uint8_t> &bytes) const;

    MixerMachine *machine;
    std::string dir;
};

int32_t le32(const std::vector<uint8_t> &bytes, size_t offset);
std::string tag(const std::vector<uint8_t> &bytes, size_t offset);

} // namespace corvane::test
