// The twelve entries of the machine's command menu.
#include "host/commands.h"

#include "host/auxbus.h"
#include "host/host_paths.h"
#include "host/mixer_machine.h"
#include "platform/platform.h"
#include "recording/wave_directory.h"
#include "window/mixer_window.h"

#include <cctype>
#include <string>

namespace corvane {

namespace {

enum Command {
    command_wave_directory = 0,
    command_about = 1,
    command_first_aux = 2, // 2-9: aux 1 left ... aux 4 right
    command_last_aux = 9,
    command_window = 10,
    command_import_skin = 11,
};

// The open-file dialog's file-name buffer holds 1023 characters.
constexpr size_t dialog_path_bytes = 1024;

const char *const about_text = "corvane v1.2\n"
                               "\n"
                               "A mixing console for Jeskola Buzz: up to 64 track strips with input gain and\n"
                               "distortion, three-band EQ, pan, four aux sends and output delay; four group\n"
                               "buses; per-track take recording and playback; MIDI control with learn.\n"
                               "\n"
                               "Written by the corvane developers.";

const char *const skin_caption = "Import skin";

// Case-blind comparison of two paths, byte by byte (ASCII letters).
bool same_path_ignoring_case(const char *a, const char *b) {
    for (;; ++a, ++b) {
        int ca = std::tolower(static_cast<unsigned char>(*a));
        int cb = std::tolower(static_cast<unsigned char>(*b));
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

// "Set wave directory...": the open-file dialog serves as a directory
// picker; the user opens the directory and confirms the dummy file name.
void choose_wave_directory(MixerMachine &m) {
    platform::FileDialogRequest request;
    request.owner = m.host_window;
    request.title = "Select directory";
    request.initial_name = "anything";
    request.path_must_exist = true; // the dialog never changes the current directory
    request.enable_sizing = true;
    char chosen[dialog_path_bytes] = {};
    if (!platform::open_file_dialog(request, chosen, sizeof chosen)) return;
    // A directory too long for the take paths is refused: nothing changes.
    set_wave_directory(m.console, directory_of_dialog_path(chosen).c_str());
}

void show_about() {
    platform::message_box(nullptr, about_text, "About corvane", platform::MessageIcon::information,
                          platform::MessageButtons::ok);
}

// "Import GUI skin...": copies a chosen skin file over the installed one.
// Running instances keep their skin; the new file is used at the next load.
void import_skin(MixerMachine &m) {
    const std::string target = host_file("Gear\\Effects\\corvane.gfx", path_bytes);
    switch (platform::path_kind(target.c_str())) {
    case platform::PathKind::directory:
        platform::message_box(nullptr, "Cannot overwrite skin: \"corvane.gfx\" is a directory!", skin_caption,
                              platform::MessageIcon::error, platform::MessageButtons::ok);
        return;
    case platform::PathKind::file:
        platform::message_box(nullptr,
                              "Warning: this will overwrite the current GUI datafile. "
                              "(buzz\\gear\\effects\\corvane.gfx)\n"
                              "Make sure you have a backup in case you want to restore it later!",
                              skin_caption, platform::MessageIcon::error, platform::MessageButtons::ok);
        break;
    case platform::PathKind::none: break;
    }
    platform::FileDialogRequest request;
    request.owner = m.host_window;
    request.title = "Select skin file";
    request.filter_name = "Skin files";
    request.filter_pattern = "*.gfx";
    request.initial_name = "";
    request.path_must_exist = true;
    request.enable_sizing = true;
    char chosen[dialog_path_bytes] = {};
    if (!platform::open_file_dialog(request, chosen, sizeof chosen)) return;
    if (same_path_ignoring_case(chosen, target.c_str())) return;
    if (platform::copy_file(chosen, target.c_str()))
        platform::message_box(nullptr, "Skin imported. Please reload song to activate it.", skin_caption,
                              platform::MessageIcon::information, platform::MessageButtons::ok);
    else
        platform::message_box(nullptr, "Could not import skin: Cannot overwrite \"corvane.gfx\"", skin_caption,
                              platform::MessageIcon::error, platform::MessageButtons::ok);
}

} // namespace

void run_command(MixerMachine &m, int index) {
    if (index == command_wave_directory) {
        choose_wave_directory(m);
    } else if (index == command_about) {
        show_about();
    } else if (index >= command_first_aux && index <= command_last_aux) {
        aux_show_editor(m.console.aux_connections[index - command_first_aux]);
    } else if (index == command_window) {
        if (!m.window_unavailable && m.window) m.window->open();
    } else if (index == command_import_skin) {
        import_skin(m);
    }
}

} // namespace corvane
