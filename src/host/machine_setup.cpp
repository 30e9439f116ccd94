#include "host/machine_setup.h"

#include "dialogs/platform_dialogs.h"
#include "engine/song_state.h"
#include "host/abi/host_calls.h"
#include "host/auxbus.h"
#include "host/host_paths.h"
#include "host/library_state.h"
#include "host/mixer_machine.h"
#include "inputs/machine_list.h"
#include "platform/platform.h"
#include "recording/take_file.h"
#include "window/mixer_window.h"

#include <string>

namespace corvane {

void build_machine(MixerMachine &m) {
    // The extended interface knows its machine; the console state holds
    // every strip at its defaults already.
    m.extension.machine_back = &m;
    // The value blocks the host writes into.
    m.global_values = m.console.global_block;
    m.track_values = m.console.track_blocks;
    // The skin path: the host folder, then "Gear\Effects\corvane.gfx";
    // empty when "BuzzPath" cannot be read or the path would not fit.
    std::string skin = host_file("Gear\\Effects\\corvane.gfx", path_bytes);
    if (skin.size() >= path_bytes) skin.clear();
    // The window object, sharing the process's skin (loaded now when none
    // is); without one the console works windowless.
    m.window_link.skin = skin;
    m.window = MixerWindow::initialise_window(m.window_link);
    if (m.window_unavailable) m.window.reset();
    if (!m.window) {
        m.window_unavailable = true;
        return;
    }
    // The dialogs the window opens, over the dialog link.
    DialogResources resources;
    resources.module = library_module();
    resources.commands_menu = commands_menu();
    m.dialogs = make_platform_dialogs(m.dialog_link, m.dialog_link, resources, m.dialog_link.lifetime());
    m.window->dialogs = m.dialogs.get();
}

void complete_setup(MixerMachine &m, DataInput *input) {
    // The host's window and handle.
    m.host_window = platform::foreground_window();
    m.host_machine = host::this_machine(m);
    // A double-click on the machine opens the window.
    host::set_event_handler(m, m.host_machine, 0, open_window_on_double_click, nullptr);
    // Stereo output.
    m.declare_stereo(true);
    // No solo, the aux channels named after the machine, no filter tail.
    start_song_load(m.console, m.host_port);
    // A new identity, and the offer of the aux and group channels.
    platform::create_guid(m.console.instance_id);
    offer_channels(m);
    // The saved state, when there is one; the window follows it.
    if (input) read_song_state(*input, m.console, m.host_port);
    if (WindowFeed *w = m.window_feed()) show_loaded_state(m.console, *w);
}

void offer_channels(MixerMachine &m) {
    machine_list_offer(ListedMachine{m, m.host_machine, m.offer, m.console, offer_query}, host_folder);
}

void tear_down(MixerMachine &m) {
    // The offer is withdrawn and the machine list released.
    machine_list_withdraw(m);
    // Every take stops: open files are closed, recordings completed.
    for (ChannelStrip &t : m.console.tracks) open_take(t, TakeOpen::close, 0);
    // Every aux channel is disconnected, connected or not.
    for (AuxConnection &c : m.console.aux_connections) aux_disconnect(c);
    // The window object (closing the window waits for its refresh thread;
    // its dialogs go with its window), then what made the dialogs.
    m.window.reset();
    m.dialogs.reset();
    // Questions posted to the user-interface thread for this machine are
    // dropped, then the multi-input base releases its state (and its own
    // questions).
    platform::cancel_posted_tasks(&m);
    m.release_input_state();
}

bool CORVANE_THISCALL open_window_on_double_click(MachineInterface *self, void *) {
    try {
        return self && static_cast<MixerMachine *>(self)->open_window();
    } catch (...) {
        return false;
    }
}

int32_t offer_query(void *object, uint32_t query, void **out) {
    if (query != 1 || !out || !object) return -1;
    MixerMachine *m = static_cast<MixerMachine *>(static_cast<MachineInterface *>(object));
    *out = &m->offer;
    return 1;
}

} // namespace corvane
