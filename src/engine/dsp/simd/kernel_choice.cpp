// Which mix kernels this processor can run, decided at run time.
//
// __builtin_cpu_supports reports AVX2 and AVX-512F only when the operating
// system also saves the wider registers (it checks XGETBV), so a kernel it
// allows never faults.
#include "engine/dsp/simd/lanes.h"

namespace corvane {

namespace {

bool cpu_has(MixKernel kernel) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool initialised = [] {
        __builtin_cpu_init();
        return true;
    }();
    (void)initialised;
    switch (kernel) {
    case MixKernel::reference:
    case MixKernel::sse2: return true; // the baseline of both builds
    case MixKernel::avx2: return __builtin_cpu_supports("avx2");
    case MixKernel::avx512: return __builtin_cpu_supports("avx512f");
    }
    return false;
#else
    return kernel == MixKernel::reference;
#endif
}

} // namespace

bool mix_kernel_available(MixKernel kernel) { return cpu_has(kernel); }

MixKernel best_mix_kernel() {
    static const MixKernel best = mix_kernel_available(MixKernel::avx512) ? MixKernel::avx512
                                  : mix_kernel_available(MixKernel::avx2) ? MixKernel::avx2
                                                                          : MixKernel::sse2;
    return best;
}

const lanes::Kernels &mix_kernel_table(MixKernel kernel) {
    if (!mix_kernel_available(kernel)) return lanes::reference_kernels();
    switch (kernel) {
    case MixKernel::sse2: return lanes::sse2_kernels();
    case MixKernel::avx2: return lanes::avx2_kernels();
    case MixKernel::avx512: return lanes::avx512_kernels();
    case MixKernel::reference: break;
    }
    return lanes::reference_kernels();
}

} // namespace corvane
