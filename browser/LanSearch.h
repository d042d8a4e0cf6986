#pragma once
// "Find on LAN" on a worker thread: one discovery pass of the engine runs there, and the servers
// it finds wait in a queue until the window thread takes them. Starting a search while one runs
// cancels that one first; the window thread never waits on the network.
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "sweep/Discovery.h"

class LanSearch {
public:
    // wake runs on the worker when finds start waiting; it should make the window thread call
    // Take soon. It is not called again until Take has run.
    explicit LanSearch(std::function<void()> wake);
    LanSearch(const LanSearch&) = delete;
    LanSearch& operator=(const LanSearch&) = delete;
    ~LanSearch();

    void Start(const DiscoveryOptions& options);
    // Ends the running search, if any, and drops what it found that was not taken yet.
    void Cancel();
    bool Running() const;

    struct Batch {
        std::vector<DiscoveredServer> found; // in the order the senders answered
        bool finished = false;               // the pass is over; outcome tells how
        DiscoveryOutcome outcome;
    };
    Batch Take();

private:
    void Work(DiscoveryOptions options);
    void Post(const DiscoveredServer* found, const DiscoveryOutcome* outcome);

    std::function<void()> m_wake;
    std::thread m_worker;
    mutable std::mutex m_mutex; // guards everything below
    CDiscovery* m_pDiscovery = nullptr;
    bool m_cancelled = false, m_running = false, m_finished = false, m_wakePending = false;
    std::vector<DiscoveredServer> m_waiting;
    DiscoveryOutcome m_outcome;
};
