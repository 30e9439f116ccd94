// corvane-skin render: the command line (what it refuses, what it writes)
// and song data as its source of names and binding marks.
#include "commands.h"
#include "skintool_fixture.h"
#include "window_scene.h"

#include "console/console_state.h"
#include "engine/midi_control.h"
#include "engine/song_state.h"
#include "inputs/input_records.h"
#include "skin/skin_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace corvane {
namespace {

// Runs the command inside the test process and returns its exit code. Normal output is thrown
// away; error output is copied, up to 4096 bytes, only if the caller passes a string for it.
int render(const std::vector<std::string> &arguments, std::string *errors = nullptr) {
    std::FILE *out = std::tmpfile(), *err = std::tmpfile();
    const int code = skintool::run_render(arguments, out, err);
    if (errors) {
        // The command leaves the position at the end of what it wrote, so without this the read
        // would return nothing.
        std::rewind(err);
        char buffer[4096];
        const size_t n = std::fread(buffer, 1, sizeof buffer, err);
        errors->assign(buffer, n);
    }
    std::fclose(out);
    std::fclose(err);
    return code;
}

SkinImage decode_file(const std::string &path) {
    // Binary mode matters: PNG data may contain bytes that a text stream would translate as line
    // ends.
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SkinImage image;
    decode_png(image, bytes.data(), bytes.size());
    return image;
}

TEST(SkinRender, WritesTheWindowAtItsSizeAndRefusesWhatItCannotDraw) {
    auto dir = testing::fresh_folder();
    const std::string out = (dir / "w.png").string();
    // Covers both forms of --meters, one value alone and a list by strip, as well as --set for a
    // numbered track and for a named strip.
    ASSERT_EQ(render({CORVANE_SKIN_ARCHIVE, "-o", out, "--tracks", "2", "--set", "0.Level=0", "--set", "G2-Pan=0",
                      "--meters", "20000", "--meters", "master=32768:1000,0=5000"}),
              0);
    const SkinImage full = decode_file(out);
    EXPECT_GT(full.width, 500);
    EXPECT_EQ(full.height, 650);
    // Sixteen tracks do not fit into 700 pixels, which is what brings in the scrollbar row. The
    // height checked below comes to 650 - 95 + 16 = 571.
    ASSERT_EQ(render({CORVANE_SKIN_ARCHIVE, "-o", out, "--tracks", "16", "--width", "700", "--hide", "1"}), 0);
    const SkinImage narrow = decode_file(out);
    EXPECT_EQ(narrow.width, 700);
    EXPECT_EQ(narrow.height, 650 - 95 + 16); // the EQ part hidden, the scrollbar row added

    struct Refusal {
        std::vector<std::string> arguments;
        int code;
        const char *message;
    };
    // Code 2 stands for arguments the command refuses, 1 for a skin or song file it cannot load.
    // Each row has only one thing wrong, except that the first simply lacks the output file.
    const Refusal refusals[] = {
        {{CORVANE_SKIN_ARCHIVE}, 2, "-o OUT.png"},
        {{CORVANE_SKIN_ARCHIVE, "-o", out, "--set", "0.Volume=3"}, 2, "no parameter 0.Volume"},
        {{CORVANE_SKIN_ARCHIVE, "-o", out, "--set", "0.Pan=200"}, 2, "takes 0 to 128"},
        {{CORVANE_SKIN_ARCHIVE, "-o", out, "--tracks", "65"}, 2, "--tracks"},
        {{CORVANE_SKIN_ARCHIVE, "-o", out, "--meters", "G5=100"}, 2, "no strip"},
        {{CORVANE_SKIN_ARCHIVE, "-o", out, "--hide", "4"}, 2, "cannot be hidden"},
        {{(dir / "nothing.gfx").string(), "-o", out}, 1, "does not load"},
        {{CORVANE_SKIN_ARCHIVE, "-o", out, "--song", (dir / "none.bin").string()}, 1, "cannot read song data"},
    };
    for (const Refusal &r : refusals) {
        std::string errors;
        // Code and message are checked together, so a refusal for another reason does not pass
        // unnoticed.
        EXPECT_EQ(render(r.arguments, &errors), r.code) << r.message;
        EXPECT_NE(errors.find(r.message), std::string::npos) << errors;
    }
}

// Song data as the machine saves it: the input list (none), then the
// console's state.
class SongFile final : public DataOutput {
public:
    // Appends in the order of the calls with nothing in between, so the file's layout is just the
    // sequence of writes.
    void write(const void *data, int bytes) override {
        bytes_.insert(bytes_.end(), static_cast<const uint8_t *>(data), static_cast<const uint8_t *>(data) + bytes);
    }
    void save(const std::string &path) const {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes_.data()), std::streamsize(bytes_.size()));
    }

private:
    std::vector<uint8_t> bytes_;
};

TEST(SkinRender, SongDataGivesNamesAndBindingMarks) {
    auto dir = testing::fresh_folder();
    auto console = std::make_unique<ConsoleState>();
    std::snprintf(console->tracks[1].name, strip_name_bytes, "%s", "Bass");
    // The braces zero the fields that are not set below.
    MidiBinding pan{};
    pan.param = track_pan;
    pan.strip = 0;
    pan.host_group = 2;
    pan.host_param = track_pan;
    ASSERT_TRUE(bind_controller(*console, pan, 12));
    SongFile song;
    // The input list has to be written first, even when there is none, because the reader expects
    // the console's state behind it.
    write_input_list(song, nullptr);
    write_song_state(*console, song);
    const std::string path = (dir / "song.bin").string();
    song.save(path);

    skintool::Scene scene;
    scene.tracks = 2;
    std::string error;
    ASSERT_TRUE(skintool::load_song(path, scene, error)) << error;
    // Exactly one binding must come back, with the controller number 12 it was given above, which
    // shows that it went through the file.
    ASSERT_EQ(scene.bindings.size(), 1u);
    EXPECT_EQ(scene.bindings[0].controller, 12);
    bool named = false;
    // Strips count from 0, so the name set on tracks[1] belongs to the second track.
    for (const auto &[strip, name] : scene.names)
        named = named || (strip.kind == StripKind::track && strip.index == 1 && name == "Bass");
    EXPECT_TRUE(named);

    auto skin = load_skin_description(CORVANE_SKIN_ARCHIVE, nullptr, nullptr);
    ASSERT_TRUE(skin);
    skintool::Picture marked, plain;
    ASSERT_TRUE(skintool::render_scene(*skin, scene, marked, error)) << error;
    // Names and track count stay as they were, so the two pictures can differ only through the
    // binding marks.
    scene.bindings.clear();
    ASSERT_TRUE(skintool::render_scene(*skin, scene, plain, error)) << error;
    // The only difference outside the names: the red outline of track 0's
    // Pan knob.
    int32_t red = 0, other = 0;
    // Compares the pictures pixel by pixel and sorts each difference by its colour in the marked
    // one: pure red counts as the mark, anything else as an unwanted change.
    for (size_t i = 0; i < marked.pixels.size(); ++i)
        if (marked.pixels[i] != plain.pixels[i]) (marked.pixels[i] == 0xff0000u ? red : other) += 1;
    // The lower bound asks for a real outline and not a few stray pixels, without fixing its exact
    // size.
    EXPECT_GT(red, 40);
    EXPECT_EQ(other, 0);
}

} // namespace
} // namespace corvane
