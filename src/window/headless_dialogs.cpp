/*
 * Keeps two in-memory dialog records and turns each request of the window into an entry in one of
 * them. The creators hand out the address of a member as the handle, and later calls compare their
 * handle with those two addresses, so any other handle, null included, changes nothing. A record
 * lasts until the same dialog is created again.
 */
#include "window/headless_dialogs.h"

namespace corvane {

HeadlessDialogs::Dialog *HeadlessDialogs::of(void *handle) {
    if (handle == &strip_dialog) return &strip_dialog;
    if (handle == &bind_popup) return &bind_popup;
    return nullptr;
}

void *HeadlessDialogs::create_strip_dialog(MixerWindow &window, void *owner) {
    if (refuse_create) return nullptr;
    // The one record is reset in place: the handle value stays the same from one creation to the
    // next, while the earlier moves, selections and notices are gone.
    strip_dialog = Dialog{};
    strip_dialog.window = &window;
    strip_dialog.owner = owner;
    ++strip_dialogs_created;
    return &strip_dialog;
}

void *HeadlessDialogs::create_bind_popup(MixerWindow &window, void *owner) {
    if (refuse_create) return nullptr;
    bind_popup = Dialog{};
    bind_popup.window = &window;
    bind_popup.owner = owner;
    ++bind_popups_created;
    return &bind_popup;
}

Size HeadlessDialogs::dialog_size(void *dialog) {
    return dialog == &strip_dialog ? strip_dialog_size : dialog == &bind_popup ? bind_popup_size : Size{};
}

void HeadlessDialogs::move_dialog(void *dialog, Point screen) {
    if (Dialog *d = of(dialog)) d->moves.push_back(screen);
}

void HeadlessDialogs::show_dialog(void *dialog) {
    if (Dialog *d = of(dialog)) {
        d->shown = true;
        ++d->show_count;
    }
}

void HeadlessDialogs::select_strip(void *dialog, int32_t entry) {
    if (Dialog *d = of(dialog)) {
        // Recorded before the hook runs, so the hook already finds this entry at the back of the
        // list.
        d->selections.push_back(entry);
        if (on_select) on_select(entry);
    }
}

void HeadlessDialogs::point_bind_popup(void *popup, const BindRequest &request) {
    if (Dialog *d = of(popup)) {
        d->targets.push_back(request);
        if (on_target) on_target(request);
    }
}

void HeadlessDialogs::refresh_strip_list(void *dialog) {
    if (Dialog *d = of(dialog)) {
        ++d->strip_list_refreshes;
        // The counters lose the order between the kinds of refresh; a strip-list refresh followed
        // by an inputs refresh leaves 13, 15 here.
        d->notices.push_back(13);
    }
}

void HeadlessDialogs::refresh_record_info(void *dialog) {
    if (Dialog *d = of(dialog)) {
        ++d->record_info_refreshes;
        d->notices.push_back(14);
    }
}

void HeadlessDialogs::refresh_inputs(void *dialog) {
    if (Dialog *d = of(dialog)) {
        ++d->inputs_refreshes;
        d->notices.push_back(15);
    }
}

} // namespace corvane
