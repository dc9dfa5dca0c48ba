// SPDX-License-Identifier: MIT
#pragma once

// Driving threads that wait on the process's clock from a test, without real time passing.

#include <chrono>
#include <cstddef>
#include <thread>

#include "libmor/SCA_ManualClock.h"
// The peers a test simulates pace on the same clock, so moving it moves them too.
#include "tests/support/Pace.h"
#include "tests/support/WaitUntil.h"

namespace korvanta_test {

// Waits until at least count threads sleep on the clock, so that moving it reaches them.
inline bool SleepersOn(SCA_ManualClock& clock, size_t count = 1) {
    return static_cast<bool>(
        WaitUntil("threads to sleep on the clock", [&] { return clock.Waiters() >= count; }));
}

// Moves the clock step by step, each time some thread sleeps on it, until done() holds; whether
// it held before the wait's deadline. For conditions that need time to pass an unknown number of
// times (periodic threads that may also be busy when the clock moves).
template <typename Done>
bool AdvanceUntil(SCA_ManualClock& clock, std::chrono::milliseconds step, Done&& done) {
    return static_cast<bool>(WaitUntil("the state the clock brings about", [&] {
        if (done()) {
            return true;
        }
        if (clock.Waiters() > 0) {
            clock.Advance(step);
        }
        return done();
    }));
}

// The same for a test that measures how long one thread waits: the clock moves only while that
// thread sleeps on it, so its time does not run on while it works and others sleep.
template <typename Done>
bool AdvanceWhileSleeping(SCA_ManualClock& clock, std::thread::id sleeper,
                          std::chrono::milliseconds step, Done&& done) {
    return static_cast<bool>(WaitUntil("the state the clock brings about", [&] {
        if (done()) {
            return true;
        }
        if (clock.Sleeps(sleeper)) {
            clock.Advance(step);
        }
        return done();
    }));
}

} // namespace korvanta_test
