// Stand-ins for what the dialogs' logic talks to: a view that keeps each
// control's state and, like Windows, notifies an edit's change handler
// when its text is set; and hosts that keep the console's settings and
// record what the dialogs asked for.
#pragma once

#include "dialogs/bind_popup.h"
#include "dialogs/extra_parameters_dialog.h"
#include "dialogs/rename_dialog.h"

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace corvane::test {

// One control's state as the view last left it. The struct holds the fields of different kinds of
// control together, so an edit leaves lines and range unused. A limit of -1 means no limit, and a
// selection of -1 means no selected line.
struct FakeControl {
    std::string text;
    int limit = -1;
    bool enabled = true;
    bool checked = false;
    std::vector<std::string> lines;
    int selection = -1;
    int minimum = 0, maximum = 0;
};

// State is kept by control id, and the first write to an id creates its entry. Text changes reach
// the dialog synchronously, so a dialog that fills its own edits is called back before set_text
// returns and has to tell its own filling from the user's typing.
class FakeView : public DialogView {
public:
    std::map<int, FakeControl> controls;
    // Not owned, and may stay null, in which case text changes notify nobody. Whoever deletes the
    // dialog has to null this before the next text change.
    ExtraParametersDialog *dialog = nullptr; // receives the edits' change notifications
    int command = 0;                         // what the Commands popup answers
    std::string rename_text;                 // what the user leaves in the rename edit
    bool rename_ok = true;
    std::function<void()> during_modal; // runs inside choose_command / run_rename

    // The user types `text` into an edit (cut at its limit, as the edit does).
    void type(int id, const std::string &text) {
        // The text replaces what the edit held; it is not appended. The cut comes before the
        // notification, so the dialog reads what the edit really kept: with a limit of 19, 25
        // typed characters leave the first 19.
        FakeControl &c = controls[id];
        c.text = c.limit >= 0 ? text.substr(0, size_t(c.limit)) : text;
        if (dialog) dialog->edit_changed(id);
    }

    void set_text(int id, const std::string &text) override {
        // The limit is not applied here. An edit's limit in Windows restricts what the user
        // enters, not text set by the program.
        controls[id].text = text;
        if (dialog) dialog->edit_changed(id); // EN_CHANGE, as SetWindowText sends it
    }
    std::string text(int id, int max_characters) const override {
        return at(id).text.substr(0, size_t(max_characters));
    }
    void limit_text(int id, int characters) override { controls[id].limit = characters; }
    void enable(int id, bool enabled) override { controls[id].enabled = enabled; }
    void set_checked(int id, bool checked) override { controls[id].checked = checked; }
    bool checked(int id) const override { return at(id).checked; }
    void set_lines(int id, const std::vector<std::string> &lines) override {
        controls[id].lines = lines;
        // New lines drop the selection, so code that refills a list has to select its line again.
        controls[id].selection = -1;
    }
    void replace_line(int id, int index, const std::string &line) override {
        // Unlike set_lines this leaves the selection alone. An index outside the list changes no
        // line.
        FakeControl &c = controls[id];
        if (index >= 0 && index < int(c.lines.size())) c.lines[size_t(index)] = line;
    }
    std::string line(int id, int index) const override {
        const FakeControl &c = at(id);
        return index >= 0 && index < int(c.lines.size()) ? c.lines[size_t(index)] : std::string();
    }
    void select_line(int id, int index) override { controls[id].selection = index; }
    int selected_line(int id) const override { return at(id).selection; }
    void set_range(int id, int minimum, int maximum) override {
        controls[id].minimum = minimum;
        controls[id].maximum = maximum;
    }
    int choose_command() override {
        // The callback runs before command is read, so it can still change the answer, or delete
        // the dialog that waits for it.
        if (during_modal) during_modal();
        return command;
    }
    bool run_rename(char (&name)[strip_name_bytes]) override {
        // Runs the real RenameDialog on the caller's buffer. Its ok returns 0 and its cancel
        // returns 1, so the result is true just for an accepted rename. The initial text is
        // recorded before the callback runs, so shown_name holds what the user saw first.
        RenameDialog rename(name);
        shown_name = rename.initial_text();
        if (during_modal) during_modal();
        return rename_ok ? rename.ok(rename_text) == 0 : rename.cancel() == 0;
    }

    const FakeControl &at(int id) const {
        // Reading an id that was never written must not add an entry in a const method, so it
        // yields one shared default control. Being static, it outlives the returned reference.
        static const FakeControl none;
        auto found = controls.find(id);
        return found == controls.end() ? none : found->second;
    }
    std::string shown_name;
};

struct ConsoleSettings {
    // The tests lean on these defaults: 5500 is the Hi freq that must survive typing "50", and the
    // asymmetry of 3000 is shown as 1000.
    int32_t extra[6] = {5500, 40, 142, 0, 0, 0}; // StripExtra order
    float asymmetry = 3000.0f;
    std::string name;
};

class FakeStripHost : public StripDialogHost {
public:
    explicit FakeStripHost(int tracks) : tracks(tracks) {}

    int tracks;
    int strip = 0;
    // The arrays have a fixed size whatever tracks says; that number is just what tracks_in_use
    // reports, so a test can lower it while a dialog is open.
    ConsoleSettings track[64], group[4];
    // The 16 is the loop length that the edit tests expect to stay while "0" is typed.
    int32_t console[5] = {0, 16, 0, 1, 0}; // ConsoleSetting order
    std::map<int, std::string> record_infos;
    std::vector<InputEntry> input_list;
    std::vector<std::string> calls; // what the dialog asked for, in order
    // Counts writes of strip extras and of the asymmetry, even when the value stays the same.
    // Console settings are not counted, so tests compare those directly.
    int extra_writes = 0;
    std::function<void()> during_modal;
    // Resetting this pointer expires the weak_ptr handed out by lifetime(), which plays the
    // console going away while the fake itself stays usable for checks.
    std::shared_ptr<int> life = std::make_shared<int>(0);

    // A kind other than track picks a group. The index is not checked, so it has to be below 64
    // for a track and below 4 for a group.
    ConsoleSettings &of(StripRef s) { return s.kind == StripKind::track ? track[s.index] : group[s.index]; }
    const ConsoleSettings &of(StripRef s) const { return const_cast<FakeStripHost *>(this)->of(s); }

    int tracks_in_use() const override { return tracks; }
    int dialog_strip() const override { return strip; }
    std::string strip_name(StripRef s) const override { return of(s).name; }
    void set_strip_name(StripRef s, const char *name) override {
        of(s).name = name;
        calls.push_back("set_strip_name " + std::string(name));
    }
    void refresh_names() override { calls.push_back("refresh_names"); }
    void request_redraw_all() override { calls.push_back("redraw"); }
    int32_t strip_extra(StripRef s, StripExtra which) const override { return of(s).extra[int(which)]; }
    void set_strip_extra(StripRef s, StripExtra which, int32_t value) override {
        of(s).extra[int(which)] = value;
        ++extra_writes;
    }
    float asymmetry(int t) const override { return track[t].asymmetry; }
    void set_asymmetry(int t, float value) override {
        track[t].asymmetry = value;
        ++extra_writes;
    }
    int32_t console_setting(ConsoleSetting which) const override { return console[int(which)]; }
    void set_console_setting(ConsoleSetting which, int32_t value) override { console[int(which)] = value; }
    std::string record_info(int t) const override {
        auto found = record_infos.find(t);
        return found == record_infos.end() ? "Not enabled" : found->second;
    }
    std::vector<InputEntry> inputs() const override { return input_list; }
    void show_inputs_dialog(int record) override {
        // The call is recorded before the callback runs, so it stays in the list even if the
        // callback ends the dialog or the console's lifetime.
        calls.push_back("inputs " + std::to_string(record));
        if (during_modal) during_modal();
    }
    void export_settings(int s, bool is_group, int what) override {
        calls.push_back("export " + std::to_string(s) + (is_group ? " group " : " track ") + std::to_string(what));
        if (during_modal) during_modal();
    }
    void import_settings(int s, bool is_group) override {
        calls.push_back("import " + std::to_string(s) + (is_group ? " group" : " track"));
        if (during_modal) during_modal();
    }
    void strip_dialog_closed() override { calls.push_back("closed"); }
    std::weak_ptr<const void> lifetime() const override { return life; }
};

class FakeBindHost : public BindHost {
public:
    // The value counts from 1, with 0 for "off": controller 7 is stored as 8. A missing entry
    // therefore reads as off.
    std::map<std::tuple<int, int, int>, int> mirror; // (kind, index, c) -> controller
    std::vector<MidiBinding> table;
    size_t room = 2048;
    bool learning = false;
    int marked = 0; // controls marked dirty

    static std::tuple<int, int, int> slot(StripRef s, int c) { return {int(s.kind), s.index, c}; }
    int control_controller(StripRef s, int c) const override {
        auto found = mirror.find(slot(s, c));
        return found == mirror.end() ? 0 : found->second;
    }
    void show_controller(StripRef s, int c, int controller) override {
        mirror[slot(s, c)] = controller;
        // Counts each call, so choosing the same controller twice marks the control twice.
        ++marked;
    }
    static bool same(const MidiBinding &a, const MidiBinding &b) {
        // The controller is left out because it is the value bound to the key, not part of the
        // key.
        return a.param == b.param && a.strip == b.strip && a.host_group == b.host_group &&
               a.host_track == b.host_track && a.host_param == b.host_param;
    }
    bool bind_controller(const MidiBinding &key, int controller) override {
        // An existing key is looked for first, so a binding can be replaced even when the table is
        // full; room matters just for a new key.
        for (MidiBinding &b : table)
            if (same(b, key)) return b.controller = controller, true;
        if (table.size() >= room) return false;
        MidiBinding b = key;
        b.controller = controller;
        table.push_back(b);
        return true;
    }
    void unbind(const MidiBinding &key) override {
        for (size_t i = 0; i < table.size(); ++i)
            if (same(table[i], key)) {
                // The last entry fills the gap, so removing a binding can change the order of the
                // table. An unknown key changes nothing.
                table[i] = table.back();
                table.pop_back();
                return;
            }
    }
    void move_binding(const MidiBinding &key, int value) override {
        // Only records the move; the binding in the table keeps its controller.
        MidiBinding moved = key;
        moved.controller = value;
        moves.push_back(moved);
    }
    void set_learning(bool on) override { learning = on; }
    std::vector<MidiBinding> moves; // the key moved, with the value as its controller
};

} // namespace corvane::test
