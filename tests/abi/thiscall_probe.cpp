// The call helper of thiscall_probe.h, in a few lines of assembly: the
// stack pointer is kept in EDI across the call and compared afterwards, then
// restored from EBP whatever the callee did.
#include "thiscall_probe.h"

asm(R"(
    .text
    .globl _corvane_call_thiscall
    .def _corvane_call_thiscall; .scl 2; .type 32; .endef
_corvane_call_thiscall:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 16(%ebp), %esi
    movl 20(%ebp), %ebx
    andl $-16, %esp
    subl 24(%ebp), %esp
    movl %esp, %edi
1:  testl %ebx, %ebx
    jz 2f
    decl %ebx
    pushl (%esi,%ebx,4)
    jmp 1b
2:  movl 8(%ebp), %ecx
    call *12(%ebp)
    movl %esp, %edx
    subl %edi, %edx
    leal -12(%ebp), %esp
    movl 28(%ebp), %ecx
    movl %edx, (%ecx)
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");
