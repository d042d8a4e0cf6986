#pragma once
// The pass's tally, and while it waits the one progress line on a terminal: servers done, up and
// still waiting, and the seconds left, redrawn from a thread of its own every kRedrawEvery so that
// it moves while no server answers, and erased when the pass ends.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

inline constexpr std::chrono::milliseconds kRedrawEvery{200};

// "3/20 done, 2 up, 17 waiting, 4.5 s left"
std::string ProgressText(size_t done, size_t up, size_t count, double secondsLeft);

class CPassProgress {
public:
    using Clock = std::chrono::steady_clock;
    // show: err is a terminal a person watches; without it only the tally is kept.
    CPassProgress(std::ostream& err, bool show) : m_err(err), m_show(show) {}
    ~CPassProgress() { End(); }
    CPassProgress(const CPassProgress&) = delete;
    CPassProgress& operator=(const CPassProgress&) = delete;

    // A pass over count servers that takes at most expected.
    void Begin(size_t count, Clock::duration expected);
    void Count(bool up);
    // Runs write with the line erased, for output to the same terminal.
    void Aside(const std::function<void()>& write);
    // Stops the redrawing and erases the line.
    void End();
    size_t Up() const;

private:
    void Draw(); // with m_lock held
    void Erase();

    std::ostream& m_err;
    bool m_show;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::thread m_redraw;
    bool m_running = false, m_shown = false;
    size_t m_count = 0, m_done = 0, m_up = 0;
    Clock::time_point m_deadline{};
};
