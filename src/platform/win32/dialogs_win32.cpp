// Message boxes, the open-file and save-file dialogs and the foreground
// window, through USER32 and COMDLG32. User-interface thread.
#include "platform/platform.h"
#include "platform/win32/windows_include.h"

#include <commdlg.h>
#include <cstring>

namespace corvane::platform {
namespace {

// Translates the platform's message box and file dialog requests into ANSI Win32 calls and their
// results back into platform values. message_box joins one icon flag and one button flag, then
// maps the returned button id to an answer, with refusal() for a result it does not know. Opening
// and saving share file_dialog, which fills one OPENFILENAMEA around the caller's buffer and
// differs only in the final call. The window and menu functions are thin wrappers.
UINT icon_flags(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::information: return MB_ICONINFORMATION;
    case MessageIcon::warning: return MB_ICONWARNING;
    case MessageIcon::error: return MB_ICONERROR;
    case MessageIcon::question: return MB_ICONQUESTION;
    case MessageIcon::none: break;
    }
    return 0;
}

UINT button_flags(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::ok_cancel: return MB_OKCANCEL;
    case MessageButtons::yes_no: return MB_YESNO;
    case MessageButtons::yes_no_cancel: return MB_YESNOCANCEL;
    // ok leaves the switch, so a value outside the enumeration also ends up as a plain OK box.
    case MessageButtons::ok: break;
    }
    return MB_OK;
}

// The answer when the box could not be shown: the choice that changes
// nothing (cancel, else no, else ok).
MessageAnswer refusal(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::ok_cancel:
    case MessageButtons::yes_no_cancel: return MessageAnswer::cancel;
    case MessageButtons::yes_no: return MessageAnswer::no;
    case MessageButtons::ok: break;
    }
    return MessageAnswer::ok;
}

// The filter string of the dialog: "name\0pattern\0\0". False when it does
// not fit `room` (the caller then shows no filter).
bool make_filter(const FileDialogRequest &request, char *room, size_t size) {
    if (!request.filter_name || !request.filter_pattern) return false;
    size_t name = std::strlen(request.filter_name);
    size_t pattern = std::strlen(request.filter_pattern);
    // The 3 counts the zero after each string and the extra one that ends the list. "Wave" and
    // "*.wav" need 4 + 5 + 3 = 12 bytes, with zeros at offsets 4, 10 and 11.
    if (name + pattern + 3 > size) return false;
    std::memcpy(room, request.filter_name, name + 1);
    std::memcpy(room + name + 1, request.filter_pattern, pattern + 1);
    room[name + pattern + 2] = '\0';
    return true;
}

bool file_dialog(bool save, const FileDialogRequest &request, char *out, size_t bytes) {
    // One byte could hold only the ending zero, never a path. On this return the buffer is left as
    // it was.
    if (!out || bytes < 2) return false;
    // The dialog edits the caller's buffer directly: it starts with the
    // initial name (cut to fit) and holds the chosen path on return.
    const char *initial = request.initial_name ? request.initial_name : "";
    size_t length = std::strlen(initial);
    // With 8 bytes, "untitled" is cut to "untitle" so that its zero still fits.
    if (length > bytes - 1) length = bytes - 1;
    std::memcpy(out, initial, length);
    out[length] = '\0';

    char filter[512];
    OPENFILENAMEA ofn;
    std::memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = static_cast<HWND>(request.owner);
    ofn.lpstrFilter = make_filter(request, filter, sizeof filter) ? filter : nullptr;
    // Filter indexes count from 1, so 1 selects the single pair that make_filter wrote.
    ofn.nFilterIndex = ofn.lpstrFilter ? 1 : 0;
    ofn.lpstrFile = out;
    // nMaxFile is a 32-bit field; a larger size is capped, as a plain cast could wrap it to a
    // small number.
    ofn.nMaxFile = bytes > 0x7fffffff ? 0x7fffffff : static_cast<DWORD>(bytes);
    // A null title makes the dialog use its own default, so an empty title is treated like a
    // missing one.
    ofn.lpstrTitle = request.title && *request.title ? request.title : nullptr;
    ofn.lpstrDefExt = request.default_extension;
    // OFN_NOCHANGEDIR asks the dialog to leave the process's current directory alone, because
    // relative paths resolve against it.
    ofn.Flags = OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (request.path_must_exist) ofn.Flags |= OFN_PATHMUSTEXIST;
    if (request.file_must_exist) ofn.Flags |= OFN_FILEMUSTEXIST;
    if (request.overwrite_prompt) ofn.Flags |= OFN_OVERWRITEPROMPT;
    if (request.hide_read_only) ofn.Flags |= OFN_HIDEREADONLY;
    if (request.no_read_only_return) ofn.Flags |= OFN_NOREADONLYRETURN;
    if (request.enable_sizing) ofn.Flags |= OFN_ENABLESIZING;
    BOOL chosen = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    if (!chosen) {
        // Clears the initial name, so that a caller looking at the buffer after a cancel or an
        // error does not take it for a choice. The two cases look the same to the caller.
        out[0] = '\0';
        return false;
    }
    out[bytes - 1] = '\0';
    return true;
}

} // namespace

MessageAnswer message_box(void *owner, const char *text, const char *caption, MessageIcon icon,
                          MessageButtons buttons) {
    int answer = MessageBoxA(static_cast<HWND>(owner), text ? text : "", caption ? caption : "",
                             icon_flags(icon) | button_flags(buttons));
    switch (answer) {
    case IDOK: return MessageAnswer::ok;
    case IDCANCEL: return MessageAnswer::cancel;
    case IDYES: return MessageAnswer::yes;
    case IDNO: return MessageAnswer::no;
    default: break;
    }
    // MessageBoxA returns 0 when it fails, which matches no id above; a yes_no box then answers
    // no.
    return refusal(buttons);
}

bool open_file_dialog(const FileDialogRequest &request, char *out, size_t bytes) {
    return file_dialog(false, request, out, bytes);
}

bool save_file_dialog(const FileDialogRequest &request, char *out, size_t bytes) {
    return file_dialog(true, request, out, bytes);
}

void *foreground_window() { return GetForegroundWindow(); }

void *menu_load(void *module, int id) { return LoadMenuA(static_cast<HINSTANCE>(module), MAKEINTRESOURCEA(id)); }

void menu_destroy(void *menu) {
    if (menu) DestroyMenu(static_cast<HMENU>(menu));
}

} // namespace corvane::platform
