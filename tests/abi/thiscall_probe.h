// Calls a thiscall function the way an MSVC host does (arguments pushed
// right to left, `this` in ECX, the callee pops the arguments) and reports
// how far the stack pointer after the call is from where it was before the
// arguments were pushed: 0 when the callee popped exactly the bytes pushed.
// i686 Windows only.
#pragma once

#include <cstdint>

extern "C" {
// `misalign` (0, 4, 8 or 12) is subtracted from a 16-byte aligned stack
// before the arguments go on, so a sweep reaches the callee with every
// alignment an MSVC caller may give. Returns EAX of the callee.
uint32_t corvane_call_thiscall(void *self, const void *function, const uint32_t *arguments, uint32_t count,
                               uint32_t misalign, int32_t *stack_change);
}
