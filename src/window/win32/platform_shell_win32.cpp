// The Win32 shell of the mixer window is not built yet: opening a window
// fails, so the machine marks its window unavailable and runs without one.
#include "window/window_shell.h"

namespace corvane {

std::unique_ptr<WindowShell> make_platform_shell(MixerWindow &) { return nullptr; }

void register_window_class() {}

} // namespace corvane
