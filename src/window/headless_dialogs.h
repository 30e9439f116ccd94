// The dialogs without an operating system: a WindowDialogs that records
// what the window asks of the extra-parameters dialog and the bind popup
// (creation, moves, shows, strip selections, bind targets, strip-list
// refreshes), so that opening and placing them is tested natively. A test
// may hook the selections and targets to run the dialogs' own logic.
//
// Threads: window thread.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "window/window_dialogs.h"

namespace corvane {

class HeadlessDialogs final : public WindowDialogs {
public:
    // Settings a test may change before a dialog is made.
    Size strip_dialog_size{190, 500};
    Size bind_popup_size{100, 100};
    bool refuse_create = false;

    void *create_strip_dialog(MixerWindow &window, void *owner) override;
    void *create_bind_popup(MixerWindow &window, void *owner) override;
    Size dialog_size(void *dialog) override;
    void move_dialog(void *dialog, Point screen) override;
    void show_dialog(void *dialog) override;
    void select_strip(void *dialog, int32_t entry) override;
    void point_bind_popup(void *popup, const BindRequest &request) override;
    void refresh_strip_list(void *dialog) override;
    void refresh_record_info(void *dialog) override;
    void refresh_inputs(void *dialog) override;

    // One stand-in dialog: what was asked of it.
    struct Dialog {
        MixerWindow *window = nullptr;
        void *owner = nullptr;
        bool shown = false;
        int32_t show_count = 0;
        std::vector<Point> moves;         // screen points, in order
        std::vector<int32_t> selections;  // strip list entries selected
        std::vector<BindRequest> targets; // bind targets received
        int32_t strip_list_refreshes = 0;
        int32_t record_info_refreshes = 0;
        int32_t inputs_refreshes = 0;
        // The notices in the order they came: 13, 14, 15 for WM_APP + n.
        std::vector<int32_t> notices;
    };
    Dialog strip_dialog;
    Dialog bind_popup;
    int32_t strip_dialogs_created = 0;
    int32_t bind_popups_created = 0;

    // Called after a selection or a target is recorded (a test may run the
    // dialog's logic here).
    std::function<void(int32_t entry)> on_select;
    std::function<void(const BindRequest &request)> on_target;

private:
    Dialog *of(void *handle);
};

} // namespace corvane
