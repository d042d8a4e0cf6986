#pragma once
// A clock for the engine that moves only when the test moves it, and tells the test each time the
// loop goes to sleep, so that a test checks what ends before and after a deadline without a
// wall-clock bound.
#include <condition_variable>
#include <mutex>

#include "sweep/SweepClock.h"

class ManualSweepClock : public SweepClock {
public:
    Clock::time_point Now() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_now;
    }
    void Sleeping(Clock::duration) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_sleeps;
        m_changed.notify_all();
    }
    void Advance(Clock::duration d) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_now += d;
    }
    size_t Sleeps() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sleeps;
    }
    // Until the loop has gone to sleep count times in all; false when limit passed first (a hang).
    bool WaitForSleeps(size_t count, std::chrono::seconds limit) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return m_sleeps >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Clock::time_point m_now = Clock::time_point{} + std::chrono::hours(1);
    size_t m_sleeps = 0;
};
