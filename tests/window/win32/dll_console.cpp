/*
 * Plays the host around corvane.dll: it lays out a folder with the skin, loads the library,
 * creates one machine and drives it through raw pointer slots. Either kind of tick first writes
 * the machine's value blocks, reached through slots 1 and 2, and then calls the machine's own
 * tick. Changes collect between ticks in the host's record and in queued_, and host_tick() takes
 * them from there. The machine is destroyed before the library goes, as its code lives there.
 */
#include "window/win32/dll_console.h"

#include "console/parameters.h"
#include "host/host_paths.h"
#include "platform/platform.h"
#include "window/win32/x_server.h"
#include "window_scene.h"

#include <cstring>

namespace corvane::test {

HostFolder::HostFolder() : windows_root(windows_path(CORVANE_HOST_FOLDER)) {
    const std::string &root = windows_root;
    // CreateDirectoryA makes one level at a time, so parents come first. Its result is ignored
    // because the folders may exist already.
    CreateDirectoryA(root.c_str(), nullptr);
    CreateDirectoryA((root + "\\Gear").c_str(), nullptr);
    CreateDirectoryA((root + "\\Gear\\Effects").c_str(), nullptr);
    copied = CopyFileA(windows_path(CORVANE_SKIN_ARCHIVE).c_str(), (root + "\\Gear\\Effects\\corvane.gfx").c_str(),
                       FALSE) != 0;
    named = platform::registry_write_text(host_settings_key, "BuzzPath", root.c_str());
}

HostFolder::~HostFolder() { platform::registry_write_text(host_settings_key, "BuzzPath", ""); }

DllConsole::DllConsole(const std::string &host_name, int track_count) : tracks(track_count) {
    host.name = host_name;
    library = LoadLibraryA("corvane.dll");
    // After a failed load machine stays null, which a test can check before it goes on.
    if (!library) return;
    auto create = reinterpret_cast<MachineInterface *(*)()>(platform::library_symbol(library, "CreateMachine"));
    machine = create ? create() : nullptr;
    if (!machine) return;
    void **fields = reinterpret_cast<void **>(machine);
    timing = TimingRecord{126, 4, 44100, 5250, 0, 0.0f};
    // Slots are pointer-sized: index 4 is byte 16 only where pointers have 4 bytes. The slot holds
    // the address of a member, so this object has to outlive the machine.
    fields[4] = &timing;
    fields[5] = static_cast<HostCallbacks *>(&host);
    machine->init(nullptr);
    machine->set_track_count(tracks);
    tick();
}

DllConsole::~DllConsole() {
    destroy();
    unload();
}

void DllConsole::tick() {
    void **fields = reinterpret_cast<void **>(machine);
    skintool::SceneHost defaults;
    std::memcpy(fields[1], defaults.global_values(), global_block_bytes);
    for (int t = 0; t < max_tracks; ++t)
        std::memcpy(static_cast<uint8_t *>(fields[2]) + track_block_bytes * t, defaults.track_values(t),
                    track_block_bytes);
    machine->tick();
}

void DllConsole::host_tick() {
    void **fields = reinterpret_cast<void **>(machine);
    uint8_t *global = static_cast<uint8_t *>(fields[1]);
    uint8_t *track_blocks = static_cast<uint8_t *>(fields[2]);
    // Resetting to no-value first keeps the last tick's values from being entered again.
    for (int p = 0; p < global_parameter_count; ++p)
        write_packed_value(global, global_value_offset(p), *global_parameter_spec(p),
                           global_parameter_spec(p)->no_value);
    for (int t = 0; t < max_tracks; ++t)
        for (int j = 0; j < track_parameter_count; ++j)
            write_packed_value(track_blocks + track_block_bytes * t, track_value_offset(j), *track_parameter_spec(j),
                               track_parameter_spec(j)->no_value);
    // Copies only what was recorded since the last call: with 5 entries and delivered_ at 3,
    // entries 3 and 4. The host's list must not shrink in between, or the start would lie past its
    // end.
    std::vector<ParameterChange> changes(host.parameter_changes.begin() + long(delivered_),
                                         host.parameter_changes.end());
    delivered_ = host.parameter_changes.size();
    // Queued values go last, so set() wins over a recorded change of the same parameter.
    changes.insert(changes.end(), queued_.begin(), queued_.end());
    queued_.clear();
    for (const ParameterChange &c : changes) {
        if (c.group == 1 && global_parameter_spec(c.parameter))
            write_packed_value(global, global_value_offset(c.parameter), *global_parameter_spec(c.parameter), c.value);
        else if (c.group == 2 && c.track >= 0 && c.track < max_tracks && track_parameter_spec(c.parameter))
            write_packed_value(track_blocks + track_block_bytes * c.track, track_value_offset(c.parameter),
                               *track_parameter_spec(c.parameter), c.value);
    }
    machine->tick();
}

void DllConsole::set(int group, int track, int parameter, int value) {
    queued_.push_back(ParameterChange{group, track, parameter, value});
}

void DllConsole::work(int frames) {
    std::vector<float> block(size_t(2 * frames), 0.0f);
    machine->work_stereo(block.data(), block.data(), frames, 2);
}

void DllConsole::destroy() {
    // The null afterwards makes a second call, such as the destructor's, do nothing.
    if (machine) machine->destroy(1);
    machine = nullptr;
}

void DllConsole::unload() {
    // Gives back this console's load only; destroy() has to come first.
    if (library) FreeLibrary(library);
    library = nullptr;
}

HWND DllConsole::window() const { return FindWindowA("corvanewnd", host.name.c_str()); }

Rect DllConsole::client_on_screen() const { return corvane::test::client_on_screen(window()); }

} // namespace corvane::test
