// The empty slots of the extended interface: no action, result 0.
#include "host/abi/extended_interface.h"

namespace corvane {

// Under thiscall on i686 the called function pops its stack arguments, so the parameter count
// matters even though no body reads the values: one int here is 4 bytes, and a wrong count would
// leave the caller's stack pointer off.
int ExtendedInterface::empty_slot_0(int) { return 0; }
int ExtendedInterface::empty_slot_1(int) { return 0; }
// The class declaration fixes the order of the slots in the table, not the order of these bodies;
// a signature changed here must change there too, or it matches no member.
int ExtendedInterface::empty_slot_2(int, int) { return 0; }
// The numbers jump from 2 to 9 because MixerExtension implements slots 3-8 with real work.
int ExtendedInterface::empty_slot_9(int, int, int) { return 0; }
int ExtendedInterface::empty_slot_10(int, int) { return 0; }
int ExtendedInterface::empty_slot_11(int, int) { return 0; }
int ExtendedInterface::empty_slot_12(int) { return 0; }
int ExtendedInterface::empty_slot_13(int, int) { return 0; }
int ExtendedInterface::empty_slot_14(int, int) { return 0; }
int ExtendedInterface::empty_slot_15(int, int, int) { return 0; }
int ExtendedInterface::empty_slot_16(int) { return 0; }
int ExtendedInterface::empty_slot_17(int) { return 0; }
// With no parameters there is nothing to pop; an added int would take 4 bytes the caller never
// pushed.
int ExtendedInterface::empty_slot_18() { return 0; }
int ExtendedInterface::empty_slot_19() { return 0; }
int ExtendedInterface::empty_slot_20(int) { return 0; }
int ExtendedInterface::empty_slot_21(int) { return 0; }
int ExtendedInterface::empty_slot_22(int, int) { return 0; }
int ExtendedInterface::empty_slot_23(int) { return 0; }
int ExtendedInterface::empty_slot_24(int) { return 0; }
int ExtendedInterface::empty_slot_25(int) { return 0; }
int ExtendedInterface::empty_slot_26() { return 0; }
int ExtendedInterface::empty_slot_27(int) { return 0; }
int ExtendedInterface::empty_slot_28() { return 0; }
// Five ints, 20 bytes on i686: with slot 33 the longest list here.
int ExtendedInterface::empty_slot_29(int, int, int, int, int) { return 0; }
int ExtendedInterface::empty_slot_30() { return 0; }
int ExtendedInterface::empty_slot_31() { return 0; }
int ExtendedInterface::empty_slot_32(int, int, int) { return 0; }
int ExtendedInterface::empty_slot_33(int, int, int, int, int) { return 0; }
int ExtendedInterface::empty_slot_34(int) { return 0; }
int ExtendedInterface::empty_slot_35() { return 0; }
int ExtendedInterface::empty_slot_36(int) { return 0; }
int ExtendedInterface::empty_slot_37() { return 0; }
int ExtendedInterface::empty_slot_38(int, int, int) { return 0; }
int ExtendedInterface::empty_slot_39(int, int) { return 0; }
int ExtendedInterface::empty_slot_40(int, int) { return 0; }
int ExtendedInterface::empty_slot_41(int, int) { return 0; }
int ExtendedInterface::empty_slot_42(int, int) { return 0; }
// Neighbours differ in shape, two ints before and one after, so a signature can't be copied from
// the line above.
int ExtendedInterface::empty_slot_43() { return 0; }
int ExtendedInterface::empty_slot_44(int) { return 0; }
int ExtendedInterface::empty_slot_45() { return 0; }
int ExtendedInterface::empty_slot_46(int, int) { return 0; }
int ExtendedInterface::empty_slot_47(int, int) { return 0; }
int ExtendedInterface::empty_slot_48(int, int) { return 0; }
int ExtendedInterface::empty_slot_49(int) { return 0; }
int ExtendedInterface::empty_slot_50() { return 0; }
int ExtendedInterface::empty_slot_51() { return 0; }
int ExtendedInterface::empty_slot_52() { return 0; }
int ExtendedInterface::empty_slot_53() { return 0; }
int ExtendedInterface::empty_slot_54() { return 0; }
int ExtendedInterface::empty_slot_55() { return 0; }
int ExtendedInterface::empty_slot_56() { return 0; }
// Slots 0-2 and 9-57 make 52 empty bodies; with the six that act, the numbering covers 58.
int ExtendedInterface::empty_slot_57() { return 0; }

} // namespace corvane
