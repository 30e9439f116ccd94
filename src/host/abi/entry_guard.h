// Every operation the host calls runs its body through `guarded`: nothing
// thrown inside the machine leaves through the host's call, and a failure
// gives the safe result (nothing done, false, null).
#pragma once

namespace corvane {

template <class Body> void guarded(Body &&body) noexcept {
    try {
        body();
    } catch (...) {}
}

template <class Result, class Body> Result guarded(Result fallback, Body &&body) noexcept {
    try {
        return body();
    } catch (...) {
        return fallback;
    }
}

} // namespace corvane
