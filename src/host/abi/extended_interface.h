// The machine's second host interface: 58 slots through which the host
// delivers each connected input separately and passes MIDI control changes.
//
// Slots 3-8 act (input connections and intake, MIDI control): the machine
// object implements them (host/mixer_machine.h). Every other slot does
// nothing and answers 0, but keeps the argument list the host pushes so
// that the callee pops exactly those bytes (thiscall). Current hosts do
// call some of the empty ones (a latency query at 28, a state load at 44,
// an instrument query at 1).
//
// Threads: slot 6 (input_audio) on the host's audio thread; the connection
// slots on its user-interface side; slot 7 wherever the host receives MIDI.
#pragma once

#include "host/abi/abi.h"

namespace corvane {

class ExtendedInterface {
public:
    virtual int empty_slot_0(int) { return 0; }                                      // 0: 4 bytes
    virtual int empty_slot_1(int) { return 0; }                                      // 1: 4 bytes
    virtual int empty_slot_2(int, int) { return 0; }                                 // 2: 8 bytes
    virtual void add_input(const char *name, bool stereo) = 0;                       // 3
    virtual void delete_input(const char *name) = 0;                                 // 4
    virtual void rename_input(const char *old_name, const char *new_name) = 0;       // 5
    virtual void input_audio(const float *samples, int frames, float amplitude) = 0; // 6
    virtual void on_midi_control(int controller, int channel, int value) = 0;        // 7
    virtual void set_input_channels(const char *name, bool stereo) = 0;              // 8
    virtual int empty_slot_9(int, int, int) { return 0; }                            // 9: 12 bytes
    virtual int empty_slot_10(int, int) { return 0; }                                // 10: 8 bytes
    virtual int empty_slot_11(int, int) { return 0; }                                // 11: 8 bytes
    virtual int empty_slot_12(int) { return 0; }                                     // 12: 4 bytes
    virtual int empty_slot_13(int, int) { return 0; }                                // 13: 8 bytes
    virtual int empty_slot_14(int, int) { return 0; }                                // 14: 8 bytes
    virtual int empty_slot_15(int, int, int) { return 0; }                           // 15: 12 bytes
    virtual int empty_slot_16(int) { return 0; }                                     // 16: 4 bytes
    virtual int empty_slot_17(int) { return 0; }                                     // 17: 4 bytes
    virtual int empty_slot_18() { return 0; }                                        // 18: 0 bytes
    virtual int empty_slot_19() { return 0; }                                        // 19: 0 bytes
    virtual int empty_slot_20(int) { return 0; }                                     // 20: 4 bytes
    virtual int empty_slot_21(int) { return 0; }                                     // 21: 4 bytes
    virtual int empty_slot_22(int, int) { return 0; }                                // 22: 8 bytes
    virtual int empty_slot_23(int) { return 0; }                                     // 23: 4 bytes
    virtual int empty_slot_24(int) { return 0; }                                     // 24: 4 bytes
    virtual int empty_slot_25(int) { return 0; }                                     // 25: 4 bytes
    virtual int empty_slot_26() { return 0; }                                        // 26: 0 bytes
    virtual int empty_slot_27(int) { return 0; }                                     // 27: 4 bytes
    virtual int empty_slot_28() { return 0; }                                        // 28: 0 bytes
    virtual int empty_slot_29(int, int, int, int, int) { return 0; }                 // 29: 20 bytes
    virtual int empty_slot_30() { return 0; }                                        // 30: 0 bytes
    virtual int empty_slot_31() { return 0; }                                        // 31: 0 bytes
    virtual int empty_slot_32(int, int, int) { return 0; }                           // 32: 12 bytes
    virtual int empty_slot_33(int, int, int, int, int) { return 0; }                 // 33: 20 bytes
    virtual int empty_slot_34(int) { return 0; }                                     // 34: 4 bytes
    virtual int empty_slot_35() { return 0; }                                        // 35: 0 bytes
    virtual int empty_slot_36(int) { return 0; }                                     // 36: 4 bytes
    virtual int empty_slot_37() { return 0; }                                        // 37: 0 bytes
    virtual int empty_slot_38(int, int, int) { return 0; }                           // 38: 12 bytes
    virtual int empty_slot_39(int, int) { return 0; }                                // 39: 8 bytes
    virtual int empty_slot_40(int, int) { return 0; }                                // 40: 8 bytes
    virtual int empty_slot_41(int, int) { return 0; }                                // 41: 8 bytes
    virtual int empty_slot_42(int, int) { return 0; }                                // 42: 8 bytes
    virtual int empty_slot_43() { return 0; }                                        // 43: 0 bytes
    virtual int empty_slot_44(int) { return 0; }                                     // 44: 4 bytes
    virtual int empty_slot_45() { return 0; }                                        // 45: 0 bytes
    virtual int empty_slot_46(int, int) { return 0; }                                // 46: 8 bytes
    virtual int empty_slot_47(int, int) { return 0; }                                // 47: 8 bytes
    virtual int empty_slot_48(int, int) { return 0; }                                // 48: 8 bytes
    virtual int empty_slot_49(int) { return 0; }                                     // 49: 4 bytes
    virtual int empty_slot_50() { return 0; }                                        // 50: 0 bytes
    virtual int empty_slot_51() { return 0; }                                        // 51: 0 bytes
    virtual int empty_slot_52() { return 0; }                                        // 52: 0 bytes
    virtual int empty_slot_53() { return 0; }                                        // 53: 0 bytes
    virtual int empty_slot_54() { return 0; }                                        // 54: 0 bytes
    virtual int empty_slot_55() { return 0; }                                        // 55: 0 bytes
    virtual int empty_slot_56() { return 0; }                                        // 56: 0 bytes
    virtual int empty_slot_57() { return 0; }                                        // 57: 0 bytes

protected:
    ~ExtendedInterface() = default;
};

} // namespace corvane
