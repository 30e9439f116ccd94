// Opening the window's two dialogs: the extra-parameters dialog beside the
// strip it was opened for (left of it when the desktop ends first), and the
// bind popup at a point, told its target. Each is made once and then
// re-pointed; the window forgets a dialog when it closes (strip_dialog) or
// when the window goes (on_destroy).
#include "window/mixer_window.h"

namespace corvane {
namespace {

// Gap between a strip and the extra-parameters dialog beside it.
constexpr int32_t dialog_gap = 3;

} // namespace

void MixerWindow::open_strip_dialog(int32_t s) {
    const int32_t tracks = tracks_in_use();
    if (s < 0 || s >= tracks + window_groups) return;
    dialog_strip = s;
    if (strip_dialog) {
        if (dialogs) dialogs->select_strip(strip_dialog, s);
        return; // it stays where it is
    }
    if (!dialogs || !shell_ || !shell_->exists()) return;
    strip_dialog = dialogs->create_strip_dialog(*this, shell_->native_handle());
    if (!strip_dialog) return;
    const StripKind kind = s < tracks ? StripKind::track : StripKind::group;
    int32_t x = 0;
    {
        platform::LockGuard hold(lock);
        x = strip(kind, s < tracks ? s : s - tracks).x;
    }
    const int32_t w = strip_width(kind);
    const Size size = dialogs->dialog_size(strip_dialog);
    const Point origin = shell_->client_origin();
    Point at{origin.x + x + w + dialog_gap, origin.y};
    if (int64_t(at.x) + size.width > shell_->desktop_width())
        at = Point{origin.x + x - size.width - dialog_gap, origin.y};
    dialogs->move_dialog(strip_dialog, at);
    dialogs->show_dialog(strip_dialog);
}

void MixerWindow::open_bind_popup(int32_t x, int32_t y, int32_t kind, int32_t strip_number, int32_t control_id,
                                  int32_t strip_index, int32_t c) {
    if (!dialogs || !shell_ || !shell_->exists()) return;
    if (!bind_popup) bind_popup = dialogs->create_bind_popup(*this, shell_->native_handle());
    if (!bind_popup) return;
    const Point origin = shell_->client_origin();
    dialogs->move_dialog(bind_popup, Point{origin.x + x, origin.y + y});
    BindRequest request;
    request.param = c;
    request.strip = strip_index;
    request.host_group = kind;
    request.host_track = strip_number;
    request.host_param = control_id;
    dialogs->point_bind_popup(bind_popup, request);
    dialogs->show_dialog(bind_popup);
}

} // namespace corvane
