/*
 * Runs the dialog models without a window system, over controls kept in memory. Each dialog pairs
 * a view with its model; typing, choosing and pressing change the stored control first and then
 * tell the model, as a real control would. The window holds the dialogs as untyped pointers, and a
 * call acts only when its pointer matches the dialog currently owned here.
 */
#include "dialogs/posix/model_dialogs.h"

#include "dialogs/rename_dialog.h"
#include "resources/resource_ids.h"
#include "window/mixer_window.h"

namespace corvane {

// The callback runs before this returns, which is the immediate echo the model's fill guard
// expects.
void MemoryView::set_text(int id, const std::string &text) {
    controls[id].text = text;
    if (on_text_changed) on_text_changed(id); // EN_CHANGE, as SetWindowText sends it
}

// Looks the control up without creating it, so an id that was never filled reads as empty text.
std::string MemoryView::text(int id, int max_characters) const {
    auto c = controls.find(id);
    if (c == controls.end() || max_characters <= 0) return std::string();
    return c->second.text.substr(0, size_t(max_characters));
}

bool MemoryView::checked(int id) const {
    auto c = controls.find(id);
    return c != controls.end() && c->second.checked;
}

// An index into the old lines would mean nothing in the new ones, so callers select a line after
// filling.
void MemoryView::set_lines(int id, const std::vector<std::string> &lines) {
    controls[id].lines = lines;
    controls[id].selection = -1;
}

void MemoryView::replace_line(int id, int index, const std::string &line) {
    MemoryControl &c = controls[id];
    if (index >= 0 && index < int(c.lines.size())) c.lines[size_t(index)] = line;
}

std::string MemoryView::line(int id, int index) const {
    auto c = controls.find(id);
    if (c == controls.end() || index < 0 || index >= int(c->second.lines.size())) return std::string();
    return c->second.lines[size_t(index)];
}

int MemoryView::selected_line(int id) const {
    auto c = controls.find(id);
    return c == controls.end() ? -1 : c->second.selection;
}

void MemoryView::set_range(int id, int minimum, int maximum) {
    controls[id].minimum = minimum;
    controls[id].maximum = maximum;
}

// during_modal runs where a real popup would run its message loop, so work can happen in the
// middle of the call.
int MemoryView::choose_command() {
    if (during_modal) during_modal();
    return command;
}

// When the rename is not confirmed, the caller's buffer stays as it was.
bool MemoryView::run_rename(char (&name)[strip_name_bytes]) {
    if (during_modal) during_modal();
    if (!rename_ok) return false;
    RenameDialog(name).ok(rename_text);
    return true;
}

// Stores the text directly instead of through set_text(), so the model hears of it once, from the
// call below. A negative limit means none; with a limit of 19, a text of 25 characters keeps its
// first 19.
void ModelDialogs::StripDialog::type(int id, const std::string &text) {
    MemoryControl &c = view.controls[id];
    c.text = c.limit >= 0 ? text.substr(0, size_t(c.limit)) : text;
    model.edit_changed(id);
}

void ModelDialogs::StripDialog::choose_strip(int entry) {
    view.controls[EXTRA_STRIP_LIST].selection = entry;
    model.strip_selected(entry);
}

void ModelDialogs::StripDialog::press(int id) {
    // Toggled before the model is told, because clicked() reads the new state back from the view.
    if (id == EXTRA_PUNCH_IN) view.controls[id].checked = !view.controls[id].checked;
    if (model.clicked(id)) ended = true;
}

void ModelDialogs::StripDialog::close() {
    model.close();
    ended = true;
}

// The callback is connected before open(), so the initial filling echoes into the model as it does
// on Windows. It refers to the dialog that holds it, and both go together when a later call
// replaces strip_.
void *ModelDialogs::create_strip_dialog(MixerWindow &, void *) {
    strip_ = std::make_unique<StripDialog>(strip_host_);
    StripDialog &d = *strip_;
    d.view.on_text_changed = [&d](int id) { d.model.edit_changed(id); };
    d.model.open();
    return strip_.get();
}

void *ModelDialogs::create_bind_popup(MixerWindow &window, void *) {
    bind_ = std::make_unique<BindDialog>(bind_host_);
    bind_->model.open();
    // The window keeps a plain pointer, so it is set again for each new popup. The sink casts it
    // back to BindDialog, and the two fields must be set as a pair.
    window.learn_context = bind_.get();
    window.learn_sink = learned;
    return bind_.get();
}

void ModelDialogs::learned(void *popup, int controller, int value) {
    static_cast<BindDialog *>(popup)->model.learned(controller, value);
}

// Null is tested apart from the match because a dialog not yet made is null too, and the two would
// compare equal. In the methods below, that would lead to a null dereference.
Size ModelDialogs::dialog_size(void *dialog) {
    // The templates' sizes in pixels at the default dialog font.
    if (dialog && dialog == strip_.get()) return Size{195, 520};
    if (dialog && dialog == bind_.get()) return Size{104, 110};
    return Size{};
}

void ModelDialogs::move_dialog(void *dialog, Point screen) {
    if (dialog && dialog == strip_.get()) strip_->at = screen;
    if (dialog && dialog == bind_.get()) bind_->at = screen;
}

void ModelDialogs::show_dialog(void *dialog) {
    if (dialog && dialog == strip_.get()) strip_->shown = true;
    if (dialog && dialog == bind_.get()) bind_->shown = true;
}

// Goes through choose_strip() so that the list's selection and the model's move together.
void ModelDialogs::select_strip(void *dialog, int32_t entry) {
    if (dialog && dialog == strip_.get()) strip_->choose_strip(entry);
}

// A pointer to anything but the current popup is ignored, and the running model keeps its target.
void ModelDialogs::point_bind_popup(void *popup, const BindRequest &r) {
    if (!popup || popup != bind_.get()) return;
    BindTarget target;
    target.param = r.param;
    target.strip = r.strip;
    target.host_group = r.host_group;
    target.host_track = r.host_track;
    target.host_param = r.host_param;
    bind_->model.point_at(target);
}

void ModelDialogs::refresh_strip_list(void *dialog) {
    if (dialog && dialog == strip_.get()) strip_->model.refresh_strip_list();
}

void ModelDialogs::refresh_record_info(void *dialog) {
    if (dialog && dialog == strip_.get()) strip_->model.refresh_record_info();
}

void ModelDialogs::refresh_inputs(void *dialog) {
    if (dialog && dialog == strip_.get()) strip_->model.refresh_inputs();
}

std::unique_ptr<PlatformDialogs> make_platform_dialogs(StripDialogHost &strip_host, BindHost &bind_host,
                                                       const DialogResources &, std::weak_ptr<const void>) {
    // Nothing here runs a nested loop: the models' own tokens suffice.
    return std::make_unique<ModelDialogs>(strip_host, bind_host);
}

} // namespace corvane
