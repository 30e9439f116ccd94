// The mixer window's dialogs without windows: each "dialog" is its
// portable model over controls kept in memory (MemoryView), opened, moved,
// shown and told by the window exactly as the real ones are, so that
// native tests and the headless window reach the same logic the Win32
// dialogs run. A test works the controls through the view (typing,
// pressing, choosing) and answers the modal pieces (the Commands popup,
// the rename dialog) by setting what they return.
//
// Threads: user-interface thread.
#pragma once

#include "dialogs/extra_parameters_dialog.h"
#include "dialogs/platform_dialogs.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace corvane {

// One control's state.
struct MemoryControl {
    std::string text;
    int limit = -1; // characters an edit takes, -1 unlimited
    bool enabled = true;
    bool checked = false;
    std::vector<std::string> lines;
    int selection = -1;
    int minimum = 0, maximum = 0;
};

class MemoryView final : public DialogView {
public:
    std::map<int, MemoryControl> controls;
    // Told of every text change of an edit, as an edit tells its dialog.
    std::function<void(int id)> on_text_changed;
    // The answers of the modal pieces.
    int command = 0;
    bool rename_ok = false;
    std::string rename_text;
    std::function<void()> during_modal; // runs inside either modal piece

    void set_text(int id, const std::string &text) override;
    std::string text(int id, int max_characters) const override;
    void limit_text(int id, int characters) override { controls[id].limit = characters; }
    void enable(int id, bool enabled) override { controls[id].enabled = enabled; }
    void set_checked(int id, bool checked) override { controls[id].checked = checked; }
    bool checked(int id) const override;
    void set_lines(int id, const std::vector<std::string> &lines) override;
    void replace_line(int id, int index, const std::string &line) override;
    std::string line(int id, int index) const override;
    void select_line(int id, int index) override { controls[id].selection = index; }
    int selected_line(int id) const override;
    void set_range(int id, int minimum, int maximum) override;
    int choose_command() override;
    bool run_rename(char (&name)[strip_name_bytes]) override;
};

class ModelDialogs final : public PlatformDialogs {
public:
    struct StripDialog {
        StripDialog(StripDialogHost &host) : model(host, view) {}
        MemoryView view;
        ExtraParametersDialog model;
        bool shown = false;
        bool ended = false;
        Point at;
        // The user's actions: typing into an edit (cut at its limit),
        // leaving it, choosing a strip, pressing a button, the close box.
        void type(int id, const std::string &text);
        void leave(int id) { model.edit_finished(id); }
        void choose_strip(int entry);
        void press(int id);
        void close();
    };
    struct BindDialog {
        BindDialog(BindHost &host) : model(host, view) {}
        MemoryView view;
        BindPopup model;
        bool shown = false;
        Point at;
        // The close box or Escape: hidden, keeping its target.
        void hide() {
            shown = false;
            model.hidden();
        }
    };

    ModelDialogs(StripDialogHost &strip_host, BindHost &bind_host) : strip_host_(strip_host), bind_host_(bind_host) {}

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

    // The open dialogs, null while there is none. A strip dialog that ended
    // (OK, Cancel, "&Close") counts as gone; the popup only hides.
    StripDialog *strip_dialog() { return strip_ && !strip_->ended ? strip_.get() : nullptr; }
    BindDialog *bind_popup() { return bind_.get(); }

private:
    static void learned(void *popup, int controller, int value);

    StripDialogHost &strip_host_;
    BindHost &bind_host_;
    std::unique_ptr<StripDialog> strip_;
    std::unique_ptr<BindDialog> bind_;
};

} // namespace corvane
