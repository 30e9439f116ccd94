// corvane.dll as a host has it, for the wine tests that drive the library
// itself: a host folder with the default skin named by "BuzzPath", and one
// console of the loaded library wired to a TestHost through its slots.
//
// Threads: the test's thread is the host's user-interface thread and, for
// the ticks and blocks it calls, its audio thread.
#pragma once

#include "host/abi/abi.h"
#include "host/mixer_machine.h"
#include "support/test_host.h"
#include "window/pixels.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace corvane::test {

constexpr int command_gui = 10; // "GUI..."

// A host folder (CORVANE_HOST_FOLDER) with the default skin in
// Gear\Effects, named by "BuzzPath" while it exists.
class HostFolder {
public:
    HostFolder();
    ~HostFolder();
    std::string windows_root;
    bool copied = false, named = false;
};

// A test suite that keeps a HostFolder while its tests run.
class HostFolderSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { folder = new HostFolder; }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(folder->copied && folder->named); }
    static inline HostFolder *folder = nullptr;
};

// The library and one console of it, wired to a TestHost the way the host
// does: timing and callbacks at offsets 16 and 20, init, the track count,
// then a first tick with every parameter at its default in the value
// blocks. Each DllConsole loads the library (the system counts the loads),
// so several consoles share one copy of it.
class DllConsole {
public:
    explicit DllConsole(const std::string &host_name = "Mixer", int tracks = 8);
    ~DllConsole();
    DllConsole(const DllConsole &) = delete;
    DllConsole &operator=(const DllConsole &) = delete;

    // A tick with every parameter at its default in the value blocks.
    void tick();
    // A tick as the host makes one while the song holds no values: every
    // field at its no-value, except the values queued with set() and those
    // the machine entered through set_parameter since the last host_tick.
    void host_tick();
    void set(int group, int track, int parameter, int value);
    // One block of `frames` through slot 4 (no input machines).
    void work(int frames);
    void destroy();
    void unload();

    // The machine's window (the host's name of the machine is its title).
    HWND window() const;
    Rect client_on_screen() const;
    // The console inside the library, read through the same headers the
    // library is built from (one compiler, one layout): what the user's
    // actions changed, where no host callback shows it.
    const MixerMachine &inside() const { return *static_cast<const MixerMachine *>(machine); }
    MixerMachine &inside() { return *static_cast<MixerMachine *>(machine); }

    HMODULE library = nullptr;
    MachineInterface *machine = nullptr;
    TestHost host;
    TimingRecord timing{};
    int tracks = 0;

private:
    std::vector<ParameterChange> queued_;
    size_t delivered_ = 0;
};

} // namespace corvane::test
