// The console's feed to its mixer window (console/window_feed.h), through
// the window's hooks (window/mixer_window.h). The engine reaches the
// window only through this feed; a window that implements WindowFeed itself
// takes the link's place.
//
// Threads: as WindowFeed says for each operation.
#pragma once

#include "console/window_feed.h"

namespace corvane {

class MixerMachine;

class WindowLink final : public WindowFeed {
public:
    explicit WindowLink(MixerMachine &machine) : machine_(machine) {}
    WindowLink(const WindowLink &) = delete;
    WindowLink &operator=(const WindowLink &) = delete;

    void sync_from_engine() override;
    bool meters_on() override;
    bool measuring() override;
    void feed_meter(int kind, int index, int level) override;
    bool take_learn(int controller) override;
    void set_track_count(int tracks) override;
    void refresh_names() override;
    void mirror_binding(const MidiBinding &binding) override;
    void track_inputs_changed(bool several_inputs) override;

private:
    MixerMachine &machine_;
};

} // namespace corvane
