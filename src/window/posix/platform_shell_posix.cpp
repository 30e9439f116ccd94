// Natively the mixer window has no operating-system window: it opens the
// headless shell, which keeps its pixels in memory.
#include "window/headless_shell.h"

namespace corvane {

std::unique_ptr<WindowShell> make_platform_shell(MixerWindow &window) {
    return std::make_unique<HeadlessShell>(window);
}

void register_window_class() {}

} // namespace corvane
