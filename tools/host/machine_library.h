// A machine library loaded by path, and one machine instance driven through
// its slot numbers.
//
// MachineLibrary resolves the two exports (GetInfo, CreateMachine) through
// the platform layer. Machine wraps the object CreateMachine returned: every
// call goes through `call_slot` with the argument list of that slot, never
// through the machine's own declarations.
//
// Threads: the host's one thread.
#pragma once

#include "host_abi.h"

#include <string>

namespace corvane::hostprog {

class MachineLibrary {
public:
    MachineLibrary() = default;
    ~MachineLibrary();
    MachineLibrary(const MachineLibrary &) = delete;
    MachineLibrary &operator=(const MachineLibrary &) = delete;

    // Loads the library and resolves both exports. On failure `error` says
    // what went wrong and the object stays unloaded.
    bool load(const std::string &path, std::string *error);
    bool loaded() const { return module_ != nullptr; }
    void unload();
    const std::string &path() const { return path_; }

    // GetInfo() and CreateMachine(); create may return null.
    const DescriptionRecord *description() const;
    void *create() const;
    // Any other exported symbol (null when absent).
    void *symbol(const char *name) const;

private:
    void *module_ = nullptr;
    std::string path_;
    const DescriptionRecord *(*get_info_)() = nullptr;
    void *(*create_machine_)() = nullptr;
};

class Machine {
public:
    explicit Machine(void *object) : object_(object) {}

    MachineObject &fields() const { return *static_cast<MachineObject *>(object_); }
    void *object() const { return object_; }

    // Machine interface.
    void destroy() const; // slot 0 with flags 1: the machine frees itself
    void init(SongReader *data) const;
    void tick() const;
    bool work_stereo(float *input, float *output, int frames, int mode) const;
    void save(SongWriter *output) const;
    void command(int index) const;
    void set_track_count(int count) const;
    const char *describe_value(int parameter, int value) const;

    // Extended interface, once the machine registered one.
    void set_extension(void *extension) { extension_ = extension; }
    void *extension() const { return extension_; }
    bool add_input(const char *name, bool stereo) const;
    bool delete_input(const char *name) const;
    bool rename_input(const char *old_name, const char *new_name) const;
    bool input_audio(const float *samples, int frames, float amplitude) const;
    bool on_midi_control(int controller, int channel, int value) const;
    bool set_input_channels(const char *name, bool stereo) const;

private:
    void *object_;
    void *extension_ = nullptr;
};

} // namespace corvane::hostprog
