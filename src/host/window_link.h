// What the mixer window asks of the machine (window/window_host.h), over
// the console's state, the host services (HostPort) and the engine's value
// texts and deferred changes. The window object itself is the console's
// WindowFeed: the engine and the machine feed it directly.
//
// Threads: as WindowHost says for each operation.
#pragma once

#include "window/window_host.h"

#include <string>

namespace corvane {

class MixerMachine;

class WindowLink final : public WindowHost {
public:
    explicit WindowLink(MixerMachine &machine) : machine_(machine) {}
    WindowLink(const WindowLink &) = delete;
    WindowLink &operator=(const WindowLink &) = delete;

    // The skin the window loads (construction, before the window exists).
    std::string skin;

    int32_t track_count() const override;
    const uint8_t *global_values() const override;
    const uint8_t *track_values(int32_t track) const override;
    int32_t midi_channel() const override;
    void midi_out(int32_t device, uint32_t message) override;
    void strip_name(int32_t kind, int32_t index, char *out) const override;
    const char *describe_value(int32_t parameter, int32_t value, char *buffer) override;
    void set_parameter(int32_t kind, int32_t strip, int32_t parameter, int32_t value) override;
    void queue_parameter_change(int32_t kind, int32_t strip, int32_t parameter, int32_t value) override;
    const char *machine_name() override;
    void *owner_window() const override;
    const char *skin_path() const override { return skin.c_str(); }
    bool window_unavailable() const override;
    void set_window_unavailable(bool unavailable) override;

private:
    MixerMachine &machine_;
};

} // namespace corvane
