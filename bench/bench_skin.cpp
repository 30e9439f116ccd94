// Skin loading speed.
//
//  BM_LoadSkin            the whole load_skin_description of one skin: the
//                         default skin (CORVANE_SKIN, or --skin=PATH, or
//                         build/native/skin/corvane.gfx under the source
//                         tree), else a synthesized skin of similar shape.
//  BM_ZipReaderInflate    ZipArchive::read of every deflated member of that
//                         skin (1,024-byte chunks from the open file).
//  BM_ZlibInflateMemory   the baseline: zlib inflating the same members'
//                         bytes from memory in one call each.
//  BM_LoadHostileSkin     load_skin_description of two hostile skins that
//                         each name a 63 MiB member (zeros, about 64 KB
//                         deflated) 2,000 times: /0 by one name, /1 by
//                         2,000 central directory names of the one member.
// At the end the reader's throughput is printed as a ratio of the baseline.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include <zlib.h>

#include "skin/skin_description.h"
#include "skin/zip_archive.h"
#include "zip_writer.h"

namespace corvane {
namespace {

// Both strings are set once in main before any benchmark runs. skin_path must not change after
// that, because deflated_members reads it on its first call and keeps the result.
std::string skin_path;   // the skin every benchmark reads
std::string skin_origin; // where it came from, for the report

// Builds an uncompressed 32-bit TGA in memory: an 18-byte header with little-endian sizes, then
// four bytes per pixel in blue, green, red, alpha order. A height of 600 (0x0258) is stored as
// 0x58, 0x02, and an 80 x 600 image comes to 18 + 192,000 bytes.
std::vector<uint8_t> tga_bytes(int width, int height, uint32_t seed) {
    std::vector<uint8_t> out(18, 0);
    out[2] = 2;
    out[12] = uint8_t(width);
    out[13] = uint8_t(width >> 8);
    out[14] = uint8_t(height);
    out[15] = uint8_t(height >> 8);
    out[16] = 32;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Smooth shading with a little noise: compresses like drawn art.
            seed = seed * 1664525u + 1013904223u;
            // The noise is 0 to 7, taken from the top byte of the generator's state because the
            // low bits of such a generator repeat after short periods.
            uint8_t n = uint8_t((seed >> 24) & 7);
            out.push_back(uint8_t(x * 3 + n));
            out.push_back(uint8_t(y / 2 + n));
            out.push_back(uint8_t((x + y) + n));
            // Only pixels within about 14 of the first one are opaque: x = 14, y = 1 gives 197 and
            // alpha 255, while x = 14, y = 2 gives 200 and alpha 0.
            out.push_back(uint8_t((x * x + y * y) < 200 ? 255 : 0));
        }
    return out;
}

// A skin of the default skin's shape: 64-frame knobs, sliders, buttons, two
// meters, borders, a scrollbar and three strip backgrounds.
std::string synthesize_skin() {
    // The archive and the configuration text grow side by side, and each img src or background in
    // the text has to match the name of a member added here.
    ZipWriter zip;
    std::string cfg = "(skin bgcolor=0x202020 ttcolor0=0x0000FF ttcolor1=0xFFFFFF\n";
    cfg += " (gfx name=knob type=knob";
    // The frame number is also the noise seed, so the 64 images share size and shading and differ
    // only in their noise.
    for (int f = 0; f < 64; ++f) {
        std::string name = "knob" + std::to_string(f) + ".tga";
        zip.add(name, tga_bytes(32, 32, uint32_t(f)), true);
        cfg += " (img src=" + name + ")";
    }
    cfg += ")\n";
    zip.add("track.tga", tga_bytes(80, 600, 1), true);
    zip.add("group.tga", tga_bytes(80, 600, 2), true);
    zip.add("master.tga", tga_bytes(100, 600, 3), true);
    zip.add("parts.tga", tga_bytes(24, 600, 4), true);
    zip.add("fader.tga", tga_bytes(20, 160, 5), true);
    zip.add("handle.tga", tga_bytes(20, 24, 6), true);
    zip.add("off.tga", tga_bytes(24, 14, 7), true);
    zip.add("on.tga", tga_bytes(24, 14, 8), true);
    zip.add("vu0.tga", tga_bytes(6, 150, 9), true);
    zip.add("vu1.tga", tga_bytes(6, 150, 10), true);
    zip.add("border.tga", tga_bytes(8, 600, 11), true);
    zip.add("arrow.tga", tga_bytes(16, 16, 12), true);
    zip.add("thumb.tga", tga_bytes(24, 16, 13), true);
    // One member may serve several references: border.tga is used by two graphics, and arrow.tga
    // fills three of the scrollbar's four images.
    cfg += " (gfx name=fader type=slider (img src=fader.tga) (img src=handle.tga))\n"
           " (gfx name=button type=button (img src=off.tga) (img src=on.tga))\n"
           " (gfx name=vu type=vumeter (img src=vu0.tga) (img src=vu1.tga))\n"
           " (gfx name=left type=leftborder (img src=border.tga))\n"
           " (gfx name=dock type=dockborder (img src=border.tga))\n"
           " (gfx name=bar type=scrollbar (img src=arrow.tga) (img src=arrow.tga) (img src=arrow.tga)"
           " (img src=thumb.tga))\n"
           " (parts background=parts.tga width=24 (part height=200 hide=1 gfx=button x=2 y=2)"
           " (part height=250 hide=1 gfx=button x=2 y=202) (part height=150))\n";
    // The loop below runs to a literal 11, which has to stay equal to the number of names here.
    const char *knobs[] = {"taux1",  "taux2",      "taux3", "taux4", "tpan", "teqlo",
                           "teqmid", "teqmidfreq", "teqhi", "tgain", "tdist"};
    cfg += " (object type=track width=80 background=track.tga\n"
           "  (control name=name x1=2 y1=455 x2=78 y2=470 rgb=0xFFFFFF font=Tahoma size=12)\n";
    // The knobs alternate between columns at x = 4 and x = 40, and each sits 36 pixels below the
    // one before. The last, i = 10, lands at (4, 370) and with its 32 pixels ends above the
    // buttons at y = 420.
    for (int i = 0; i < 11; ++i)
        cfg += "  (control name=" + std::string(knobs[i]) + " gfx=knob x=" + std::to_string(4 + (i % 2) * 36) +
               " y=" + std::to_string(10 + i * 36) + ")\n";
    cfg += "  (control name=tlevel gfx=fader x=30 y=460) (control name=vu gfx=vu x=60 y=450)\n"
           "  (control name=tmode gfx=button x=4 y=420 value=1) (control name=tmode gfx=button x=30 y=420 value=2)\n"
           "  (control name=dock gfx=button x=4 y=580))\n"
           " (object type=globaltrack width=80 background=group.tga\n"
           "  (control name=glevel gfx=fader x=30 y=460) (control name=gpan gfx=knob x=4 y=10))\n"
           " (object type=mastertrack width=100 background=master.tga\n"
           "  (control name=mlevel gfx=fader x=30 y=460) (control name=vu gfx=vu x=60 y=450)"
           " (control name=vuright gfx=vu x=70 y=450)))\n";
    // Added last because the text is complete only now.
    zip.add("gfxindex.cfg", cfg, true);
    std::filesystem::path path = std::filesystem::temp_directory_path() / "corvane-bench-skin.gfx";
    zip.write_file(path.string());
    return path.string();
}

// Stands in for the message callback and drops its text, so that printing never becomes part of a
// timed load.
void ignore_message(void *, const char *, const char *) {}

void BM_LoadSkin(benchmark::State &state) {
    size_t graphics = 0;
    for (auto _ : state) {
        // The skin belongs to the loop body, so each measured iteration includes destroying it as
        // well as loading it. The graphics count is copied out for the same reason: the skin is
        // gone once the loop ends.
        std::unique_ptr<SkinDescription> skin = load_skin_description(skin_path.c_str(), ignore_message);
        if (!skin) {
            state.SkipWithError("the skin does not load");
            break;
        }
        graphics = skin->graphics.size();
        benchmark::DoNotOptimize(skin.get());
    }
    state.counters["graphics"] = double(graphics);
    state.SetLabel(skin_origin);
}

// The deflated members of the skin and their raw deflate bytes.
struct Members {
    // entries[i] and compressed[i] describe the same member, and uncompressed_total is the sum
    // over exactly these members. It is the byte count of one iteration in both inflate
    // benchmarks.
    std::vector<ZipEntry> entries;
    std::vector<std::vector<uint8_t>> compressed;
    size_t uncompressed_total = 0;
};

// The lambda runs once, on the first call, and later calls return the same object. Both inflate
// benchmarks call this ahead of their timed loops, so reading the file is not measured.
const Members &deflated_members() {
    static const Members members = [] {
        Members m;
        ZipArchive zip(skin_path.c_str());
        std::FILE *f = std::fopen(skin_path.c_str(), "rb");
        if (!f) return m;
        for (const ZipEntry &e : zip.entries()) {
            // Method 8 is deflate; members stored any other way would not measure inflating.
            if (e.method != 8) continue;
            uint8_t h[30];
            if (std::fseek(f, long(e.local_header_offset), SEEK_SET) != 0 || std::fread(h, 1, 30, f) != 30) continue;
            // The data follow the 30 fixed bytes, the name and the extra field, whose lengths are
            // at offsets 26 and 28. They are taken from the local header because its extra field
            // may differ in length from the central directory's. With a header at offset 0, a
            // 12-character name and no extra field, the data start at 42.
            long data = long(e.local_header_offset) + 30 + (h[26] | h[27] << 8) + (h[28] | h[29] << 8);
            std::vector<uint8_t> bytes(e.compressed_size);
            if (std::fseek(f, data, SEEK_SET) != 0 || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
                continue;
            // Reached only after the member's bytes were read in full, which keeps the two vectors
            // in step and the total honest when a member is skipped.
            m.entries.push_back(e);
            m.compressed.push_back(std::move(bytes));
            m.uncompressed_total += e.uncompressed_size;
        }
        std::fclose(f);
        return m;
    }();
    return members;
}

void BM_ZipReaderInflate(benchmark::State &state) {
    const Members &m = deflated_members();
    // Opened outside the loop, so the timing covers finding and reading members but not opening
    // the archive.
    ZipArchive zip(skin_path.c_str());
    if (m.entries.empty()) {
        state.SkipWithError("no deflated members");
        return;
    }
    for (auto _ : state)
        for (const ZipEntry &e : m.entries) {
            std::optional<std::vector<uint8_t>> bytes = zip.read(e.name);
            if (!bytes) state.SkipWithError("a member does not read");
            benchmark::DoNotOptimize(bytes->data());
        }
    // Counts uncompressed bytes, which makes the library report bytes_per_second; RatioReporter
    // picks up that counter by name.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(m.uncompressed_total));
    state.counters["members"] = double(m.entries.size());
}

void BM_ZlibInflateMemory(benchmark::State &state) {
    const Members &m = deflated_members();
    if (m.entries.empty()) {
        state.SkipWithError("no deflated members");
        return;
    }
    for (auto _ : state)
        for (size_t i = 0; i < m.entries.size(); ++i) {
            // A fresh buffer per member, as the reader makes one.
            std::vector<uint8_t> out(m.entries[i].uncompressed_size);
            z_stream s{};
            // Negative window bits select raw deflate, since zip members carry no zlib header or
            // trailer.
            inflateInit2(&s, -MAX_WBITS);
            // zlib declares the input pointer without const by default, but inflate does not write
            // through it.
            s.next_in = const_cast<Bytef *>(m.compressed[i].data());
            s.avail_in = uInt(m.compressed[i].size());
            s.next_out = out.data();
            s.avail_out = uInt(out.size());
            // The output buffer has exactly the member's size, so one Z_FINISH call must reach the
            // end of the stream; any other result marks the run as failed.
            if (inflate(&s, Z_FINISH) != Z_STREAM_END) state.SkipWithError("baseline inflate failed");
            inflateEnd(&s);
            benchmark::DoNotOptimize(out.data());
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(m.uncompressed_total));
}

void put16(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
// Low half first, each half low byte first: 0x02014B50 becomes 50 4B 01 02.
void put32(std::vector<uint8_t> &out, uint32_t v) {
    put16(out, v);
    put16(out, v >> 16);
}

// A central directory header of `e` under another name, pointing at the
// local header at offset 0.
std::vector<uint8_t> alias_header(const ZipEntrySpec &e, const std::string &name) {
    std::vector<uint8_t> c;
    // The field order is fixed by the zip format: 46 bytes in all, then the name. Sizes and
    // checksum are copied from `e`, so they agree with the one member that every alias shares.
    put32(c, 0x02014B50);
    put16(c, 20);
    put16(c, e.version_needed);
    put16(c, e.flags);
    put16(c, e.method);
    put16(c, e.time);
    put16(c, e.date);
    put32(c, e.crc32);
    put32(c, e.compressed_size);
    put32(c, e.uncompressed_size);
    put16(c, uint32_t(name.size()));
    put16(c, 0);
    put16(c, 0);
    put16(c, 0);
    put16(c, 0);
    put32(c, 0);
    // The local header offset. Zero holds only while the aliased member is the first one in the
    // archive.
    put32(c, 0);
    c.insert(c.end(), name.begin(), name.end());
    return c;
}

std::string hostile_skin(bool aliases) {
    ZipEntrySpec big = ZipWriter::make_entry("big.png", std::vector<uint8_t>(63u << 20, 0), true);
    ZipWriter zip;
    // Has to come before any other entry, because alias_header points at offset 0.
    zip.add_entry(big);
    std::string cfg = "(skin (gfx name=g type=knob";
    for (int i = 0; i < 2000; ++i) {
        std::string name = aliases ? "big" + std::to_string(i) + ".png" : "big.png";
        // With aliases the configuration names big0.png to big1999.png, each with its own
        // directory header; otherwise it repeats big.png. Inflating anew for every reference would
        // produce 2,000 x 63 MiB, about 123 GiB.
        if (aliases) zip.add_central_raw(alias_header(big, name));
        cfg += " (img src=" + name + ")";
    }
    cfg += ") (object type=track width=10))";
    zip.add("gfxindex.cfg", cfg, true);
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / (aliases ? "corvane-bench-aliases.gfx" : "corvane-bench-repeats.gfx");
    zip.write_file(path.string());
    return path.string();
}

void BM_LoadHostileSkin(benchmark::State &state) {
    std::string path = hostile_skin(state.range(0) != 0);
    state.counters["file_kb"] = double(std::filesystem::file_size(path)) / 1024;
    for (auto _ : state) {
        // A null skin is not an error here: the time counts whether the load succeeds or is
        // refused.
        std::unique_ptr<SkinDescription> skin = load_skin_description(path.c_str(), ignore_message);
        benchmark::DoNotOptimize(skin.get());
    }
    std::filesystem::remove(path);
}

BENCHMARK(BM_LoadSkin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipReaderInflate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZlibInflateMemory)->Unit(benchmark::kMicrosecond);
// The arguments become the /0 and /1 of the names. The fixed iteration count avoids calibration
// passes, each of which would build the 63 MiB member again.
BENCHMARK(BM_LoadHostileSkin)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Console output plus the reader-to-baseline throughput ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Plain runs, or the mean when repetitions are aggregated.
        for (const Run &r : runs) {
            // With repetitions the mean is reported after the single runs and overwrites their
            // rate; other aggregates such as the median or the deviation are passed over.
            if (!r.aggregate_name.empty() && r.aggregate_name != "mean") continue;
            auto found = r.counters.find("bytes_per_second");
            if (found != r.counters.end()) rates[r.run_name.function_name] = found->second.value;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // Indexing the map yields 0 for a benchmark that did not run, for instance when filtered
        // out, and then no ratio is printed.
        double reader = rates["BM_ZipReaderInflate"];
        double baseline = rates["BM_ZlibInflateMemory"];
        if (reader > 0 && baseline > 0)
            std::printf("zip reader inflate throughput: %.1f MB/s, zlib from memory: %.1f MB/s, ratio %.3f\n",
                        reader / 1e6, baseline / 1e6, reader / baseline);
    }
    std::map<std::string, double> rates;
};

// Tries --skin, then the environment, then the built skin. Only the last is checked for existence
// here; main tests the result again and treats an empty path as no skin.
std::string default_skin_path(int &argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--skin=", 7) == 0) {
            std::string path = argv[i] + 7;
            // Removes the option by moving later arguments down one place, so that the benchmark
            // library's own parsing does not meet it.
            for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
            --argc;
            return path;
        }
    if (const char *env = std::getenv("CORVANE_SKIN")) return env;
    // bench/bench_skin.cpp -> the source tree's build/native/skin/corvane.gfx
    std::filesystem::path source = std::filesystem::path(__FILE__).parent_path().parent_path();
    std::filesystem::path built = source / "build" / "native" / "skin" / "corvane.gfx";
    return std::filesystem::exists(built) ? built.string() : std::string();
}

} // namespace
} // namespace corvane

int main(int argc, char **argv) {
    using namespace corvane;
    // Must run before benchmark::Initialize, since it may shorten argc and argv.
    skin_path = default_skin_path(argc, argv);
    if (!skin_path.empty() && std::filesystem::exists(skin_path)) {
        skin_origin = "default skin " + skin_path;
    } else {
        // Also reached when a path was given but does not exist; the label and the closing line
        // then show that the synthesized skin was measured.
        skin_path = synthesize_skin();
        skin_origin = "synthesized skin";
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("skin: %s\n", skin_origin.c_str());
    return 0;
}
