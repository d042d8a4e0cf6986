#pragma once
// A refresh on a worker thread: the engine runs there, and its results wait in a queue until the
// window thread takes them. The window thread never waits on the network; starting a refresh
// while one runs cancels that one first (the engine ends within one turn of its loop).
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "sweep/Sweep.h"

class BrowserRefresh {
public:
    // wake runs on the worker when results start waiting; it should make the window thread call
    // Take soon (a posted event). It is not called again until Take has run.
    explicit BrowserRefresh(std::function<void()> wake);
    BrowserRefresh(const BrowserRefresh&) = delete;
    BrowserRefresh& operator=(const BrowserRefresh&) = delete;
    ~BrowserRefresh();

    void Start(std::vector<Endpoint> targets, const SweepOptions& options);
    // Ends the running refresh, if any, and drops its results not taken yet.
    void Cancel();

    struct Batch {
        std::vector<SweepResult> results; // in the order the servers finished
        bool finished = false;            // the pass is over: no more results will come
    };
    Batch Take();

private:
    void Work(std::vector<Endpoint> targets, SweepOptions options);
    void Post(SweepResult result, bool finished);

    std::function<void()> m_wake;
    std::thread m_worker;
    std::mutex m_mutex; // guards everything below
    CSweep* m_pSweep = nullptr;
    bool m_cancelled = false;
    std::vector<SweepResult> m_waiting;
    bool m_finished = false;
    bool m_wakePending = false;
};
