#include "host/auxbus.h"

#include "host/host_paths.h"
#include "platform/platform.h"

#include <cstring>
#include <string>

namespace corvane {

extern "C" void aux_dropped(void *connection) {
    if (connection) static_cast<AuxConnection *>(connection)->channel_id.store(-1, std::memory_order_relaxed);
}

namespace {

// The substitute: it carries nothing, but it keeps the user's routing. A
// connection keeps its channel id (a song loaded and saved on a system
// without the library writes its ids back unchanged, and they connect again
// where the library is), and its editor, having no channels to offer,
// leaves the id as it was.
void substitute_show_editor(int32_t *, int32_t *, const char *, void (*)(void *), void *) {}
void substitute_connect_input(int32_t, const char *, void (*)(void *), void *) {}
void substitute_send(int32_t, const float *, int32_t) {}
void substitute_disconnect(void *) {}

// "auxbus.dll" only from where the host keeps it, each time by full path:
// the folder "BuzzPath" names, then the folder of the host's executable.
// Never by the bare name: Windows would go on to search the current
// directory and PATH, so a file of that name lying beside a song the user
// opened would run inside the host.
void *load_aux_library() {
    std::string folder = host_folder();
    if (!folder.empty())
        if (void *library = platform::library_load((folder + "auxbus.dll").c_str())) return library;
    char program[1024];
    if (!platform::program_folder(program, sizeof program)) return nullptr;
    return platform::library_load((std::string(program) + "auxbus.dll").c_str());
}

AuxBus load_aux_bus() {
    AuxBus substitute{substitute_show_editor, substitute_connect_input, substitute_send, substitute_disconnect, false};
    void *library = load_aux_library();
    if (!library) return substitute;
    AuxBus bus{
        reinterpret_cast<AuxShowEditor>(platform::library_symbol(library, "AB_ShowEditor")),
        reinterpret_cast<AuxConnectInput>(platform::library_symbol(library, "AB_ConnectInput")),
        reinterpret_cast<AuxSend>(platform::library_symbol(library, "AB_Send")),
        reinterpret_cast<AuxDisconnect>(platform::library_symbol(library, "AB_Disconnect")),
        true,
    };
    if (!bus.show_editor || !bus.connect_input || !bus.send || !bus.disconnect) {
        platform::library_free(library);
        return substitute;
    }
    return bus; // stays loaded for the life of the process
}

} // namespace

const AuxBus &aux_bus() {
    static const AuxBus bus = load_aux_bus();
    return bus;
}

void aux_show_editor(AuxConnection &connection) {
    int32_t id = connection.channel_id.load(std::memory_order_relaxed);
    aux_bus().show_editor(&id, nullptr, connection.name, aux_dropped, &connection);
    connection.channel_id.store(id, std::memory_order_relaxed);
}

void aux_connect_input(AuxConnection &connection, int32_t channel_id) {
    connection.channel_id.store(channel_id, std::memory_order_relaxed);
    aux_bus().connect_input(channel_id, connection.name, aux_dropped, &connection);
}

void aux_send(const AuxConnection &connection, const float *samples, int32_t frames) {
    int32_t id = connection.channel_id.load(std::memory_order_relaxed);
    if (id >= 0) aux_bus().send(id, samples, frames);
}

void aux_disconnect(AuxConnection &connection) { aux_bus().disconnect(&connection); }

} // namespace corvane
