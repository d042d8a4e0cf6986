/*
 * Keeps a pass's counters and, when shown, a status line that a background thread rewrites. Begin
 * starts the thread, Count changes only the tally, Aside lets other output through and End joins
 * the thread, with m_lock guarding the shared state and the drawing.
 */
#include "cli/PassProgress.h"

#include <cstdio>

std::string ProgressText(size_t done, size_t up, size_t count, double secondsLeft) {
    char text[128];
    // The subtraction is unsigned: without the min, 21 done of 20 would wrap to a huge number.
    std::snprintf(text, sizeof text, "%zu/%zu done, %zu up, %zu waiting, %.1f s left", done, count, up,
                  count - std::min(done, count), secondsLeft < 0 ? 0.0 : secondsLeft);
    return text;
}

void CPassProgress::Begin(size_t count, Clock::duration expected) {
    // Assigning to a thread that is still joinable would terminate the program.
    End();
    std::lock_guard<std::mutex> guard(m_lock);
    m_count = count;
    m_done = m_up = 0;
    m_deadline = Clock::now() + expected;
    if (!m_show)
        return;
    m_running = true;
    Draw();
    m_redraw = std::thread([this] {
        std::unique_lock<std::mutex> lock(m_lock);
        // Waiting releases m_lock, so Count and Aside can get in between redraws.
        while (!m_wake.wait_for(lock, kRedrawEvery, [this] { return !m_running; }))
            Draw();
    });
}

void CPassProgress::Count(bool up) {
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_done;
    m_up += up;
}

void CPassProgress::Aside(const std::function<void()>& write) {
    std::lock_guard<std::mutex> guard(m_lock);
    Erase();
    write();
    if (m_running)
        Draw();
}

void CPassProgress::End() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_running = false;
    }
    // Notify and join happen without m_lock, which the thread needs to wake and leave.
    m_wake.notify_all();
    if (m_redraw.joinable())
        m_redraw.join();
    std::lock_guard<std::mutex> guard(m_lock);
    Erase();
}

size_t CPassProgress::Up() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_up;
}

void CPassProgress::Draw() {
    const double left = std::chrono::duration<double>(m_deadline - Clock::now()).count();
    m_err << "\r" << ProgressText(m_done, m_up, m_count, left) << "\033[K" << std::flush;
    m_shown = true;
}

void CPassProgress::Erase() {
    if (!m_shown)
        return;
    m_err << "\r\033[K" << std::flush;
    m_shown = false;
}
