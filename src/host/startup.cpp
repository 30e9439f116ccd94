// Library load and unload: the start-up track count from the registry, the
// menu of the "Commands..." popup, and the release of the process-wide skin.
#include "host/description.h"
#include "host/library_state.h"
#include "platform/platform.h"
#include "resources/resource_ids.h"
#include "skin/skin_description.h"

#include <cstdint>

namespace corvane {

namespace {

const char *const settings_key = "Software\\Jeskola\\Buzz\\corvane";
const char *const tracks_on_start = "TracksOnStart";

constexpr uint32_t default_start_tracks = 8;
constexpr uint32_t fewest_start_tracks = 2;

void *commands_menu_handle = nullptr;

// The start-up track count: 8 (written back) when the value cannot be read;
// a number limited to 2..64 as unsigned (not written back); 2 when the
// value has another type. A key that cannot be created reads as missing and
// the write fails silently.
int32_t read_start_tracks() {
    platform::registry_create_key(settings_key);
    uint32_t value = 0;
    switch (platform::registry_read_number(settings_key, tracks_on_start, &value)) {
    case platform::RegistryRead::missing:
        platform::registry_write_number(settings_key, tracks_on_start, default_start_tracks);
        return static_cast<int32_t>(default_start_tracks);
    case platform::RegistryRead::ok:
        if (value < fewest_start_tracks) value = fewest_start_tracks;
        if (value > static_cast<uint32_t>(max_tracks)) value = static_cast<uint32_t>(max_tracks);
        return static_cast<int32_t>(value);
    case platform::RegistryRead::wrong_type: break;
    }
    return static_cast<int32_t>(fewest_start_tracks);
}

} // namespace

// Both run from the loader (the DLL entry point): nothing may escape.
void library_attach(void *module) {
    set_library_module(module);
    commands_menu_handle = platform::menu_load(module, MENU_COMMANDS);
    try {
        machine_description().min_tracks = read_start_tracks();
    } catch (...) {
        machine_description().min_tracks = static_cast<int32_t>(default_start_tracks);
    }
}

void library_detach() {
    try {
        if (current_skin()) free_skin();
    } catch (...) {}
    platform::menu_destroy(commands_menu_handle);
    commands_menu_handle = nullptr;
}

void *commands_menu() { return commands_menu_handle; }

} // namespace corvane
