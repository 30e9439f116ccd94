// The window's client area as a PNG file (8-bit RGB; the screen ignores a
// pixel's top byte): what corvane-host's pictures of a render and the tools
// write.
//
// Threads: any thread; the back buffer is read under the window lock.
#pragma once

namespace corvane {

class MixerWindow;

// False when there is nothing drawn yet or the file cannot be written.
bool write_window_png(MixerWindow &window, const char *path);

} // namespace corvane
