/*
 * Sets up what a machine finds around it: environment variables, an install folder filled with
 * copies, the BuzzPath setting and a UI script. The folder, setting and script functions return
 * false with a text in `error` at the first failure, and copies made before that point stay on
 * disk. Variables are set in the host process itself, so they have to be in place before the code
 * that reads them runs. MessageLoop stands apart: attach takes the task runner from a loaded
 * library, and run then works through that queue together with the host's own.
 */
#include "host_environment.h"

#include "platform/platform.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace corvane::hostprog {
namespace fs = std::filesystem;

namespace {

const char *const settings_key = "Software\\Jeskola\\Buzz\\Settings";

#if defined(_WIN32)
const char *const library_suffix = ".dll";
#else
const char *const library_suffix = ".so";
#endif

// The first existing file among `candidates`.
std::string first_existing(const std::vector<fs::path> &candidates) {
    // With an error code the test does not throw; a path that cannot be examined counts as absent
    // and the search moves on.
    std::error_code ec;
    for (const fs::path &p : candidates)
        if (fs::exists(p, ec)) return p.string();
    return {};
}

bool copy_into(const fs::path &from, const fs::path &to, std::vector<std::string> *lines, std::string *error) {
    std::error_code ec;
    // Replace what a previous run left: the Windows build's copy_file does
    // not overwrite reliably.
    fs::remove_all(to, ec);
    // These calls reset `ec`, so the check below sees the result of the copy; a failed removal
    // matters only when it makes the copy fail too.
    if (fs::is_directory(from, ec))
        fs::copy(from, to, fs::copy_options::recursive, ec);
    else
        fs::copy_file(from, to, ec);
    if (ec) {
        *error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
        return false;
    }
    lines->push_back("  " + to.string() + " <- " + from.string());
    return true;
}

} // namespace

void set_environment(const char *name, const std::string &value) {
#if defined(_WIN32)
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

// An unset variable and an empty one look the same to callers. The text is copied, so a later
// set_environment cannot invalidate it.
std::string get_environment(const char *name) {
    const char *v = std::getenv(name);
    return v ? v : "";
}

// The pointer leads into the library, so the library must stay loaded as long as run is called.
// When the symbol is absent it is null and run serves only the host's queue.
void MessageLoop::attach(const MachineLibrary &library) {
#if !defined(_WIN32)
    // The native library keeps its own stand-in message loop; it exports it.
    library_run_ = reinterpret_cast<int (*)()>(library.symbol("CorvaneRunPostedTasks"));
#else
    (void)library; // one message queue per thread: the host's loop serves the machine's windows too
#endif
}

int MessageLoop::run() {
    int ran = 0;
    // A task may post another; stop after a bounded number of rounds.
    for (int round = 0; round < 16; ++round) {
        // Both queues are summed before the test for zero, since a task from one may post into the
        // other. If the rounds run 3, 1 and 0 tasks, the loop ends after the third and returns 4.
        int now = platform::run_posted_tasks();
        if (library_run_) now += library_run_();
        ran += now;
        if (now == 0) break;
    }
    return ran;
}

bool lay_out_install_folder(const std::string &folder, const std::string &machine, const std::string &host_dir,
                            std::string *machine_copy, std::vector<std::string> *lines, std::string *error) {
    std::error_code ec;
    // Made absolute so that the paths reported later do not depend on the working directory.
    fs::path root = fs::absolute(folder, ec).lexically_normal();
    fs::path effects = root / "Gear" / "Effects";
    fs::create_directories(effects, ec);
    if (ec) {
        *error = "cannot create " + effects.string() + ": " + ec.message();
        return false;
    }
    fs::path from = fs::absolute(machine, ec).lexically_normal();
    fs::path to = effects / from.filename();
    if (!copy_into(from, to, lines, error)) return false;
    *machine_copy = to.string();

    // Stand-ins and the skin: beside the host, in the build tree around it.
    fs::path bin = host_dir.empty() ? fs::path(".") : fs::path(host_dir);
    // For a host in build/bin this is build, so the skin is also sought in build/skin. With an
    // empty `host_dir` the parent of "." is empty and the search goes to skin under the working
    // directory.
    fs::path build = bin.parent_path();
    // Order decides: a file beside the host wins over one in standins, and ".dll" is tried before
    // the platform's suffix. Whichever is found, the copy below is named with `library_suffix`.
    std::string aux =
        first_existing({bin / "auxbus.dll", bin / (std::string("auxbus") + library_suffix),
                        bin / "standins" / "auxbus.dll", bin / "standins" / (std::string("auxbus") + library_suffix)});
    std::string list = first_existing(
        {bin / "Gear" / "Machines.dll", bin / "Gear" / (std::string("Machines") + library_suffix), bin / "Machines.dll",
         bin / (std::string("Machines") + library_suffix), bin / "standins" / "Machines.dll",
         bin / "standins" / (std::string("Machines") + library_suffix)});
    std::string skin = first_existing({bin / "corvane.gfx", build / "skin" / "corvane.gfx"});
    // The names the machine loads ("auxbus.dll", "Gear\Machines.dll"; the
    // posix layer loads ".so" for ".dll").
    if (!aux.empty() && !copy_into(aux, root / (std::string("auxbus") + library_suffix), lines, error)) return false;
    if (!list.empty() && !copy_into(list, root / "Gear" / (std::string("Machines") + library_suffix), lines, error))
        return false;
    if (!skin.empty() && !copy_into(skin, effects / "corvane.gfx", lines, error)) return false;
    if (aux.empty()) lines->push_back("  no aux-bus stand-in found beside " + bin.string());
    if (list.empty()) lines->push_back("  no machine-list stand-in found beside " + bin.string());
    if (skin.empty()) lines->push_back("  no skin corvane.gfx found in " + (build / "skin").string());
    return true;
}

bool point_buzz_path(const std::string &folder, std::string *written, std::string *error) {
    std::error_code ec;
    fs::path root = fs::absolute(folder, ec).lexically_normal();
    // A normalised "/tmp/x/" has an empty last component, and its parent is "/tmp/x". The root
    // directory is its own parent and stays as it is.
    if (!root.has_filename()) root = root.parent_path(); // no trailing separator
#if !defined(_WIN32)
    // A value chosen by the caller is kept. This comes before the registry write so that the write
    // and the machine use the same file.
    if (get_environment("CORVANE_REGISTRY").empty())
        set_environment("CORVANE_REGISTRY", (root / "corvane-registry.txt").string());
#endif
    std::string value = root.string();
    if (!platform::registry_write_text(settings_key, "BuzzPath", value.c_str())) {
        *error = "cannot write BuzzPath";
        return false;
    }
    *written = value;
    return true;
}

bool write_ui_script(const std::vector<std::pair<std::string, std::string>> &answers, std::string path,
                     std::string *written, std::string *error) {
    std::string previous = get_environment("CORVANE_UI_SCRIPT");
    std::string text;
    // When `path` is the script already in effect, its old lines are not carried over and the file
    // is started afresh. A previous script that cannot be opened contributes no lines.
    if (!previous.empty() && previous != path) {
        std::ifstream in(previous);
        std::stringstream s;
        s << in.rdbuf();
        text = s.str();
        // Without this the first new answer would be joined to an unterminated last line.
        if (!text.empty() && text.back() != '\n') text += '\n';
    }
    for (const auto &a : answers) text += a.first + " " + a.second + "\n";
    if (path.empty()) {
        std::error_code ec;
        std::random_device random;
        path = (fs::temp_directory_path(ec) / ("corvane-host-ui-" + std::to_string(random()) + ".txt")).string();
    }
    std::ofstream out(path, std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a late write error, such as a full disk, is visible to the
    // test that follows.
    out.close();
    if (!out) {
        *error = "cannot write the UI script " + path;
        return false;
    }
    // Done only after a successful write; on failure the variable still names the earlier script.
    set_environment("CORVANE_UI_SCRIPT", path);
    *written = path;
    return true;
}

} // namespace corvane::hostprog
