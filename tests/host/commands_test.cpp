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

// The answer is queued before the command, because command(0) opens the dialog and has acted on
// its answer by the time it returns. Everything after the last separator is dropped, whatever name
// the dialog confirmed.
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
    // The take paths are joined with a backslash even when the directory came with slashes:
    // "/tmp/takes" gives "/tmp/takes\track0.wav".
    const std::string dir = k.directory;
    EXPECT_STREQ(c.machine->console.tracks[0].take_path, (dir + "\\track0.wav").c_str());
    // 63 is the last index under the maximum of 64 tracks and has a two-digit number, so it covers
    // the far end and the longest name.
    EXPECT_STREQ(c.machine->console.tracks[63].take_path, (dir + "\\track63.wav").c_str());
}

// The drive root loses its backslash in the cut, "C:\anything" becoming "C:", and the join puts it
// back, giving "C:\track0.wav".
INSTANTIATE_TEST_SUITE_P(Commands, SetWaveDirectory,
                         ::testing::Values(DirectoryCase{"C:\\takes\\anything", "C:\\takes"},
                                           DirectoryCase{"C:\\takes\\sub dir\\anything", "C:\\takes\\sub dir"},
                                           DirectoryCase{"C:\\anything", "C:"},
                                           DirectoryCase{"/tmp/takes/anything", "/tmp/takes"}));

TEST(Commands, CancellingTheDirectoryDialogChangesNothing) {
    platform::stand_in::reset();
    Console c(2);
    // Set directly, without a dialog, so that there is an earlier directory for the cancelled
    // dialog to leave alone.
    ASSERT_TRUE(set_wave_directory(c.machine->console, "C:\\old"));
    platform::stand_in::push_answer("open", "cancel");
    c.machine->command(0);
    // The one record is the dialog itself: cancelling adds no message.
    EXPECT_EQ(shown().size(), 1u);
    EXPECT_STREQ(c.machine->console.wave_dir, "C:\\old");
    EXPECT_STREQ(c.machine->console.tracks[5].take_path, "C:\\old\\track5.wav");
    EXPECT_TRUE(c.machine->console.wave_dir_set.load());
}

TEST(Commands, ADirectoryTooLongForTheTakePathsIsRefused) {
    platform::stand_in::reset();
    Console c(2);
    // Three characters of "C:\" plus max_wave_dir_length - 3 letters make exactly the longest
    // directory allowed.
    const std::string fits = "C:\\" + std::string(max_wave_dir_length - 3, 'a');
    platform::stand_in::push_answer("open", fits + "a\\anything"); // one character too many
    c.machine->command(0);
    // A refusal leaves no partial state: neither the flag nor any path checked here is written,
    // and the directory is not cut to fit.
    EXPECT_FALSE(c.machine->console.wave_dir_set.load());
    EXPECT_STREQ(c.machine->console.tracks[63].take_path, "");
    // The same console accepts the next answer, which shows that the limit itself is still allowed
    // and that a refusal does not block later choices.
    platform::stand_in::push_answer("open", fits + "\\anything");
    c.machine->command(0);
    EXPECT_TRUE(c.machine->console.wave_dir_set.load());
    // "\track63.wav" is the longest ending a take path gets, so a directory that fits here fits
    // for each track.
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
    // rfind with start position 0 can match only at the beginning, so this tests for a prefix.
    EXPECT_EQ(r[0].text.rfind("corvane v1.2\n", 0), 0u) << r[0].text;
    // Only the presence of text after the version line is required, so the credits can be reworded
    // without touching this test.
    EXPECT_GT(r[0].text.size(), std::string("corvane v1.2\n").size());
}

TEST(Commands, WindowAndUnknownIndicesShowNothingWithoutSkin) {
    platform::stand_in::reset();
    Console c(2);
    // 10 is "GUI..." in the command list; 12 is the first index past its last entry, 11, and -1
    // lies below the first.
    for (int index : {10, 12, 100, -1}) c.machine->command(index);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(c.machine->window.get(), nullptr);
}

// ---- "Import GUI skin..." -----------------------------------------------------

const char *const directory_refusal = "Cannot overwrite skin: \"corvane.gfx\" is a directory!";
const char *const overwrite_warning =
    "Warning: this will overwrite the current GUI datafile. (buzz\\gear\\effects\\corvane.gfx)\n"
    "Make sure you have a backup in case you want to restore it later!";
const char *const imported = "Skin imported. Please reload song to activate it.";
const char *const not_imported = "Could not import skin: Cannot overwrite \"corvane.gfx\"";

// What a case starts from, answers and sees.
enum class Installed { nothing, skin, directory };             // at Gear\Effects\corvane.gfx
enum class Choice { new_skin, installed_in_capitals, cancel }; // the open-file dialog's answer
enum class Shown { warning, dialog, refusal, imported, not_imported };
enum class Left { nothing, old_skin, new_skin, directory }; // the installed path afterwards

// `installed` and `host_folder` prepare the disk and the registry, `choice` becomes the dialog's
// answer, `shown` is compared record by record in order, and `left` is checked on disk at the end.
struct ImportCase {
    // Serves as the test's name and as part of its temporary folder's name, so it must be unique
    // and hold only letters, digits and underscores.
    const char *name;
    Installed installed;
    bool host_folder; // "BuzzPath" names the host folder
    Choice choice;
    std::vector<Shown> shown;
    Left left;
};

// The warning comes before the dialog and only where a skin file is installed. A directory in the
// way ends the command before any dialog opens.
const ImportCase import_cases[] = {
    {"ANewSkinIsCopiedWithoutWarning",
     Installed::nothing,
     true,
     Choice::new_skin,
     {Shown::dialog, Shown::imported},
     Left::new_skin},
    {"AnInstalledSkinIsOverwrittenAfterTheWarning",
     Installed::skin,
     true,
     Choice::new_skin,
     {Shown::warning, Shown::dialog, Shown::imported},
     Left::new_skin},
    {"ADirectoryInTheWayIsRefused", Installed::directory, true, Choice::new_skin, {Shown::refusal}, Left::directory},
    // The warning and the dialog, nothing after.
    {"ChoosingTheInstalledFileInAnyCaseDoesNothing",
     Installed::skin,
     true,
     Choice::installed_in_capitals,
     {Shown::warning, Shown::dialog},
     Left::old_skin},
    {"CancellingStopsWithoutMessage", Installed::nothing, true, Choice::cancel, {Shown::dialog}, Left::nothing},
    {"WithoutHostFolderTheCopyFails",
     Installed::nothing,
     false,
     Choice::new_skin,
     {Shown::dialog, Shown::not_imported},
     Left::nothing},
};

// A host folder with Gear\Effects, named by "BuzzPath", and a skin to import.
class SkinImport : public ::testing::TestWithParam<ImportCase> {
protected:
    void SetUp() override {
        platform::stand_in::reset();
        // The machine exists before "BuzzPath" does: it looks for no skin.
        console_ = std::make_unique<Console>(2);
        root_ = std::filesystem::temp_directory_path() / (std::string("corvane-skin-import-") + GetParam().name);
        // Clears what an interrupted earlier run may have left; an old corvane.gfx would turn a
        // "nothing installed" case into an overwrite.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "Gear" / "Effects");
        platform::registry_write_text(host_settings_key, "BuzzPath", root_.string().c_str());
        // The source lies inside the case's root, so TearDown removes it along with the target.
        source_ = (root_ / "new.gfx").string();
        write(source_, "new skin");
    }
    // The error_code overload does not throw, so a folder that cannot be removed does not fail a
    // case whose checks passed.
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the command or a later read looks at it.
    static void write(const std::string &path, const std::string &text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // A missing file reads as an empty string, which matches neither "old skin" nor "new skin", so
    // the comparisons also catch a vanished target.
    static std::string read(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The target for this test's own file calls, with the separators of the platform it runs on;
    // system_target names the same place in the machine's spelling.
    std::string target() const { return (root_ / "Gear" / "Effects" / "corvane.gfx").string(); }
    // The target as the machine names it: "BuzzPath\Gear\Effects\corvane.gfx".
    std::string system_target() const { return root_.string() + "\\Gear\\Effects\\corvane.gfx"; }

    std::unique_ptr<Console> console_;
    std::filesystem::path root_;
    std::string source_;
};

// Caption and button are the same for each import message, so only text and icon are passed. The
// text is compared whole, line breaks included.
void expect_message(const UiRecord &r, const char *text, const char *icon) {
    EXPECT_EQ(r.kind, "message");
    EXPECT_EQ(r.caption, "Import skin");
    EXPECT_EQ(r.text, text);
    EXPECT_EQ(r.icon, icon);
    EXPECT_EQ(r.buttons, "ok");
}

// For a file dialog the record's text holds the filter, where for a message it holds the words
// shown.
void expect_skin_dialog(const UiRecord &r) {
    EXPECT_EQ(r.kind, "open");
    EXPECT_EQ(r.caption, "Select skin file");
    EXPECT_EQ(r.text, "*.gfx");
}

// The overwrite warning carries the "error" icon like the two failures; only the successful import
// shows "information".
void expect_shown(const UiRecord &r, Shown what) {
    switch (what) {
    case Shown::warning: expect_message(r, overwrite_warning, "error"); break;
    case Shown::dialog: expect_skin_dialog(r); break;
    case Shown::refusal: expect_message(r, directory_refusal, "error"); break;
    case Shown::imported: expect_message(r, imported, "information"); break;
    case Shown::not_imported: expect_message(r, not_imported, "error"); break;
    }
}

TEST_P(SkinImport, ShowsWhatItsCaseShowsAndLeavesTheInstalledPathAsItSays) {
    const ImportCase &c = GetParam();
    if (c.installed == Installed::skin) write(target(), "old skin");
    if (c.installed == Installed::directory) std::filesystem::create_directories(target());
    // SetUp has already named the folder, so the value is taken away again here. The dialog still
    // opens, and the import fails only at the copy.
    if (!c.host_folder) platform::stand_in::registry_delete(host_settings_key, "BuzzPath");
    std::string answer = source_;
    if (c.choice == Choice::cancel) answer = "cancel";
    if (c.choice == Choice::installed_in_capitals) {
        // Differs from the installed path in case alone. If the command took it for another file
        // it would go on to copy and add a third record, failing the count below.
        answer = system_target();
        // The parameter is unsigned char because toupper is undefined for negative values, which a
        // plain char may hold for non-ASCII bytes in the temporary path.
        std::transform(answer.begin(), answer.end(), answer.begin(), [](unsigned char ch) { return std::toupper(ch); });
    }
    // Queued in each case; where a directory is in the way no dialog opens and the answer stays
    // unused.
    platform::stand_in::push_answer("open", answer);
    console_->machine->command(11);
    std::vector<UiRecord> r = shown();
    // Must be an ASSERT: the loop indexes c.shown by the number of records, so surplus records
    // would read past its end.
    ASSERT_EQ(r.size(), c.shown.size());
    for (size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        expect_shown(r[i], c.shown[i]);
    }
    // Checks the disk apart from the messages, so a success message without a copy, or a copy
    // after a cancel, is caught.
    switch (c.left) {
    case Left::nothing: EXPECT_FALSE(std::filesystem::exists(target())); break;
    case Left::old_skin: EXPECT_EQ(read(target()), "old skin"); break;
    case Left::new_skin: EXPECT_EQ(read(target()), "new skin"); break;
    case Left::directory: EXPECT_TRUE(std::filesystem::is_directory(target())); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, SkinImport, ::testing::ValuesIn(import_cases),
                         [](const ::testing::TestParamInfo<ImportCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace corvane
