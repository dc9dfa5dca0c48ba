// SPDX-License-Identifier: MIT
#pragma once

// The one way a peer that a test simulates lets time pass between what it does (a trickle of
// bytes, a dripped reply, a flood's hold, a polling client's period, a relay's delay): on the
// process's clock, the one the code under test measures its time-outs with. A test that runs
// the system clock paces its peers in real time; one that installs a manual clock moves them
// with it. Waiting for something to happen is WaitUntil's, never a pace.

#include <chrono>

#include "libmor/SCA_Clock.h"

namespace korvanta_test {

// Now on the clock peers pace on.
inline SCA_Clock::Monotonic PaceNow() {
    return SCA_GetClock().Now();
}

// Lets the clock reach when.
inline void PaceUntil(SCA_Clock::Monotonic when) {
    SCA_GetClock().SleepUntil(when);
}

// Lets pause pass on the clock.
inline void PaceFor(std::chrono::steady_clock::duration pause) {
    PaceUntil(PaceNow() + pause);
}

} // namespace korvanta_test
