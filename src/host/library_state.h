// Process-wide state of the loaded library: the module handle, and the work
// done when the library is loaded into and unloaded from the host process.
//
// Threads: attach and detach run on the thread that loads or unloads the
// library (Windows: the DLL entry point; natively the shared object's
// constructor and destructor).
#pragma once

namespace corvane {

// The library's module handle, saved at load (native: null).
void *library_module();
void set_library_module(void *module);

// Menu resource 107, loaded at process attach: its first submenu is the
// extra-parameters dialog's "Commands..." popup. Null natively, or when it
// could not be loaded.
void *commands_menu();

// Process attach: remember the module, load the menu, read the start-up track count into
// the description. Process detach: release the shared skin and the menu.
void library_attach(void *module);
void library_detach();

} // namespace corvane
