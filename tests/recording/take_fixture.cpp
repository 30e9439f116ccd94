/*
 * Gives a test its own mixer machine and a fresh temporary folder, which the constructor publishes
 * as the wave directory and the destructor deletes. Tests record takes there or plant bytes with
 * write_file, then check them through read_file, le32 and tag. Sample rate and tick length are set
 * process-wide, so fixtures share them.
 */
#include "recording/take_fixture.h"

#include "console/timing.h"
#include "recording/take_paths.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace corvane::test {

TakeFixture::TakeFixture() : machine(new MixerMachine) {
    static std::atomic<int> counter{0};
    namespace fs = std::filesystem;
    fs::path base = fs::temp_directory_path() / ("corvane-takes-" + std::to_string(counter++) + "-" +
                                                 std::to_string(reinterpret_cast<uintptr_t>(this) & 0xffffff));
    // The counter restarts with each process, so a folder left by an earlier run could have this
    // name.
    fs::remove_all(base);
    fs::create_directories(base);
    dir = base.string();
    process_timing().sample_rate.store(44100);
    process_timing().samples_per_tick.store(5512);
    use_directory(dir);
}

TakeFixture::~TakeFixture() {
    machine->destroy(1);
    std::error_code ignored;
    // With an error_code, a failed removal cannot throw out of the destructor and end the program.
    std::filesystem::remove_all(dir, ignored);
}

void TakeFixture::use_directory(const std::string &d) {
    std::snprintf(machine->console.wave_dir, sizeof machine->console.wave_dir, "%s", d.c_str());
    for (int t = 0; t < max_tracks; ++t)
        std::snprintf(machine->console.tracks[t].take_path, path_bytes, "%s\\track%d.wav", d.c_str(), t);
    machine->console.wave_dir_set.store(true);
    // Comes last, once wave_dir holds the new text.
    publish_wave_directory(machine->console);
}

std::string TakeFixture::take_file(int track) const {
    return (std::filesystem::path(dir) / ("track" + std::to_string(track) + ".wav")).string();
}

// A file that cannot be opened gives an empty vector.
std::vector<uint8_t> TakeFixture::read_file(const std::string &path) const {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void TakeFixture::write_file(const std::string &path, const std::vector<uint8_t> &bytes) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int32_t le32(const std::vector<uint8_t> &b, size_t o) {
    // Unsigned before the shift, a top byte of 0x80 or more cannot overflow int: F8 FF FF FF gives
    // -8.
    return static_cast<int32_t>(b.at(o) | b.at(o + 1) << 8 | b.at(o + 2) << 16 |
                                static_cast<uint32_t>(b.at(o + 3)) << 24);
}

std::string tag(const std::vector<uint8_t> &b, size_t o) {
    return std::string(b.begin() + static_cast<long>(o), b.begin() + static_cast<long>(o) + 4);
}

} // namespace corvane::test
