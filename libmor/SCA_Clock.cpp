// SPDX-License-Identifier: MIT
#include "libmor/SCA_Clock.h"

#include <atomic>

#include "libmor/SCA_SystemClock.h"

namespace {

// Implements the shared SCA_Clock calls on top of its three virtual ones, and keeps the process's
// current clock in an atomic pointer. The system clock is a function-local static made on first
// use. A null pointer stands for it, so SCA_SetClock(nullptr) brings it back and the previous
// clock handed out is never null. SleepUntil waits on a private condition variable with a
// predicate that never holds, so only the deadline on this clock ends it. WaitFor with
// SCA_INFINITE waits on cv directly and never asks the clock.
SCA_SystemClock& SystemClock() {
    static SCA_SystemClock clock;
    return clock;
}

std::atomic<SCA_Clock*> g_Current{nullptr};

} // namespace

bool SCA_Clock::WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                        uint32_t timeoutMs, const std::function<bool()>& ready) {
    if (timeoutMs == SCA_INFINITE) {
        // No deadline, so no clock can end it: only ready() can.
        cv.wait(lock, ready);
        return true;
    }
    return WaitUntil(cv, lock, DeadlineIn(timeoutMs), ready);
}

void SCA_Clock::SleepFor(uint32_t timeoutMs) {
    SleepUntil(DeadlineIn(timeoutMs));
}

void SCA_Clock::SleepUntil(Monotonic deadline) {
    std::mutex mutex;
    std::condition_variable never;
    std::unique_lock<std::mutex> lock(mutex);
    WaitUntil(never, lock, deadline, [] { return false; });
}

SCA_Clock::Monotonic SCA_Clock::DeadlineIn(uint32_t timeoutMs) {
    if (timeoutMs == SCA_INFINITE) {
        return kNever;
    }
    return Now() + std::chrono::milliseconds(timeoutMs);
}

uint64_t SCA_Clock::MonotonicMs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Now().time_since_epoch()).count());
}

uint64_t SCA_Clock::MonotonicNs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(Now().time_since_epoch()).count());
}

SCA_Clock& SCA_GetClock() {
    SCA_Clock* current = g_Current.load(std::memory_order_acquire);
    return current != nullptr ? *current : SystemClock();
}

SCA_Clock* SCA_SetClock(SCA_Clock* clock) {
    SCA_Clock* previous = g_Current.exchange(clock, std::memory_order_acq_rel);
    return previous != nullptr ? previous : &SystemClock();
}
