// The description record: the parameter table handed to the host as its
// descriptors, in table order.
#include "host/description.h"

namespace corvane {
namespace {

static_assert(int{value_switch} == int{parameter_switch} && int{value_byte} == int{parameter_byte} &&
                  int{value_word} == int{parameter_word},
              "the table's kinds are the host's");
static_assert(int{value_event} == int{parameter_event} && int{value_state} == int{parameter_state},
              "the table's flags are the host's");

struct Descriptors {
    ParameterDescriptor rows[parameter_count];
    const ParameterDescriptor *pointers[parameter_count];
    Descriptors() {
        for (int p = 0; p < parameter_count; ++p) {
            const ParameterSpec &s = *parameter_spec(p);
            rows[p] = ParameterDescriptor{s.kind,    s.name,     s.description, s.minimum,
                                          s.maximum, s.no_value, s.flags,       s.default_value};
            pointers[p] = &rows[p];
        }
    }
};

Descriptors &descriptors() {
    static Descriptors d;
    return d;
}

} // namespace

const char *const command_list =
    "Set wave directory...\nAbout...\nConnect aux 1 left...\nConnect aux 1 right...\n"
    "Connect aux 2 left...\nConnect aux 2 right...\nConnect aux 3 left...\nConnect aux 3 right...\n"
    "Connect aux 4 left...\nConnect aux 4 right...\nGUI...\nImport GUI skin...";

MachineDescription &machine_description() {
    static MachineDescription d{
        2,  // effect: inputs and one stereo output
        23, // interface version
        16, // every input is delivered separately through the extended interface
        2,  // minimum tracks; replaced by the start-up track count at library load
        max_tracks,
        global_parameter_count,
        track_parameter_count,
        descriptors().pointers,
        0,
        nullptr,
        "corvane",
        "mixer",
        "the corvane developers",
        command_list,
        nullptr,
    };
    return d;
}

} // namespace corvane
