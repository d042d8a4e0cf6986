#pragma once
// A stand-in game server serving on a thread of its own for as long as the object lives.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "tools/GameServerSim.h"

class CSimRunner {
public:
    explicit CSimRunner(SimOptions options);
    CSimRunner(const CSimRunner&) = delete;
    CSimRunner& operator=(const CSimRunner&) = delete;
    ~CSimRunner();

    bool IsOpen() const { return m_bOpen; }
    const std::string& Error() const { return m_strError; }
    std::vector<SimQuery> Queries() const { return m_server.Queries(); }
    // True once count queries have been dealt with, false when bound passed first.
    bool WaitForQueries(size_t count, std::chrono::milliseconds bound) const;

private:
    CGameServerSim m_server;
    std::string m_strError;
    bool m_bOpen;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};
