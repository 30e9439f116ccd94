// The Inputs dialog's in-memory template and its portable behaviour.
#include "inputs/inputs_dialog.h"

#include "host/abi/host_calls.h"

#include <cstring>

namespace corvane {

namespace {

// Win32 style bits, by value (this file is portable and has no <windows.h>).
constexpr uint32_t ws_popup = 0x80000000u;
constexpr uint32_t ws_child = 0x40000000u;
constexpr uint32_t ws_visible = 0x10000000u;
constexpr uint32_t ws_caption = 0x00C00000u;
constexpr uint32_t ws_vscroll = 0x00200000u;
constexpr uint32_t ws_tabstop = 0x00010000u;
constexpr uint32_t ds_modalframe = 0x80u;
// Obliges the template to carry a point size and typeface after the title; the flag and those
// fields must change together.
constexpr uint32_t ds_setfont = 0x40u;
constexpr uint32_t ds_fixedsys = 0x08u;
constexpr uint32_t ws_ex_toolwindow = 0x80u;
constexpr uint32_t ws_ex_clientedge = 0x200u;
constexpr uint32_t bs_defpushbutton = 0x1u;
constexpr uint32_t ss_left = 0x0u;
constexpr uint32_t lbs_notify = 0x1u;
constexpr uint32_t lbs_sort = 0x2u;
constexpr uint32_t lbs_nointegralheight = 0x100u;
constexpr uint32_t lbs_nosel = 0x4000u;

// Predefined control classes, as ordinals (0xFFFF then the atom).
constexpr uint16_t class_button = 0x0080;
constexpr uint16_t class_static = 0x0082;
constexpr uint16_t class_listbox = 0x0083;

struct DialogItem {
    uint16_t id;
    uint16_t class_atom;
    const char *text;
    int16_t x, y, cx, cy; // dialog units
    uint32_t style;
    uint32_t ex_style;
};

// The dialog: 149 x 190 dialog units at 0, 0, no system menu, no cancel.
constexpr uint32_t dialog_style = ws_popup | ws_visible | ws_caption | ds_modalframe | ds_setfont | ds_fixedsys;
constexpr uint32_t dialog_ex_style = ws_ex_toolwindow;
constexpr int16_t dialog_cx = 149, dialog_cy = 190;
constexpr uint16_t font_points = 8;

// Rows are written in this order, which is also the tab order. Only the machine list sorts: a
// track line's position must stay its track number, because select() takes it as one.
const DialogItem dialog_items[] = {
    {inputs_connect_id, class_button, "Connect", 50, 172, 50, 14, ws_child | ws_visible | bs_defpushbutton, 0},
    {inputs_label_id, class_static, "Channel", 7, 2, 61, 8, ws_child | ws_visible | ss_left, 0},
    {inputs_label_id, class_static, "Machine", 80, 2, 61, 8, ws_child | ws_visible | ss_left, 0},
    {inputs_tracks_id, class_listbox, "", 3, 11, 70, 158,
     ws_child | ws_visible | ws_vscroll | ws_tabstop | lbs_notify | lbs_nointegralheight, ws_ex_clientedge},
    {inputs_machines_id, class_listbox, "", 76, 11, 70, 158,
     ws_child | ws_visible | ws_vscroll | ws_tabstop | lbs_sort | lbs_nosel | lbs_nointegralheight, ws_ex_clientedge},
};

// Little-endian writer of template fields.
class TemplateWriter {
public:
    // Low byte first whatever the processor's order: 0x0082 becomes 82 00.
    void u16(uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    // An ASCII text as UTF-16 with its terminating zero.
    void text(const char *s) {
        // The cast keeps a char above 127 from being sign-extended into the high byte.
        for (; *s; ++s) u16(static_cast<uint8_t>(*s));
        u16(0);
    }
    // Pads relative to the start of `bytes`, so the boundary holds in memory only if the buffer
    // itself is aligned. The first list box ends at byte 210, and two zeros put the second at 212.
    void align4() {
        while (bytes.size() % 4) bytes.push_back(0);
    }
    std::vector<uint8_t> bytes;
};

} // namespace

std::vector<uint8_t> build_inputs_dialog_template() {
    TemplateWriter w;
    // DLGTEMPLATE
    w.u32(dialog_style);
    w.u32(dialog_ex_style);
    // The item count comes from the table, so an added row is announced as well as written.
    w.u16(static_cast<uint16_t>(sizeof dialog_items / sizeof dialog_items[0]));
    w.i16(0);
    w.i16(0);
    w.i16(dialog_cx);
    w.i16(dialog_cy);
    w.u16(0); // no menu
    w.u16(0); // the default dialog class
    w.text("Inputs");
    w.u16(font_points); // DS_SETFONT: point size and typeface
    w.text("MS Shell Dlg");
    for (const DialogItem &item : dialog_items) {
        // DLGITEMTEMPLATE, on a 4-byte boundary
        w.align4();
        w.u32(item.style);
        w.u32(item.ex_style);
        w.i16(item.x);
        w.i16(item.y);
        w.i16(item.cx);
        w.i16(item.cy);
        w.u16(item.id);
        w.u16(0xFFFF);
        w.u16(item.class_atom);
        w.text(item.text);
        w.u16(0); // no creation data
    }
    return w.bytes;
}

// Built on the first call and shared afterwards; the reference stays valid for callers to keep
// while the dialog runs.
const std::vector<uint8_t> &inputs_dialog_template() {
    static const std::vector<uint8_t> built = build_inputs_dialog_template();
    return built;
}

// An edit_index that names no in-use record leaves edited_ at its initial value, and the dialog
// opens on track 0. Otherwise it opens on the track the edited record feeds.
InputsDialog::InputsDialog(MultiInputState &state) : state_(state) {
    if (state.edit_index >= 0 && state.edit_index < state.record_count) edited_ = state.edit_index;
    selected_ = edited_ >= 0 ? effective_track(state, state.records[edited_]) : 0;
}

std::string InputsDialog::title() const {
    const char *name = state_.owner ? host::machine_name(*state_.owner, state_.this_machine_handle) : "";
    return std::string("Inputs ") + name;
}

// Gives one line per track slot, in track order, marked "->" when a record that passes is_other
// feeds it. A fed track 0 named Bass reads "->Bass"; an unfed, unnamed track 2 reads "3", as shown
// numbers start at 1.
std::vector<std::string> InputsDialog::track_lines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < state_.track_slots; ++i) {
        bool fed = false;
        for (int32_t j = 0; j < state_.record_count && !fed; ++j)
            fed = is_other(j) && effective_track(state_, state_.records[j]) == i;
        // Zeroed first and closed afterwards, so the text ends even if track_name writes nothing
        // or fills the whole buffer.
        char name[input_name_bytes] = {};
        if (state_.owner) state_.owner->track_name(i, name);
        name[sizeof name - 1] = '\0';
        std::string line = fed ? "->" : "";
        line += name[0] ? std::string(name) : std::to_string(i + 1);
        lines.push_back(line);
    }
    return lines;
}

// Depends on selected_, so the lines are out of date after select() or a change of the records and
// must be fetched again.
std::vector<std::string> InputsDialog::machine_lines() const {
    std::vector<std::string> lines;
    for (int32_t j = 0; j < state_.record_count; ++j)
        if (is_other(j) && effective_track(state_, state_.records[j]) == selected_)
            lines.push_back(state_.records[j].source_name);
    return lines;
}

// Moves the edited record at once, with no confirming step; show_inputs_dialog later compares its
// track with the earlier one to report the change. A line outside the slots, such as -1 for no
// selection, changes nothing.
void InputsDialog::select(int line) {
    if (line < 0 || line >= state_.track_slots) return;
    selected_ = line;
    // The count is tested again because records can leave while the dialog's message loop runs.
    // The track goes through set_record_track because the audio thread reads it too.
    if (edited_ >= 0 && edited_ < state_.record_count) set_record_track(state_.records[edited_], line);
}

} // namespace corvane
