#pragma once
// The engine's sense of time: when deadlines and resends fall due. The steady clock by default; a
// test gives its own to move time itself and to see when the loop goes to sleep.
#include <chrono>

class SweepClock {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~SweepClock() = default;
    virtual Clock::time_point Now() = 0;
    // The loop is about to sleep for at most wait (max: until a datagram or a wake-up).
    virtual void Sleeping(Clock::duration wait) { (void)wait; }
};

class SteadySweepClock : public SweepClock {
public:
    Clock::time_point Now() override { return Clock::now(); }
};

// The wall clock in nanoseconds, as the kernel stamps received datagrams.
std::int64_t RealTimeNs();
