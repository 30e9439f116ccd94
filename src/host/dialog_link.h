// What the dialogs and the settings files ask of the machine and its
// window (dialogs/strip_dialog_host.h, dialogs/bind_popup.h,
// settings/files/settings_target.h), over the console's state, the host's
// services, the input records and the mixer window's mirror. One link per
// machine; the window's dialog shells hold it while they are open.
//
// Threads: user-interface thread, every operation. The strip and console
// settings it writes are read by the audio thread (atomics; a changed
// filter section is redesigned by the audio thread before its next block).
#pragma once

#include "dialogs/bind_popup.h"
#include "dialogs/strip_dialog_host.h"
#include "settings/files/settings_target.h"

#include <memory>

namespace corvane {

class MixerMachine;
class MixerWindow;

class DialogLink final : public StripDialogHost, public SettingsTarget, public BindHost {
public:
    explicit DialogLink(MixerMachine &machine) : machine_(machine) {}
    DialogLink(const DialogLink &) = delete;
    DialogLink &operator=(const DialogLink &) = delete;

    // ---- shared by the dialogs and the settings files --------------------
    int tracks_in_use() const override;
    int32_t strip_extra(StripRef strip, StripExtra which) const override;
    void set_strip_extra(StripRef strip, StripExtra which, int32_t value) override;
    float asymmetry(int track) const override;
    void set_asymmetry(int track, float value) override;
    std::weak_ptr<const void> lifetime() const override { return life_; }

    // ---- the window's mirror ---------------------------------------------
    int control_value(StripRef strip, int c) const override;
    int control_controller(StripRef strip, int c) const override;
    void set_control_controller(StripRef strip, int c, int controller) override;
    void show_controller(StripRef strip, int c, int controller) override;

    // ---- the binding table and the host ----------------------------------
    bool bind_controller(const MidiBinding &key, int controller) override;
    void unbind(const MidiBinding &key) override;
    void move_binding(const MidiBinding &key, int value) override;
    bool remove_first_binding(StripRef strip, MidiBinding *removed) override;
    void set_parameter(int host_group, int host_track, int host_param, int value) override;
    void set_learning(bool learning) override;

    // ---- the extra-parameters dialog ---------------------------------------
    int dialog_strip() const override;
    std::string strip_name(StripRef strip) const override;
    void set_strip_name(StripRef strip, const char *name) override;
    void refresh_names() override;
    void request_redraw_all() override;
    int32_t console_setting(ConsoleSetting which) const override;
    void set_console_setting(ConsoleSetting which, int32_t value) override;
    std::string record_info(int track) const override;
    std::vector<InputEntry> inputs() const override;
    void show_inputs_dialog(int record) override;
    void export_settings(int strip, bool is_group, int what) override;
    void import_settings(int strip, bool is_group) override;
    void strip_dialog_closed() override;

    // ---- the settings files ------------------------------------------------
    void *dialog_owner() const override;
    void request_strip_area_redraw() override;

private:
    MixerWindow *window() const;

    MixerMachine &machine_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0); // expires with the machine
};

} // namespace corvane
