// The rename dialog (template 102) as a real modal dialog: its procedure
// fills and limits the edit from the portable RenameDialog and ends with
// its answer (0 after OK, 1 after Cancel).
//
// Threads: user-interface thread.
#pragma once

#include "console/strip_state.h"
#include "platform/win32/windows_include.h"

namespace corvane::win32_dialogs {

// Runs the dialog on a strip's name, owned by `owner`; true after OK (the
// name then holds the new one; an emptied edit leaves it as it was).
bool run_rename_dialog(HINSTANCE module, HWND owner, char (&name)[strip_name_bytes]);

} // namespace corvane::win32_dialogs
