#include "tools/SimRunner.h"

CSimRunner::CSimRunner(SimOptions options)
    : m_server(std::move(options)), m_bOpen(m_server.Open(m_strError)) {
    if (m_bOpen)
        m_thread = std::thread([this] { m_server.Serve([this] { return m_bStop.load(); }); });
}

CSimRunner::~CSimRunner() {
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool CSimRunner::WaitForQueries(size_t count, std::chrono::milliseconds bound) const {
    auto until = std::chrono::steady_clock::now() + bound;
    while (m_server.Queries().size() < count) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
