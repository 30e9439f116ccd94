// Process-wide values of the loaded library.
#include "host/library_state.h"

namespace corvane {

namespace {
void *module_handle_value = nullptr;
}

void *library_module() { return module_handle_value; }
void set_library_module(void *module) { module_handle_value = module; }

} // namespace corvane
