/*
 * Keeps the one timing record that all callers share.
 */
#include "console/timing.h"

namespace corvane {

ProcessTiming &process_timing() {
    static ProcessTiming timing;
    return timing;
}

} // namespace corvane
