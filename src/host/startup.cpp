// Library load and unload.
#include "host/library_state.h"

namespace corvane {

void library_attach(void *module) { set_library_module(module); }
void library_detach() {}

} // namespace corvane
