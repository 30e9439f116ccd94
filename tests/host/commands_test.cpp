// The host commands: the wave directory picker, About, the window, the skin
// import with its messages, and indices that do nothing.
#include "host/host_paths.h"
#include "host/mixer_machine.h"
#include "platform/platform.h"
#include "platform/posix/stand_ins.h"
#include "recording/wave_directory.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace corvane {
namespace {

using platform::stand_in::UiRecord;
using test::Console;

std::vector<UiRecord> shown() { return platform::stand_in::ui_records(); }

// ---- "Set wave directory..." -----------------------------------------------

struct DirectoryCase {
    const char *confirmed; // the dialog's answer
    const char *directory; // wave_dir afterwards
};

class SetWaveDirectory : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(SetWaveDirectory, CutsTheDummyNameAndFormsTheTakePaths) {
    const DirectoryCase &k = GetParam();
    platform::stand_in::reset();
    platform::stand_in::push_answer("open", k.confirmed);
    Console c(2);
    c.machine->command(0);
    std::vector<UiRecord> r = shown();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].kind, "open");
    EXPECT_EQ(r[0].caption, "Select directory");
    EXPECT_EQ(r[0].text, ""); // no filter
    EXPECT_TRUE(c.machine->console.wave_dir_set.load());
    EXPECT_STREQ(c.machine->console.wave_dir, k.directory);
    const std::string dir = k.directory;
    EXPECT_STREQ(c.machine->console.tracks[0].take_path, (dir + "\\track0.wav").c_str());
    EXPECT_STREQ(c.machine->console.tracks[63].take_path, (dir + "\\track63.wav").c_str());
}

INSTANTIATE_TEST_SUITE_P(Commands, SetWaveDirectory,
                         ::testing::Values(DirectoryCase{"C:\\takes\\anything", "C:\\takes"},
                                           DirectoryCase{"C:\\takes\\sub dir\\anything", "C:\\takes\\sub dir"},
                                           DirectoryCase{"C:\\anything", "C:"},
                                           DirectoryCase{"/tmp/takes/anything", "/tmp/takes"}));

TEST(Commands, CancellingTheDirectoryDialogChangesNothing) {
    platform::stand_in::reset();
    Console c(2);
    ASSERT_TRUE(set_wave_directory(c.machine->console, "C:\\old"));
    platform::stand_in::push_answer("open", "cancel");
    c.machine->command(0);
    EXPECT_EQ(shown().size(), 1u);
    EXPECT_STREQ(c.machine->console.wave_dir, "C:\\old");
    EXPECT_STREQ(c.machine->console.tracks[5].take_path, "C:\\old\\track5.wav");
    EXPECT_TRUE(c.machine->console.wave_dir_set.load());
}

TEST(Commands, ADirectoryTooLongForTheTakePathsIsRefused) {
    platform::stand_in::reset();
    Console c(2);
    const std::string fits = "C:\\" + std::string(max_wave_dir_length - 3, 'a');
    platform::stand_in::push_answer("open", fits + "a\\anything"); // one character too many
    c.machine->command(0);
    EXPECT_FALSE(c.machine->console.wave_dir_set.load());
    EXPECT_STREQ(c.machine->console.tracks[63].take_path, "");
    platform::stand_in::push_answer("open", fits + "\\anything");
    c.machine->command(0);
    EXPECT_TRUE(c.machine->console.wave_dir_set.load());
    EXPECT_EQ(std::string(c.machine->console.tracks[63].take_path), fits + "\\track63.wav");
}

// ---- About, window, other indices ----------------------------------------------

TEST(Commands, AboutShowsTheVersionLineAndCredits) {
    platform::stand_in::reset();
    Console c(2);
    c.machine->command(1);
    std::vector<UiRecord> r = shown();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].kind, "message");
    EXPECT_EQ(r[0].caption, "About corvane");
    EXPECT_EQ(r[0].icon, "information");
    EXPECT_EQ(r[0].buttons, "ok");
    EXPECT_EQ(r[0].text.rfind("corvane v1.2\n", 0), 0u) << r[0].text;
    EXPECT_GT(r[0].text.size(), std::string("corvane v1.2\n").size());
}

TEST(Commands, WindowAndUnknownIndicesShowNothingWithoutSkin) {
    platform::stand_in::reset();
    Console c(2);
    for (int index : {10, 12, 100, -1}) c.machine->command(index);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(c.machine->window, nullptr);
}

// ---- "Import GUI skin..." -----------------------------------------------------

const char *const directory_refusal = "Cannot overwrite skin: \"corvane.gfx\" is a directory!";
const char *const overwrite_warning =
    "Warning: this will overwrite the current GUI datafile. (buzz\\gear\\effects\\corvane.gfx)\n"
    "Make sure you have a backup in case you want to restore it later!";
const char *const imported = "Skin imported. Please reload song to activate it.";
const char *const not_imported = "Could not import skin: Cannot overwrite \"corvane.gfx\"";

// A host folder with Gear\Effects, named by "BuzzPath", and a skin to import.
class SkinImport : public ::testing::Test {
protected:
    void SetUp() override {
        platform::stand_in::reset();
        // The machine exists before "BuzzPath" does: it looks for no skin.
        console_ = std::make_unique<Console>(2);
        root_ = std::filesystem::temp_directory_path() /
                ("corvane-skin-import-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "Gear" / "Effects");
        platform::registry_write_text(host_settings_key, "BuzzPath", root_.string().c_str());
        source_ = (root_ / "new.gfx").string();
        write(source_, "new skin");
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    static void write(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string read(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string target() const { return (root_ / "Gear" / "Effects" / "corvane.gfx").string(); }
    // The target as the machine names it: "BuzzPath\Gear\Effects\corvane.gfx".
    std::string system_target() const { return root_.string() + "\\Gear\\Effects\\corvane.gfx"; }

    void command(int index) { console_->machine->command(index); }

    std::unique_ptr<Console> console_;
    std::filesystem::path root_;
    std::string source_;
};

void expect_message(const UiRecord &r, const char *text, const char *icon) {
    EXPECT_EQ(r.kind, "message");
    EXPECT_EQ(r.caption, "Import skin");
    EXPECT_EQ(r.text, text);
    EXPECT_EQ(r.icon, icon);
    EXPECT_EQ(r.buttons, "ok");
}

void expect_skin_dialog(const UiRecord &r) {
    EXPECT_EQ(r.kind, "open");
    EXPECT_EQ(r.caption, "Select skin file");
    EXPECT_EQ(r.text, "*.gfx");
}

TEST_F(SkinImport, ANewSkinIsCopiedWithoutWarning) {
    platform::stand_in::push_answer("open", source_);
    command(11);
    std::vector<UiRecord> r = shown();
    ASSERT_EQ(r.size(), 2u);
    expect_skin_dialog(r[0]);
    expect_message(r[1], imported, "information");
    EXPECT_EQ(read(target()), "new skin");
}

TEST_F(SkinImport, AnInstalledSkinIsOverwrittenAfterTheWarning) {
    write(target(), "old skin");
    platform::stand_in::push_answer("open", source_);
    command(11);
    std::vector<UiRecord> r = shown();
    ASSERT_EQ(r.size(), 3u);
    expect_message(r[0], overwrite_warning, "error");
    expect_skin_dialog(r[1]);
    expect_message(r[2], imported, "information");
    EXPECT_EQ(read(target()), "new skin");
}

TEST_F(SkinImport, ADirectoryInTheWayIsRefused) {
    std::filesystem::create_directories(target());
    platform::stand_in::push_answer("open", source_);
    command(11);
    std::vector<UiRecord> r = shown();
    ASSERT_EQ(r.size(), 1u);
    expect_message(r[0], directory_refusal, "error");
    EXPECT_TRUE(std::filesystem::is_directory(target()));
}

TEST_F(SkinImport, ChoosingTheInstalledFileInAnyCaseDoesNothing) {
    write(target(), "old skin");
    std::string same = system_target();
    std::transform(same.begin(), same.end(), same.begin(), [](unsigned char ch) { return std::toupper(ch); });
    platform::stand_in::push_answer("open", same);
    command(11);
    std::vector<UiRecord> r = shown();
    ASSERT_EQ(r.size(), 2u); // the warning and the dialog, nothing after
    expect_message(r[0], overwrite_warning, "error");
    expect_skin_dialog(r[1]);
    EXPECT_EQ(read(target()), "old skin");
}

TEST_F(SkinImport, CancellingStopsWithoutMessage) {
    platform::stand_in::push_answer("open", "cancel");
    command(11);
    std::vector<UiRecord> r = shown();
    ASSERT_EQ(r.size(), 1u);
    expect_skin_dialog(r[0]);
    EXPECT_FALSE(std::filesystem::exists(target()));
}

TEST_F(SkinImport, WithoutHostFolderTheCopyFails) {
    platform::stand_in::registry_delete(host_settings_key, "BuzzPath");
    platform::stand_in::push_answer("open", source_);
    command(11);
    std::vector<UiRecord> r = shown();
    ASSERT_EQ(r.size(), 2u);
    expect_skin_dialog(r[0]);
    expect_message(r[1], not_imported, "error");
}

} // namespace
} // namespace corvane
