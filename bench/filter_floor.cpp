// The EQ sections' arithmetic floor (filter_floor.h) in GCC vector types,
// inlined into one function per instruction set.
#include "filter_floor.h"

#include "engine/dsp/simd/lanes.h"

#include <cstring>

// The vector values never cross a function boundary (everything below is
// inlined into the two entry functions), so the ABI note about passing
// them without the instruction set enabled does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace corvane::bench {

namespace {

constexpr int chains = 2;      // left and right of one batch of tracks
constexpr int max_steps = 256; // frames of one block
constexpr int rows = max_steps + 4;

// Five coefficients per section as the lane kernels keep them (one vector
// each), three sections, and values for the sections' five operands of
// every chain and frame; the results go to `out`.
template <int W> struct alignas(64) Data {
    float c[3][5][W];
    float values[rows][chains][W];
    float out[max_steps][chains][3][W];
    Data() {
        const float k[5] = {0.6f, -0.18f, 0.505f, -0.595f, 0.175f};
        for (auto &section : c)
            for (int i = 0; i < 5; ++i)
                for (int j = 0; j < W; ++j) section[i][j] = k[i];
        for (int i = 0; i < rows; ++i)
            for (int ch = 0; ch < chains; ++ch)
                for (int j = 0; j < W; ++j) values[i][ch][j] = static_cast<float>((i * 7 + ch * 3 + j) % 19) * 100.0f;
    }
};

template <class V> inline __attribute__((always_inline)) V load(const float *p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Each frame runs every section of both channels with the engine's
// operations in its order, y = c0*y1 + c1*y2 + c2*x + c3*x1 + c4*x2, but
// with operands that are already known (read from memory), so that no
// operation waits for another section's or frame's result.
template <class V, int W> inline __attribute__((always_inline)) float run_steps(int steps) {
    static Data<W> d;
    if (steps > max_steps) steps = max_steps;
    for (int i = 0; i < steps; ++i)
        for (int ch = 0; ch < chains; ++ch)
            for (int s = 0; s < 3; ++s) {
                V y = load<V>(d.c[s][0]) * load<V>(d.values[i + s][ch]);
                for (int k = 1; k < 5; ++k) y = y + load<V>(d.c[s][k]) * load<V>(d.values[i + (s + k) % 5][ch]);
                std::memcpy(d.out[i][ch][s], &y, sizeof y);
            }
    return d.out[steps - 1][1][2][0];
}

typedef float v8 __attribute__((vector_size(32)));
typedef float v16 __attribute__((vector_size(64)));

__attribute__((target("avx2"), noinline)) float steps_8(int steps) { return run_steps<v8, 8>(steps); }
__attribute__((target("avx512f"), noinline)) float steps_16(int steps) { return run_steps<v16, 16>(steps); }

} // namespace

bool filter_floor_available(int width) {
    return width == 8 ? mix_kernel_available(MixKernel::avx2) : width == 16 && mix_kernel_available(MixKernel::avx512);
}

float filter_floor_steps(int width, int steps) { return width == 8 ? steps_8(steps) : steps_16(steps); }

} // namespace corvane::bench
