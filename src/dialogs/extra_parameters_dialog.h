// The extra-parameters dialog's logic ("Mixer extra parameters", template
// 101): the strip list, which controls a track or a group enables, the
// number edits and their limits, latency units, the record info and inputs
// of a track, the console-wide settings, Rename, Move and the "Commands..."
// menu. The Win32 dialog procedure translates its messages into these calls:
//
//   WM_INITDIALOG                      open()
//   CBN_SELCHANGE 1000 / 1027          strip_selected() / midi_channel_selected()
//   EN_CHANGE of a number edit         edit_changed()
//   EN_KILLFOCUS of a number edit      edit_finished()
//   an up-down step or drag            updown_moved()
//   BN_CLICKED                         clicked() (true: the dialog ends)
//   IDOK (Enter)                       enter_pressed() with the focused control
//   IDCANCEL, close box                close()
//   WM_APP + 13 / 14 / 15              refresh_strip_list() / refresh_record_info() / refresh_inputs()
//
// A number typed into an edit is applied while it lies within the edit's
// range; outside it nothing changes until the edit is finished (it loses
// the focus, Enter, an up-down move): then the value is limited to the
// range and the text rewritten to the limit. Filling the dialog from the
// console never writes back, and finishing an edit the user did not change
// writes nothing.
//
// Threads: user-interface thread.
#pragma once

#include "console/setting_limits.h"
#include "dialogs/dialog_view.h"
#include "dialogs/strip_dialog_host.h"

#include <memory>

namespace corvane {

class ExtraParametersDialog {
public:
    ExtraParametersDialog(StripDialogHost &host, DialogView &view);

    void open();
    void strip_selected(int selection);
    void edit_changed(int edit_id);
    void edit_finished(int edit_id);
    void updown_moved(int updown_id);
    // A button; true when the dialog ends ("Commands..." -> "&Close").
    bool clicked(int control_id);
    void midi_channel_selected(int entry);
    // Enter: finishes the focused number edit; elsewhere it ends the dialog
    // (true: the dialog ends).
    bool enter_pressed(int focused_id);
    // A "Commands..." entry; true when the dialog ends ("&Close").
    bool run_command(int command_id);
    void close();
    void refresh_strip_list();
    void refresh_record_info();
    void refresh_inputs();

    int selection() const { return selection_; }

    // One number edit: its up-down control, the range of its value and of
    // its up-down, whether only tracks have it.
    struct EditRule {
        int edit_id;
        int updown_id;
        SettingRange range;
        SettingRange updown_range;
        bool tracks_only;
    };
    static const EditRule edit_rules[8];

private:
    // The selected strip: track `selection_`, or group `selection_` minus
    // the tracks in use.
    bool track_selected() const;
    StripRef selected_strip() const;
    std::vector<std::string> strip_lines() const;
    // The value the console holds for an edit, as the edit shows it.
    int32_t current_value(const EditRule &rule) const;
    void apply(const EditRule &rule, int32_t value);
    void show(int id, int32_t value); // fills an edit without echo
    void show_selection();
    void rename();
    void move_input();
    bool intact(const std::weak_ptr<const void> &console, const std::weak_ptr<const void> &self) const {
        return !console.expired() && !self.expired();
    }

    StripDialogHost &host_;
    DialogView &view_;
    int selection_ = 0;
    int filling_ = 0;                                       // > 0 while the dialog fills its own controls
    bool edited_[8] = {};                                   // per rule: the user changed the text since it was filled
    std::shared_ptr<int> alive_ = std::make_shared<int>(0); // expires with the dialog
};

} // namespace corvane
