// The machine's second host interface: 58 slots through which the host
// delivers each connected input separately and passes MIDI control changes.
//
// Slots 3-8 act (input connections and intake, MIDI control); every other
// slot does nothing and returns 0, but keeps the argument list the host
// pushes so that the callee pops exactly those bytes (thiscall). Current
// hosts do call some of the empty ones (a latency query at 28, a state load
// at 44, an instrument query at 1).
//
// Threads: slot 6 (input_audio) on the host's audio thread; the connection
// slots on its user-interface side; slot 7 wherever the host receives MIDI.
#pragma once

#include "host/abi/abi.h"

namespace corvane {

class MixerMachine;
struct MultiInputState;

class ExtendedInterface {
public:
    virtual int empty_slot_0(int); // 0: 4 bytes
    virtual int empty_slot_1(int); // 1: 4 bytes
    virtual int empty_slot_2(int, int); // 2: 8 bytes
    virtual void add_input(const char *name, bool stereo); // 3
    virtual void delete_input(const char *name); // 4
    virtual void rename_input(const char *old_name, const char *new_name); // 5
    virtual void input_audio(const float *samples, int frames, float amplitude); // 6
    virtual void on_midi_control(int controller, int channel, int value); // 7
    virtual void set_input_channels(const char *name, bool stereo); // 8
    virtual int empty_slot_9(int, int, int); // 9: 12 bytes
    virtual int empty_slot_10(int, int); // 10: 8 bytes
    virtual int empty_slot_11(int, int); // 11: 8 bytes
    virtual int empty_slot_12(int); // 12: 4 bytes
    virtual int empty_slot_13(int, int); // 13: 8 bytes
    virtual int empty_slot_14(int, int); // 14: 8 bytes
    virtual int empty_slot_15(int, int, int); // 15: 12 bytes
    virtual int empty_slot_16(int); // 16: 4 bytes
    virtual int empty_slot_17(int); // 17: 4 bytes
    virtual int empty_slot_18(); // 18: 0 bytes
    virtual int empty_slot_19(); // 19: 0 bytes
    virtual int empty_slot_20(int); // 20: 4 bytes
    virtual int empty_slot_21(int); // 21: 4 bytes
    virtual int empty_slot_22(int, int); // 22: 8 bytes
    virtual int empty_slot_23(int); // 23: 4 bytes
    virtual int empty_slot_24(int); // 24: 4 bytes
    virtual int empty_slot_25(int); // 25: 4 bytes
    virtual int empty_slot_26(); // 26: 0 bytes
    virtual int empty_slot_27(int); // 27: 4 bytes
    virtual int empty_slot_28(); // 28: 0 bytes
    virtual int empty_slot_29(int, int, int, int, int); // 29: 20 bytes
    virtual int empty_slot_30(); // 30: 0 bytes
    virtual int empty_slot_31(); // 31: 0 bytes
    virtual int empty_slot_32(int, int, int); // 32: 12 bytes
    virtual int empty_slot_33(int, int, int, int, int); // 33: 20 bytes
    virtual int empty_slot_34(int); // 34: 4 bytes
    virtual int empty_slot_35(); // 35: 0 bytes
    virtual int empty_slot_36(int); // 36: 4 bytes
    virtual int empty_slot_37(); // 37: 0 bytes
    virtual int empty_slot_38(int, int, int); // 38: 12 bytes
    virtual int empty_slot_39(int, int); // 39: 8 bytes
    virtual int empty_slot_40(int, int); // 40: 8 bytes
    virtual int empty_slot_41(int, int); // 41: 8 bytes
    virtual int empty_slot_42(int, int); // 42: 8 bytes
    virtual int empty_slot_43(); // 43: 0 bytes
    virtual int empty_slot_44(int); // 44: 4 bytes
    virtual int empty_slot_45(); // 45: 0 bytes
    virtual int empty_slot_46(int, int); // 46: 8 bytes
    virtual int empty_slot_47(int, int); // 47: 8 bytes
    virtual int empty_slot_48(int, int); // 48: 8 bytes
    virtual int empty_slot_49(int); // 49: 4 bytes
    virtual int empty_slot_50(); // 50: 0 bytes
    virtual int empty_slot_51(); // 51: 0 bytes
    virtual int empty_slot_52(); // 52: 0 bytes
    virtual int empty_slot_53(); // 53: 0 bytes
    virtual int empty_slot_54(); // 54: 0 bytes
    virtual int empty_slot_55(); // 55: 0 bytes
    virtual int empty_slot_56(); // 56: 0 bytes
    virtual int empty_slot_57(); // 57: 0 bytes

    MultiInputState *input_state = nullptr; // set by init
    MixerMachine *machine_back = nullptr;   // set at construction
};

} // namespace corvane
