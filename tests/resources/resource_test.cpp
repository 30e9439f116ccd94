// Reads dialog templates 101, 102, 104 and menu 107 out of corvane.dll:
// the template bytes (title, font, size, styles, every control's class,
// text, id and position), then the dialogs as Windows builds them from
// those bytes (each up-down control's buddy, the controls that exist), and
// the menu's entries and their order.
#include "resources/resource_ids.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Class atoms of the predefined control classes in a template.
constexpr uint16_t button_atom = 0x80, edit_atom = 0x81, static_atom = 0x82, listbox_atom = 0x83, combobox_atom = 0x85;

// One control as the template bytes give it. Its class is held either in atom or in class_name,
// and the other stays 0 or empty. Position and size are in dialog units, which Windows scales by
// the dialog's font, so they are not pixels.
struct Item {
    uint32_t style = 0, ex_style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    int id = 0;        // -1 for 0xFFFF
    uint16_t atom = 0; // predefined class, or 0 with class_name
    std::string class_name;
    std::string text;
};

// point_size and font are filled only when style carries DS_SETFONT. items keeps the order of the
// template, which the up-down checks depend on.
struct Template {
    uint32_t style = 0, ex_style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::string title;
    uint16_t point_size = 0;
    std::string font;
    std::vector<Item> items;
};

// A reader of the template bytes (UTF-16 strings, the ASCII subset).
class Bytes {
public:
    // The bytes are borrowed, not copied, so p has to stay readable as long as the reader is in
    // use.
    Bytes(const uint8_t *p, size_t n) : p_(p), n_(n) {}
    bool ok() const { return ok_; }
    uint16_t word() {
        // A read past the end leaves the position alone, returns 0 and clears ok_, which nothing
        // sets again. Callers can therefore read a whole run of fields and test ok() once
        // afterwards.
        if (at_ + 2 > n_) return ok_ = false, 0;
        // Words are little-endian: the bytes 0x2C 0x01 give 0x012C, which is 300.
        uint16_t v = uint16_t(p_[at_] | p_[at_ + 1] << 8);
        at_ += 2;
        return v;
    }
    uint32_t dword() {
        // The low word is read in a statement of its own because C++ does not fix the order in
        // which the two operands of | are evaluated. With both calls in one expression the halves
        // could be swapped.
        uint32_t lo = word();
        return lo | uint32_t(word()) << 16;
    }
    std::string text() {
        std::string s;
        // Stops at the terminating zero, which is consumed, or when the bytes run out. The ok_
        // test comes before the character is appended, so a failed read adds nothing.
        for (uint16_t c = word(); ok_ && c != 0; c = word()) s += c < 128 ? char(c) : '?';
        return s;
    }
    // sz_Or_Ord: 0 none, 0xFFFF then an ordinal, or a string.
    void name_or_ordinal(uint16_t *ordinal, std::string *name) {
        // A failed read gives 0 here and so counts as "none". The step back further down is
        // therefore reached only after a word was really consumed.
        uint16_t first = word();
        *ordinal = 0;
        name->clear();
        if (first == 0) return;
        // 0xFFFF marks an ordinal in the next word: 0xFFFF 0x0080 sets *ordinal to 0x80 and leaves
        // the name empty.
        if (first == 0xFFFF) {
            *ordinal = word();
            return;
        }
        // The word just read was the string's first character, so the position goes back over it
        // and text() reads the string from its start.
        at_ -= 2;
        *name = text();
    }
    // Rounds the offset from the template's first byte up to a multiple of 4: 18 becomes 20, and
    // 20 stays 20.
    void align4() { at_ = (at_ + 3) & ~size_t(3); }

private:
    const uint8_t *p_;
    size_t n_;
    size_t at_ = 0;
    bool ok_ = true;
};

// The DLL is loaded on the first call and the tests share the one handle. It is not freed here, so
// resource pointers and windows made from it stay usable until the process ends.
HMODULE machine() {
    static HMODULE module = LoadLibraryA("corvane.dll");
    return module;
}

// Decodes one dialog template into *t, which should be freshly constructed because items are
// appended. Returns false when the resource is missing, when the dialog names a menu or a window
// class, or when the bytes end early; *t may then be partly filled.
bool read_template(int id, Template *t) {
    HRSRC found = FindResourceA(machine(), MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5) /* RT_DIALOG */);
    if (!found) return false;
    // Resource memory belongs to the loaded module, so neither the handle nor the locked pointer
    // has to be released.
    HGLOBAL loaded = LoadResource(machine(), found);
    const uint8_t *p = static_cast<const uint8_t *>(LockResource(loaded));
    Bytes b(p, SizeofResource(machine(), found));
    // This is the classic DLGTEMPLATE layout, which starts with the style. The extended layout
    // starts with a version and a signature instead and would be misread here. The reads below
    // follow the format's field order and cannot be rearranged.
    t->style = b.dword();
    t->ex_style = b.dword();
    const uint16_t count = b.word();
    t->x = int16_t(b.word());
    t->y = int16_t(b.word());
    t->cx = int16_t(b.word());
    t->cy = int16_t(b.word());
    uint16_t ordinal;
    std::string name;
    // The menu and class fields are variable in length and sit before the title, so they have to
    // be consumed even though both are expected to be empty.
    b.name_or_ordinal(&ordinal, &name); // menu
    if (ordinal || !name.empty()) return false;
    b.name_or_ordinal(&ordinal, &name); // class
    if (ordinal || !name.empty()) return false;
    t->title = b.text();
    // Point size and font name are in the bytes only when this bit is set. Reading them without it
    // would swallow the start of the first control.
    if (t->style & DS_SETFONT) {
        t->point_size = b.word();
        t->font = b.text();
    }
    // The ok() test ends the loop soon after the data runs out, whatever count says. An item cut
    // short is still appended, but the function then returns false.
    for (int i = 0; i < count && b.ok(); ++i) {
        // Each control starts on a 4-byte boundary, while the strings before it can end on any
        // word. Without this step every later field could be read two bytes too early.
        b.align4();
        Item item;
        item.style = b.dword();
        item.ex_style = b.dword();
        item.x = int16_t(b.word());
        item.y = int16_t(b.word());
        item.cx = int16_t(b.word());
        item.cy = int16_t(b.word());
        const uint16_t raw_id = b.word();
        // The id is unsigned in the bytes, so only 0xFFFF becomes negative; 0x8000 stays 32768.
        // The negative value marks controls that have no id of their own, such as labels and group
        // boxes.
        item.id = raw_id == 0xFFFF ? -1 : raw_id;
        b.name_or_ordinal(&item.atom, &item.class_name);
        uint16_t text_ordinal;
        // Text given as an ordinal leaves item.text empty; the ordinal itself is dropped.
        b.name_or_ordinal(&text_ordinal, &item.text);
        const uint16_t extra = b.word();
        for (int k = 0; k < extra; k += 2) b.word();
        t->items.push_back(item);
    }
    return b.ok();
}

// Returns the first match in template order, or null. The pointer goes into t.items and is valid
// only while that vector is unchanged.
const Item *item_with(const Template &t, int id) {
    for (const Item &i : t.items)
        if (i.id == id) return &i;
    return nullptr;
}

// Finds controls that share the id -1. The match is exact and the first one wins, so a text that
// occurs twice, such as "Hz", needs a check of its own.
const Item *item_with_text(const Template &t, const std::string &text) {
    for (const Item &i : t.items)
        if (i.text == text) return &i;
    return nullptr;
}

// Up-downs have no predefined atom, so their class comes as a string. The comparison ignores case
// because Windows class names do.
bool is_updown(const Item &i) { return i.atom == 0 && lstrcmpiA(i.class_name.c_str(), UPDOWN_CLASSA) == 0; }

// One control the dialog must have: id (or -1 and its text), class, text,
// position and, where given, size; style bits it must carry.
struct Expected {
    int id;
    uint16_t atom; // 0: an up-down control
    const char *text;
    int x, y, cx, cy; // cx < 0: any size
    uint32_t style_bits;
};

// Looks up each expected control by id, or by text when the id is -1, and compares its fields.
// Controls that are in the template but not in the list go unnoticed, so callers that need an
// exact set also check items.size().
void expect_items(const Template &t, const std::vector<Expected> &expected) {
    for (const Expected &e : expected) {
        SCOPED_TRACE(std::to_string(e.id) + " " + e.text);
        const Item *i = e.id >= 0 ? item_with(t, e.id) : item_with_text(t, e.text);
        // A missing control ends this function, because the lines below dereference the pointer.
        // The calling test itself carries on.
        ASSERT_NE(i, nullptr);
        if (e.atom)
            EXPECT_EQ(i->atom, e.atom);
        else
            EXPECT_TRUE(is_updown(*i)) << i->class_name;
        EXPECT_EQ(i->text, e.text);
        EXPECT_EQ(i->x, e.x);
        EXPECT_EQ(i->y, e.y);
        // A negative cx skips the height as well as the width.
        if (e.cx >= 0) {
            EXPECT_EQ(i->cx, e.cx);
            EXPECT_EQ(i->cy, e.cy);
        }
        // Checks only that the listed bits are present; other bits may be set too, and 0 asks for
        // nothing.
        EXPECT_EQ(i->style & e.style_bits, e.style_bits);
        EXPECT_TRUE(i->style & WS_VISIBLE);
    }
}

constexpr uint32_t drop_list = CBS_DROPDOWNLIST;
// UDS_AUTOBUDDY takes the window just before the up-down as its buddy, which is why the order of
// controls in the template matters. UDS_SETBUDDYINT writes the position into that buddy as text.
constexpr uint32_t updown = UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_NOTHOUSANDS;

TEST(Resources, ExtraParametersTemplate) {
    Template t;
    ASSERT_TRUE(read_template(DIALOG_EXTRA_PARAMETERS, &t));
    EXPECT_EQ(t.title, "Mixer extra parameters");
    EXPECT_EQ(t.font, "MS Sans Serif");
    EXPECT_EQ(t.point_size, 8);
    EXPECT_EQ(t.cx, 126);
    EXPECT_EQ(t.cy, 308);
    // The whole style is compared, so an added bit fails as well. WS_VISIBLE, for one, is not in
    // this dialog's style.
    EXPECT_EQ(t.style, DWORD(WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_NOFAILCREATE));
    EXPECT_EQ(t.ex_style, DWORD(WS_EX_TOOLWINDOW));
    expect_items(t, {
                        {-1, button_atom, "Static", 1, 3, 124, 208, BS_GROUPBOX},
                        {EXTRA_STRIP_LIST, combobox_atom, "", 5, 1, 66, 160, drop_list},
                        {EXTRA_RENAME, button_atom, "Rename", 73, 1, 47, 13, 0},
                        {-1, button_atom, "EQ", 5, 16, 116, 56, BS_GROUPBOX},
                        {EXTRA_HIGH_FREQ_EDIT, edit_atom, "", 40, 25, -1, -1, ES_AUTOHSCROLL},
                        {EXTRA_MID_WIDTH_EDIT, edit_atom, "", 40, 40, -1, -1, ES_AUTOHSCROLL},
                        {EXTRA_LOW_FREQ_EDIT, edit_atom, "", 40, 54, -1, -1, ES_AUTOHSCROLL},
                        {-1, static_atom, "Hi freq", 9, 27, -1, -1, 0},
                        {-1, static_atom, "Mid width", 9, 42, -1, -1, 0},
                        {-1, static_atom, "0.1 oct", 85, 42, -1, -1, 0},
                        {-1, static_atom, "Low freq", 9, 56, -1, -1, 0},
                        {EXTRA_ASYMMETRY_EDIT, edit_atom, "", 8, 84, -1, -1, ES_AUTOHSCROLL},
                        {-1, static_atom, "Dist asymmetry", 8, 75, -1, -1, 0},
                        {EXTRA_DELAY_EDIT, edit_atom, "", 70, 84, -1, -1, ES_AUTOHSCROLL},
                        {-1, static_atom, "Output delay", 70, 75, -1, -1, 0},
                        {EXTRA_RECORD_INFO, edit_atom, "", 9, 110, 110, 20, ES_MULTILINE | ES_READONLY},
                        {-1, static_atom, "Record info", 9, 101, -1, -1, 0},
                        {-1, button_atom, "Playback latency adjust", 5, 132, 116, 32, BS_GROUPBOX},
                        {EXTRA_LATENCY_EDIT, edit_atom, "", 12, 144, -1, -1, ES_AUTOHSCROLL},
                        {EXTRA_LATENCY_MS, button_atom, "ms", 77, 140, -1, -1, BS_AUTORADIOBUTTON | WS_GROUP},
                        {EXTRA_LATENCY_SAMPLES, button_atom, "samples", 77, 151, -1, -1, BS_AUTORADIOBUTTON},
                        {EXTRA_INPUTS, listbox_atom, "", 9, 176, 73, 29, LBS_NOTIFY},
                        {-1, static_atom, "Inputs", 9, 167, -1, -1, 0},
                        {EXTRA_MOVE, button_atom, "Move", 87, 176, 31, 12, 0},
                        {-1, button_atom, "Global", 1, 212, 124, 94, BS_GROUPBOX},
                        {EXTRA_PUNCH_IN, button_atom, "Punch-in", 11, 222, -1, -1, BS_AUTOCHECKBOX},
                        {EXTRA_LOOP_LENGTH_EDIT, edit_atom, "", 11, 241, -1, -1, ES_AUTOHSCROLL},
                        {-1, static_atom, "Loop length", 11, 233, -1, -1, 0},
                        {EXTRA_LOOP_OFFSET_EDIT, edit_atom, "", 11, 265, -1, -1, ES_AUTOHSCROLL},
                        {-1, static_atom, "Loop offset", 11, 257, -1, -1, 0},
                        {-1, button_atom, "VU mode", 64, 222, 57, 44, BS_GROUPBOX},
                        {EXTRA_VU_DISABLE, button_atom, "disable", 70, 230, -1, -1, BS_AUTORADIOBUTTON | WS_GROUP},
                        {EXTRA_VU_NORMAL, button_atom, "normal", 70, 241, -1, -1, BS_AUTORADIOBUTTON},
                        {EXTRA_VU_CLICK_RESET, button_atom, "click-reset", 70, 252, -1, -1, BS_AUTORADIOBUTTON},
                        {EXTRA_COMMANDS, button_atom, "Commands...", 67, 270, 50, 14, 0},
                        {EXTRA_MIDI_CHANNEL, combobox_atom, "", 68, 290, -1, -1, drop_list},
                        {-1, static_atom, "Midi channel", 11, 292, -1, -1, 0},
                    });
    // "Hz" twice, beside the two frequencies.
    int hz = 0;
    // Counts by position because a lookup by text would find only the first "Hz". The heights 27
    // and 56 are those of the "Hi freq" and "Low freq" labels.
    for (const Item &i : t.items) hz += i.text == "Hz" && i.x == 85 && (i.y == 27 || i.y == 56);
    EXPECT_EQ(hz, 2);
    // Each up-down directly follows the edit it serves (its buddy), carries
    // the 32-bit-number styles and shows no thousands separators.
    const int pairs[8][2] = {
        {EXTRA_LATENCY_EDIT, EXTRA_LATENCY_UPDOWN},         {EXTRA_HIGH_FREQ_EDIT, EXTRA_HIGH_FREQ_UPDOWN},
        {EXTRA_MID_WIDTH_EDIT, EXTRA_MID_WIDTH_UPDOWN},     {EXTRA_LOW_FREQ_EDIT, EXTRA_LOW_FREQ_UPDOWN},
        {EXTRA_LOOP_LENGTH_EDIT, EXTRA_LOOP_LENGTH_UPDOWN}, {EXTRA_LOOP_OFFSET_EDIT, EXTRA_LOOP_OFFSET_UPDOWN},
        {EXTRA_ASYMMETRY_EDIT, EXTRA_ASYMMETRY_UPDOWN},     {EXTRA_DELAY_EDIT, EXTRA_DELAY_UPDOWN},
    };
    for (const auto &p : pairs) {
        SCOPED_TRACE(p[1]);
        size_t at = 0;
        while (at < t.items.size() && t.items[at].id != p[0]) ++at;
        // Fails both when the edit was not found, where at equals the size, and when it is the
        // last control and nothing follows it.
        ASSERT_LT(at + 1, t.items.size());
        const Item &u = t.items[at + 1];
        EXPECT_EQ(u.id, p[1]);
        EXPECT_TRUE(is_updown(u));
        EXPECT_EQ(u.style & updown, updown);
    }
    // Every control id appears once.
    for (const Item &i : t.items)
        if (i.id >= 0) {
            int n = 0;
            // The count includes the item itself, so 1 means unique. Controls with id -1 are left
            // out because many of them share it.
            for (const Item &j : t.items) n += j.id == i.id;
            EXPECT_EQ(n, 1) << i.id;
        }
}

TEST(Resources, RenameAndBindTemplates) {
    Template r;
    ASSERT_TRUE(read_template(DIALOG_RENAME, &r));
    EXPECT_EQ(r.title, "Rename track");
    EXPECT_EQ(r.font, "MS Sans Serif");
    EXPECT_EQ(r.point_size, 8);
    EXPECT_EQ(r.cx, 187);
    EXPECT_EQ(r.cy, 47);
    EXPECT_EQ(r.style, DWORD(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(r.ex_style, 0u);
    // Together with the three rows below, the exact count shows that the dialog holds no other
    // control.
    ASSERT_EQ(r.items.size(), 3u);
    expect_items(r, {
                        {RENAME_EDIT, edit_atom, "", 10, 15, 105, 12, ES_AUTOHSCROLL | WS_BORDER},
                        {IDOK, button_atom, "OK", 129, 7, 50, 14, BS_DEFPUSHBUTTON},
                        {IDCANCEL, button_atom, "Cancel", 129, 24, 50, 14, 0},
                    });

    Template b;
    ASSERT_TRUE(read_template(DIALOG_BIND, &b));
    EXPECT_EQ(b.title, "Bind...");
    EXPECT_EQ(b.font, "MS Sans Serif");
    EXPECT_EQ(b.point_size, 8);
    EXPECT_EQ(b.cx, 65);
    EXPECT_EQ(b.cy, 63);
    EXPECT_EQ(b.style, DWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(b.ex_style, DWORD(WS_EX_TOOLWINDOW));
    ASSERT_EQ(b.items.size(), 4u);
    expect_items(b, {
                        {-1, static_atom, "CC", 7, 9, 11, 8, 0},
                        {BIND_LIST, combobox_atom, "", 19, 7, 39, 154, drop_list},
                        {BIND_LEARN, button_atom, "Learn", 7, 26, 50, 14, 0},
                        {BIND_CLEAR, button_atom, "Clear", 7, 42, 50, 14, 0},
                    });
}

// Returning TRUE for WM_INITDIALOG lets Windows set the initial focus; FALSE for the rest leaves
// those messages to the default dialog handling.
INT_PTR CALLBACK quiet_procedure(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The buffer starts zeroed, so a failed call gives an empty string, which matches none of the
// expected class names.
std::string class_of(HWND w) {
    char name[64] = {};
    GetClassNameA(w, name, sizeof name);
    return name;
}

// Windows builds the dialogs from the templates: every control exists with
// its class, and each up-down found the edit before it as its buddy.
TEST(Resources, DialogsAreBuiltFromTheTemplates) {
    // The up-down class has to be registered before the dialog is created. DS_NOFAILCREATE lets
    // the dialog appear even when a control cannot be made, so a missing class would show only as
    // missing controls.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&controls));
    // Creates a modeless dialog, which returns at once with its controls in place, so the test
    // needs no message loop.
    HWND d = CreateDialogParamA(machine(), MAKEINTRESOURCEA(DIALOG_EXTRA_PARAMETERS), nullptr, quiet_procedure, 0);
    ASSERT_NE(d, nullptr);
    char title[64] = {};
    GetWindowTextA(d, title, sizeof title);
    EXPECT_STREQ(title, "Mixer extra parameters");
    const struct {
        int id;
        const char *class_name;
    } controls_of_101[] = {
        {EXTRA_STRIP_LIST, "ComboBox"}, {EXTRA_RENAME, "Button"},         {EXTRA_RECORD_INFO, "Edit"},
        {EXTRA_INPUTS, "ListBox"},      {EXTRA_MOVE, "Button"},           {EXTRA_PUNCH_IN, "Button"},
        {EXTRA_COMMANDS, "Button"},     {EXTRA_MIDI_CHANNEL, "ComboBox"},
    };
    // A valid dialog handle does not prove that its controls exist, so they are looked up one by
    // one. The edits with up-downs are covered by the pairs below.
    for (const auto &c : controls_of_101) {
        HWND w = GetDlgItem(d, c.id);
        ASSERT_NE(w, nullptr) << c.id;
        EXPECT_EQ(lstrcmpiA(class_of(w).c_str(), c.class_name), 0) << c.id << " " << class_of(w);
    }
    const int pairs[8][2] = {
        {EXTRA_LATENCY_EDIT, EXTRA_LATENCY_UPDOWN},         {EXTRA_HIGH_FREQ_EDIT, EXTRA_HIGH_FREQ_UPDOWN},
        {EXTRA_MID_WIDTH_EDIT, EXTRA_MID_WIDTH_UPDOWN},     {EXTRA_LOW_FREQ_EDIT, EXTRA_LOW_FREQ_UPDOWN},
        {EXTRA_LOOP_LENGTH_EDIT, EXTRA_LOOP_LENGTH_UPDOWN}, {EXTRA_LOOP_OFFSET_EDIT, EXTRA_LOOP_OFFSET_UPDOWN},
        {EXTRA_ASYMMETRY_EDIT, EXTRA_ASYMMETRY_UPDOWN},     {EXTRA_DELAY_EDIT, EXTRA_DELAY_UPDOWN},
    };
    for (const auto &p : pairs) {
        HWND edit = GetDlgItem(d, p[0]);
        HWND up = GetDlgItem(d, p[1]);
        ASSERT_NE(up, nullptr) << p[1];
        EXPECT_EQ(lstrcmpiA(class_of(up).c_str(), UPDOWN_CLASSA), 0);
        EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(up, UDM_GETBUDDY, 0, 0)), edit) << p[1];
        // 32-bit positions beyond 16 bits show in the buddy without separators.
        SendMessageA(up, UDM_SETRANGE32, static_cast<WPARAM>(-15000), 20000);
        // The range has to be set first, since an up-down limits its position to the range. 12345
        // lies within -15000 to 20000, and a thousands separator would turn the buddy's text into
        // "12,345".
        SendMessageA(up, UDM_SETPOS32, 0, 12345);
        char text[32] = {};
        GetWindowTextA(edit, text, sizeof text);
        EXPECT_STREQ(text, "12345") << p[1];
    }
    // Destroying the dialog also destroys its controls. A dialog made by CreateDialogParam is
    // ended this way, not with EndDialog.
    DestroyWindow(d);

    HWND r = CreateDialogParamA(machine(), MAKEINTRESOURCEA(DIALOG_RENAME), nullptr, quiet_procedure, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_NE(GetDlgItem(r, RENAME_EDIT), nullptr);
    DestroyWindow(r);
    HWND b = CreateDialogParamA(machine(), MAKEINTRESOURCEA(DIALOG_BIND), nullptr, quiet_procedure, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(lstrcmpiA(class_of(GetDlgItem(b, BIND_LIST)).c_str(), "ComboBox"), 0);
    DestroyWindow(b);
}

// A null text makes the id irrelevant. With a text, id 0 requires a submenu and any other id
// requires a plain command.
struct MenuEntry {
    const char *text; // null: a separator
    UINT id;          // 0 for submenus
};

// Checks one level of a menu, position by position; callers pass each submenu separately.
// Separators take up positions, so they need entries too.
void expect_menu(HMENU menu, const std::vector<MenuEntry> &entries) {
    ASSERT_EQ(GetMenuItemCount(menu), int(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        char text[64] = {};
        // Built anew for each item because GetMenuItemInfoA overwrites cch with the length of the
        // text, which would shrink the buffer size given for the next one.
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_SUBMENU;
        info.dwTypeData = text;
        info.cch = sizeof text;
        // TRUE makes the second argument a position rather than a command id.
        ASSERT_TRUE(GetMenuItemInfoA(menu, UINT(i), TRUE, &info));
        if (!entries[i].text) {
            EXPECT_TRUE(info.fType & MFT_SEPARATOR);
            continue;
        }
        EXPECT_STREQ(text, entries[i].text);
        if (entries[i].id) {
            EXPECT_EQ(info.wID, entries[i].id);
            EXPECT_EQ(info.hSubMenu, nullptr);
        } else {
            EXPECT_NE(info.hSubMenu, nullptr);
        }
    }
}

TEST(Resources, CommandsMenu) {
    // The resource is a menu bar with a single entry, and the commands are in that entry's popup.
    HMENU bar = LoadMenuA(machine(), MAKEINTRESOURCEA(MENU_COMMANDS));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 1);
    HMENU commands = GetSubMenu(bar, 0);
    ASSERT_NE(commands, nullptr);
    // Texts are compared with their & mnemonic marks. Positions 1 and 2 are the submenus fetched
    // below; a null submenu would fail the count check in expect_menu.
    expect_menu(commands, {{"&Close", COMMAND_CLOSE}, {"&This track", 0}, {"&All tracks", 0}});
    expect_menu(GetSubMenu(commands, 1), {{"&Import...", COMMAND_TRACK_IMPORT},
                                          {nullptr, 0},
                                          {"Export &parameters...", COMMAND_TRACK_EXPORT_PARAMETERS},
                                          {"Export &midi...", COMMAND_TRACK_EXPORT_MIDI},
                                          {nullptr, 0},
                                          {"Export &both...", COMMAND_TRACK_EXPORT_BOTH}});
    expect_menu(GetSubMenu(commands, 2), {{"Import...", COMMAND_ALL_IMPORT},
                                          {nullptr, 0},
                                          {"Export &parameters...", COMMAND_ALL_EXPORT_PARAMETERS},
                                          {"Export &midi...", COMMAND_ALL_EXPORT_MIDI},
                                          {nullptr, 0},
                                          {"Export &both...", COMMAND_ALL_EXPORT_BOTH}});
    // Destroys the submenus along with the bar, so they are not destroyed separately.
    DestroyMenu(bar);
}

} // namespace
