// What corvane-host arranges around the machine before loading it: the
// environment variables the posix stand-ins of a native machine read
// (CORVANE_REGISTRY, CORVANE_UI_SCRIPT, CORVANE_UI_LOG), the message loop
// that runs tasks the machine posted to the user-interface thread, and the
// install folder ("BuzzPath").
//
// Threads: the host's one thread.
#pragma once

#include "machine_library.h"

#include <string>
#include <utility>
#include <vector>

namespace corvane::hostprog {

void set_environment(const char *name, const std::string &value);
std::string get_environment(const char *name);

// The message loop step: runs every task posted so far, the host's own and,
// natively, those queued in the machine library's own copy of the platform
// layer (a native library carries its stand-ins inside). Returns how many ran.
class MessageLoop {
public:
    void attach(const MachineLibrary &library);
    int run();

private:
    int (*library_run_)() = nullptr;
};

// Lays out `folder`: folder/Gear/Effects/ with a copy of `machine` and the
// skin corvane.gfx, folder/auxbus.dll and folder/Gear/Machines.dll (.so
// natively, the names the posix layer loads for them) when stand-ins are
// found beside the host binary or in bin/standins/. `lines` tells what was
// copied from where.
// On success `machine_copy` is the machine's path inside the folder.
bool lay_out_install_folder(const std::string &folder, const std::string &machine, const std::string &host_dir,
                            std::string *machine_copy, std::vector<std::string> *lines, std::string *error);

// Writes "BuzzPath" = the absolute `folder` under the host's settings key.
// Natively the stand-in registry must be a file the machine reads too: when
// CORVANE_REGISTRY is unset it becomes folder/corvane-registry.txt.
bool point_buzz_path(const std::string &folder, std::string *written, std::string *error);

// Writes the scripted answers (KIND ANSWER lines) into a UI script file and
// names it in CORVANE_UI_SCRIPT; lines of a script already named there come
// first. `path` empty: a file in the temporary folder.
bool write_ui_script(const std::vector<std::pair<std::string, std::string>> &answers, std::string path,
                     std::string *written, std::string *error);

} // namespace corvane::hostprog
