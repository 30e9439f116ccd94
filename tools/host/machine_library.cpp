/*
 * Loads a machine library and calls into the objects it creates. MachineLibrary owns the module
 * and the two function pointers resolved from it, and the object create returns is wrapped in a
 * Machine, which forwards each call by slot number. Machine does not own its object, so destroy
 * has to be called explicitly, and before the library holding its code is unloaded.
 */
#include "machine_library.h"

#include "platform/platform.h"

namespace corvane::hostprog {

MachineLibrary::~MachineLibrary() { unload(); }

// Clearing the pointers makes description, create and symbol return null afterwards, and a
// repeated call does nothing. The path is kept.
void MachineLibrary::unload() {
    if (module_) platform::library_free(module_);
    module_ = nullptr;
    get_info_ = nullptr;
    create_machine_ = nullptr;
}

// Works on local variables until both exports are found, so a failed load leaves the members as
// they were. Call it on an unloaded object, because module_ is simply overwritten.
bool MachineLibrary::load(const std::string &path, std::string *error) {
    void *module = platform::library_load(path.c_str());
    if (!module) {
        *error = "cannot load machine library \"" + path + "\"";
        return false;
    }
    void *get_info = platform::library_symbol(module, "GetInfo");
    void *create = platform::library_symbol(module, "CreateMachine");
    // When both exports are missing, the message names GetInfo.
    if (!get_info || !create) {
        *error = "\"" + path + "\" does not export " + (get_info ? "CreateMachine" : "GetInfo");
        platform::library_free(module);
        return false;
    }
    module_ = module;
    path_ = path;
    // Both exports are plain cdecl functions without arguments.
    get_info_ = reinterpret_cast<const DescriptionRecord *(*)()>(get_info);
    create_machine_ = reinterpret_cast<void *(*)()>(create);
    return true;
}

const DescriptionRecord *MachineLibrary::description() const { return get_info_ ? get_info_() : nullptr; }

void *MachineLibrary::create() const { return create_machine_ ? create_machine_() : nullptr; }

void *MachineLibrary::symbol(const char *name) const {
    return module_ ? platform::library_symbol(module_, name) : nullptr;
}

// The wrapper keeps its pointer after this, so no further call may go through it.
void Machine::destroy() const { call_slot<void *>(object_, slot_destroy, 1u); }
void Machine::init(SongReader *data) const { call_slot<void>(object_, slot_init, data); }
void Machine::tick() const { call_slot<void>(object_, slot_tick); }
bool Machine::work_stereo(float *input, float *output, int frames, int mode) const {
    return call_slot<bool>(object_, slot_work_stereo, input, output, frames, mode);
}
void Machine::save(SongWriter *output) const { call_slot<void>(object_, slot_save, output); }
void Machine::command(int index) const { call_slot<void>(object_, slot_command, index); }
void Machine::set_track_count(int count) const { call_slot<void>(object_, slot_set_track_count, count); }
const char *Machine::describe_value(int parameter, int value) const {
    return call_slot<const char *>(object_, slot_describe_value, parameter, value);
}

// False means no extension was set and nothing was called. True says only that the call was made,
// since these slots return nothing; the other extension calls below work the same way.
bool Machine::add_input(const char *name, bool stereo) const {
    if (!extension_) return false;
    call_slot<void>(extension_, slot_add_input, name, stereo);
    return true;
}
bool Machine::delete_input(const char *name) const {
    if (!extension_) return false;
    call_slot<void>(extension_, slot_delete_input, name);
    return true;
}
bool Machine::rename_input(const char *old_name, const char *new_name) const {
    if (!extension_) return false;
    call_slot<void>(extension_, slot_rename_input, old_name, new_name);
    return true;
}
bool Machine::input_audio(const float *samples, int frames, float amplitude) const {
    if (!extension_) return false;
    call_slot<void>(extension_, slot_input_audio, samples, frames, amplitude);
    return true;
}
bool Machine::on_midi_control(int controller, int channel, int value) const {
    if (!extension_) return false;
    call_slot<void>(extension_, slot_on_midi_control, controller, channel, value);
    return true;
}
bool Machine::set_input_channels(const char *name, bool stereo) const {
    if (!extension_) return false;
    call_slot<void>(extension_, slot_set_input_channels, name, stereo);
    return true;
}

} // namespace corvane::hostprog
