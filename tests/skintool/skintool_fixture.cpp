/*
 * Builds a small complete skin in memory, lets a test alter it, and writes it out as the archive
 * that the skin commands read. The description is plain text changed by exact replacement, while
 * the images are generated in one colour each and can be swapped directly in the file map. A test
 * usually takes the good skin, puts in its change, and writes the result into a folder emptied for
 * that test. The sizes, colours and wording here are relied on by the expected values in the
 * tests.
 */
#include "skintool_fixture.h"

#include "image_files.h"
#include "zip_writer.h"

#include <gtest/gtest.h>

#include <system_error>

namespace corvane::testing {

std::vector<uint8_t> solid_tga(int w, int h, uint32_t argb) {
    // An 18-byte TGA header: type 2 is uncompressed true colour, width and height are
    // little-endian, then come 32 bits per pixel with 8 of alpha. The rows are stored bottom up,
    // which makes no difference in a single colour.
    std::vector<uint8_t> t(18, 0);
    t[2] = 2;
    t[12] = uint8_t(w);
    t[13] = uint8_t(w >> 8);
    t[14] = uint8_t(h);
    t[15] = uint8_t(h >> 8);
    t[16] = 32;
    t[17] = 8;
    for (int i = 0; i < w * h; ++i)
        for (int shift : {0, 8, 16, 24}) t.push_back(uint8_t(argb >> shift));
    return t;
}

std::vector<uint8_t> solid_png(int w, int h, uint32_t argb) {
    std::vector<uint8_t> rgba;
    // PNG wants red first, so the same 0xff406080 becomes 40 60 80 ff.
    for (int i = 0; i < w * h; ++i)
        for (int shift : {16, 8, 0, 24}) rgba.push_back(uint8_t(argb >> shift));
    return skingen::encode_png_rgba(w, h, rgba);
}

TestSkin TestSkin::good() {
    TestSkin s;
    // The measures fit together: the parts add up to 40 rows, like both backgrounds, and y=20 is
    // where the second part begins.
    s.index = R"cfg((skin vupeakheight=2
  (gfx name=knob type=knob (img src=knob0.tga) (img src=knob1.tga))
  (gfx name=fader type=slider (img src=track.tga) (img src=handle.tga))
  (gfx name=mute type=button (img src=off.png) (img src=on.png))
  (gfx name=meter type=vumeter (img src=unlit.tga) (img src=lit.tga))
  (gfx name=bar type=scrollbar (img src=arrow.tga) (img src=arrow.tga) (img src=arrow.tga) (img src=thumb.tga))
  (gfx name=hide type=button (img src=off.png) (img src=on.png))
  (parts background=panel.tga width=10
    (part height=20 hide=1 gfx=hide x=0 y=0)
    (part height=20))
  (object type=track width=20 background=strip.tga
    (control name=name x1=0 y1=21 x2=20 y2=30 rgb=0xffffff font=Tahoma size=8)
    (control name=tlevel gfx=fader x=0 y=0)
    (control name=tpan gfx=knob x=0 y=20)
    (control name=tmode gfx=mute x=10 y=20 value=1)
    (control name=vu gfx=meter x=10 y=0))
)
)cfg";
    // on.png must stay the only pure red image, because the sheet test counts red pixels.
    s.files = {
        {"knob0.tga", solid_tga(8, 8)},   {"knob1.tga", solid_tga(8, 8)},
        {"track.tga", solid_tga(6, 20)},  {"handle.tga", solid_tga(6, 5)},
        {"off.png", solid_png(8, 6)},     {"on.png", solid_png(8, 6, 0xffff0000)},
        {"unlit.tga", solid_tga(4, 20)},  {"lit.tga", solid_tga(4, 20, 0xff00ff00)},
        {"arrow.tga", solid_tga(16, 16)}, {"thumb.tga", solid_tga(17, 16)},
        {"panel.tga", solid_tga(10, 40)}, {"strip.tga", solid_tga(20, 40)},
    };
    return s;
}

TestSkin &TestSkin::edit(const std::string &from, const std::string &to) {
    size_t at = index.find(from);
    // An emptied description also makes later edits in a chain miss, so a pattern that no longer
    // matches cannot pass as the good skin.
    if (at == std::string::npos)
        index.clear();
    else
        index.replace(at, from.size(), to);
    return *this;
}

std::string TestSkin::write_zip(const std::filesystem::path &dir, bool with_index) const {
    ZipWriter zip;
    if (with_index) zip.add("gfxindex.cfg", index, true);
    for (const auto &[name, bytes] : files) zip.add(name, bytes, true);
    std::filesystem::path path = dir / "skin.gfx";
    zip.write_file(path.string());
    return path.string();
}

// Works only while a test is running, since the name comes from it. A second call in the same test
// deletes what the first folder held.
std::filesystem::path fresh_folder() {
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    // Parameterized tests have slashes in their names, which would make nested folders:
    // Faults/SkinCheckFault becomes Faults-SkinCheckFault.
    for (char &c : name)
        if (c == '/') c = '-';
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("corvane-skintool-" + name);
    std::error_code ignored;
    // Clears what an earlier run left behind. An error is ignored here, but create_directories
    // throws if the folder cannot be made.
    std::filesystem::remove_all(dir, ignored);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace corvane::testing
